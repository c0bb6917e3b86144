// Marks that saves write with their work, so that after a save's answer was lost the program learns
// whether the server stored it, and a save made again is never stored twice.
#pragma once

#include <optional>

#include <QString>

#include "data/Database.h"

namespace vrn {

// A mark is a row of save_marks, written inside the save's transaction: the server stored the save exactly
// when it stored the mark. Marks are unique, so a save made again under its mark is stored at most once.
namespace SaveMarks {

// A new mark.
QString make();
// Writes mark with the record the save stored, inside the save's transaction (nothing for an empty mark).
// Throws SchemaError when the table is missing (an older database), DbError when a save of this mark was
// stored already.
void write(TDatabase& db, const QString& mark, qint64 recordId);
// The record stored with mark; nothing when no save of it was stored. A save of it still under way at the
// server (a session it has not yet ended) is waited for, within the lock wait.
std::optional<qint64> find(TDatabase& db, const QString& mark);
// Removes a mark whose save was told stored; one that cannot be removed now stays, unread.
void forget(TDatabase& db, const QString& mark);

} // namespace SaveMarks

// A window's save, pressed again after its answer was lost: every try writes the same mark until one is
// told stored.
class SaveAttempt
{
public:
    // The mark the save writes.
    const QString& mark();
    // Runs save(mark()); when its answer is lost (MayBeStored) that is remembered and the error goes on.
    template <typename Save> auto run(Save&& save) -> decltype(save(QString()));
    // Whether the last try's answer was lost.
    bool answerLost() const { return m_lost; }
    // After a lost answer, before the next try: the record that try stored, or nothing when the server
    // never stored it (the next try writes the same mark). Throws DbError when the server cannot be asked.
    std::optional<qint64> lostSaveStored(TDatabase& db = TDatabase::instance());
    // The save was told stored: its mark goes, and the next save writes a new one.
    void told(TDatabase& db = TDatabase::instance());

private:
    QString m_mark;
    bool m_lost = false;
};

template <typename Save> auto SaveAttempt::run(Save&& save) -> decltype(save(QString()))
{
    try {
        return save(mark());
    } catch (const MayBeStored&) {
        m_lost = true;
        throw;
    }
}

} // namespace vrn
