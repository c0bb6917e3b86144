// The reminders' entry points for the rest of the program.
#pragma once

namespace vrn {

// Sets services().openReminders, showTodaysReminders and showDayReminders.
void wireReminders();

} // namespace vrn
