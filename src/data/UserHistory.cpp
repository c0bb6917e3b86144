/*
 * Adds rows to user_log, stamped with the Shamsi date and the clock time, and builds the text for
 * saved pictures. The short user_history takes the login name from the application state and
 * passes it to the long one, which looks up the person's name within the INSERT itself.
 */
#include "data/UserHistory.h"

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ShamsiDate.h"

namespace vrn {
namespace {

namespace Texts {
const QString contractPictures = QStringLiteral("ثبت تصاویر قرارداد شماره ");
const QString personPictures = QStringLiteral("ثبت تصاویر اشخاص شماره ");
const QString ownerPictures = QStringLiteral("ثبت تصاویر مالکین شماره ");
} // namespace Texts

} // namespace

void user_history(const QString& info, TDatabase& db)
{
    user_history(info, db, appState().username);
}

// The login name is bound twice, once to be stored and once for the lookup. If no account matches,
// the subselect gives null for name.
void user_history(const QString& info, TDatabase& db, const QString& user)
{
    // Login names are exact: the collation's equality would ignore case and trailing blanks.
    db.exec(QStringLiteral("INSERT INTO user_log (user_log_date, user_log_time, user_name, name, info) "
                           "VALUES (?, ?, ?, (SELECT u.name FROM user u "
                           "WHERE CAST(u.user_name AS BINARY) = CAST(? AS BINARY) "
                           "ORDER BY u.id_user LIMIT 1), ?)"),
            {shamsiTodayText(), Clock::timeText(), user, user, info});
}

QString picturesLogLine(const QString& table, qint64 id)
{
    // Any table other than these two gets the owners' text.
    const QString head = table == QLatin1String("gharardad") ? Texts::contractPictures
                         : table == QLatin1String("ashkhas") ? Texts::personPictures
                                                             : Texts::ownerPictures;
    return head + QString::number(id);
}

} // namespace vrn
