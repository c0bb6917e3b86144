// The reminders table `yadavari`: linked reminders written by other windows.
#pragma once

#include <QString>

#include "data/Database.h"

namespace vrn {

class ReminderStore
{
public:
    explicit ReminderStore(TDatabase& db = TDatabase::instance());

    // The link tokens of yadavari_add.
    static inline const QString ownerToken = QStringLiteral("jostejoo_malekin");
    static inline const QString requestToken = QStringLiteral("jostejoo_motaghaziyan");
    static inline const QString contractToken = QStringLiteral("gharardad");

    // The link column a token names ("" for any other token: the row gets no link).
    static QString linkColumn(const QString& token);
    // "yyyy/mm/dd" from the lists' texts, month and day padded from their integer values; throws
    // Error when the month or day is not a whole number.
    static QString dateText(const QString& year, const QString& month, const QString& day);

    // Inserts one reminder linked by token to id, heading its own series (id_sargrooh = its id),
    // stamped with today, the time and the current user; in one transaction that joins the
    // caller's. Returns the new id. Throws Error before writing when month or day is no number.
    qint64 yadavari_add(const QString& token, qint64 id, const QString& text, const QString& year,
                        const QString& month, const QString& day);

    // Deletes every reminder linked to the record the token names; returns how many went.
    int removeLinked(const QString& token, qint64 id);

private:
    TDatabase& m_db;
};

} // namespace vrn
