#include "data/SaveMarks.h"

#include <QUuid>

#include "common/RightsGuard.h"

namespace vrn {
namespace SaveMarks {

QString make()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

void write(TDatabase& db, const QString& mark, qint64 recordId)
{
    if (mark.isEmpty())
        return;
    db.requireColumns(QStringLiteral("save_marks"));
    db.exec(QStringLiteral("INSERT INTO save_marks (mark, record_id) VALUES (?, ?)"), {mark, recordId});
}

std::optional<qint64> find(TDatabase& db, const QString& mark)
{
    // A locking read waits for a transaction that wrote the mark and has not ended yet.
    const QVariant id = db.scalar(
        QStringLiteral("SELECT record_id FROM save_marks WHERE mark = ? LOCK IN SHARE MODE"), {mark});
    if (id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

void forget(TDatabase& db, const QString& mark)
{
    if (mark.isEmpty())
        return;
    try {
        // Housekeeping of a save already told stored, whatever became of the account meanwhile.
        const RightsGuard::Unchecked housekeeping;
        db.exec(QStringLiteral("DELETE FROM save_marks WHERE mark = ?"), {mark});
    } catch (const Error&) {
        // Left: no one asks for it again.
    }
}

} // namespace SaveMarks

const QString& SaveAttempt::mark()
{
    if (m_mark.isEmpty())
        m_mark = SaveMarks::make();
    return m_mark;
}

std::optional<qint64> SaveAttempt::lostSaveStored(TDatabase& db)
{
    const std::optional<qint64> stored = SaveMarks::find(db, mark());
    if (!stored)
        m_lost = false;
    return stored;
}

void SaveAttempt::told(TDatabase& db)
{
    if (!m_mark.isEmpty())
        SaveMarks::forget(db, m_mark);
    m_mark.clear();
    m_lost = false;
}

} // namespace vrn
