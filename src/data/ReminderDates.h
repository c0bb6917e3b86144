// The days of a Shamsi month that hold reminders, for the main window's calendar.
#pragma once

#include <QList>

#include "data/Database.h"

namespace vrn {

// Day numbers of year/month that at least one reminder falls on; date texts that are not a
// "yyyy/mm/dd" date are left out.
QList<int> reminderDaysOfMonth(int year, int month, TDatabase& db = TDatabase::instance());

} // namespace vrn
