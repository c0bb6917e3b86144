/*
 * Keeps the one AppState, made on first use, and refreshes its date.
 */
#include "common/AppState.h"

namespace vrn {

AppState& appState()
{
    static AppState s;
    return s;
}

void refreshToday()
{
    AppState& s = appState();
    s.mydate = shamsiToday();
    s.shamsiDate = storedDateText(s.mydate);
}

} // namespace vrn
