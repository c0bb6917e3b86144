// The clock seam: "now" for every date and time stamp of the program.
#pragma once

#include <functional>

#include <QDateTime>

namespace vrn::Clock {

QDateTime now();
QDate today();
// The time text stamped on rows: hours, minutes and seconds.
QString timeText();
// Tests fix the clock; an empty function restores the system clock.
void setSource(std::function<QDateTime()> source);

} // namespace vrn::Clock
