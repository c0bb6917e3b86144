// The users list that search windows filter by: "همه کاربران" and the accounts' full names.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vrn::UsersFilter {

inline const QString allUsers = QStringLiteral("همه کاربران");

// The accounts' full names, sorted, duplicates kept (what the lists show after "همه کاربران").
QStringList fullNames();
// "همه کاربران" and the full names sorted together, for lists that keep their entries sorted.
QStringList sortedEntries();

// The SQL condition on a login column for the chosen entry: empty for "همه کاربران" (or an empty
// choice); "column = ?" with the login of the first account holding the name; "1 = 0" when no
// account holds it any more.
QString condition(const QString& column, const QString& chosen, QVariantList& values);

} // namespace vrn::UsersFilter
