// Which user right each window stands behind, in one table every area extends with its windows.
#pragma once

#include <functional>

#include <QHash>
#include <QString>
#include <QStringList>

class QWidget;

namespace vrn::WindowRights {

// Window class name (without namespace) -> the right column of `user` it stands behind.
const QHash<QString, QString>& table();
// The right a window class stands behind (with or without namespace); empty when it needs none.
QString rightOf(const QString& className);
// The right a window stands behind; empty when it needs none.
QString rightOf(const QWidget* window);
// Whether a window class (with or without namespace) still opens and acts, behind its right, when the
// database has lost the accounts table so that no right can be read (a restore left it in part): the
// backup window, from which the data is restored.
bool restoresData(const QString& className);
bool restoresData(const QWidget* window);
// A window that several windows open (the archive dialog, the contract search) stands behind the right
// of the one that opened it last; without an opener, or one behind no right, behind the table's.
void followOpener(QWidget* window, const QWidget* opener);
// The right a window of className opened from opener would stand behind (see followOpener).
QString rightFollowing(const QWidget* opener, const QString& className);
// A stored record shown read-only stands behind the right of whatever found it (a search; none for a
// reminder, which every account sees): the act under way when it opens; with no act under way, behind
// withoutFinder. Set again each time the window shows a record.
void setViewOnly(QWidget* window, bool viewOnly, const QString& withoutFinder = {});
// Closes every open top-level window whose right hasRight denies (after a change of user), read-only
// views by the right of what found them. One holding the clerk's work asks first, as at the program's
// end (WindowRegistry::release): false at the first the clerk keeps, and then the windows not yet
// asked stay open.
bool closeWindowsWithout(const std::function<bool(const QString& right)>& hasRight);

} // namespace vrn::WindowRights
