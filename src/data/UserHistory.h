// The user-action log: one row per action of consequence.
#pragma once

#include <QString>

#include "data/Database.h"

namespace vrn {

// Appends a user_log row for the logged-in user; a database error reaches the caller.
void user_history(const QString& info, TDatabase& db = TDatabase::instance());
// The same for the user of that login name (an act recorded after its user logged out).
void user_history(const QString& info, TDatabase& db, const QString& userName);

// The line of the files a save stored for record id of table ("malekin", "ashkhas", "gharardad").
QString picturesLogLine(const QString& table, qint64 id);

} // namespace vrn
