// Program-wide state shared by the windows: the logged-in user and the hand-off values.
#pragma once

#include <QString>

#include "common/ShamsiDate.h"

namespace vrn {

struct AppState
{
    QString username;          // login name of the current user, as logged in (it stamps the logs)
    qint64 userId = 0;         // id_user of the logged-in account, 0 before anyone logs in: rights follow it
    bool changingUser = false; // the login window of a change of user is up: nobody acts meanwhile
    int userHolder = 0;        // 10 once the user has been changed
    QString moameleType;       // deal type chosen in a deal-type menu
    QString melkType;          // token of the window waiting for a picker's result
    QString focusedForm;       // the token a window took over from while it is open (TokenRouter)
    Tmydate mydate;            // today, refreshed when the main window is activated
    QString shamsiDate;        // today as stored text
    QString destDir;           // attachment hand-off: folder, asking window, record id
    QString destSit;
    QString tmp;
};

AppState& appState();
// Recomputes today's date from the clock.
void refreshToday();

} // namespace vrn
