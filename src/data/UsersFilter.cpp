// The users list that search windows filter by.
#include "UsersFilter.h"

#include <QSqlQuery>

#include "common/PersianOrder.h"
#include "data/Database.h"

namespace vrn::UsersFilter {

// The accounts come back in no set order, so the sorting is done here, by sortPersian; accounts
// without a full name are left out.
QStringList fullNames()
{
    QSqlQuery q =
        TDatabase::instance().exec(QStringLiteral("SELECT name FROM `user` WHERE name IS NOT NULL"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    sortPersian(names);
    return names;
}

QStringList sortedEntries()
{
    QStringList entries = fullNames();
    entries << allUsers;
    sortPersian(entries);
    return entries;
}

QString condition(const QString& column, const QString& chosen, QVariantList& values)
{
    if (chosen.isEmpty() || chosen == allUsers)
        return {};
    QSqlQuery q = TDatabase::instance().exec(
        QStringLiteral("SELECT user_name FROM `user` WHERE name = ? ORDER BY id_user LIMIT 1"), {chosen});
    // An account with a null login counts as not found: the search then matches no row instead of
    // losing its filter.
    if (!q.next() || q.value(0).isNull())
        return QStringLiteral("1 = 0");
    // values grows only on this path, by the one value that the returned placeholder needs.
    values << q.value(0).toString();
    return column + QStringLiteral(" = ?");
}

} // namespace vrn::UsersFilter
