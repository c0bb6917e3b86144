#include "data/UserHistory.h"

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ShamsiDate.h"

namespace vrn {

void user_history(const QString& info, TDatabase& db)
{
    const QString user = appState().username;
    db.exec(QStringLiteral("INSERT INTO user_log (user_log_date, user_log_time, user_name, name, info) "
                           "VALUES (?, ?, ?, (SELECT u.name FROM user u WHERE u.user_name = ? "
                           "ORDER BY u.id_user LIMIT 1), ?)"),
            {shamsiTodayText(), Clock::timeText(), user, user, info});
}

} // namespace vrn
