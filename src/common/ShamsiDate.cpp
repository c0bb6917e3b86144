/*
 * Converts between Gregorian and Jalali dates through one shared QCalendar and formats the result
 * as text. Today's date comes from Clock, then passes through conversion and padding on its way
 * into the audit line.
 */
#include "common/ShamsiDate.h"

#include <QCalendar>

#include "common/Clock.h"

namespace vrn {
namespace {
const QCalendar& jalali()
{
    static const QCalendar cal(QCalendar::System::Jalali);
    return cal;
}
} // namespace

Tmydate MiladyToShamsi(const QDate& date)
{
    const QCalendar::YearMonthDay p = jalali().partsFromDate(date);
    return {QString::number(p.year), QString::number(p.month), QString::number(p.day)};
}

QString storedDateText(int year, int month, int day)
{
    return QStringLiteral("%1/%2/%3")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// The parts pass through int before padding: "1403", "7", "5" gives "1403/07/05", and a part that
// is not a number counts as 0.
QString storedDateText(const Tmydate& d)
{
    return storedDateText(d.myyear.toInt(), d.mymonth.toInt(), d.myday.toInt());
}

Tmydate shamsiToday()
{
    return MiladyToShamsi(Clock::today());
}

QString shamsiTodayText()
{
    return storedDateText(shamsiToday());
}

QDate shamsiToGregorian(int year, int month, int day)
{
    return jalali().dateFromParts(year, month, day);
}

QString auditLine(const QString& userName)
{
    return shamsiTodayText() + QStringLiteral("***") + Clock::timeText() + QStringLiteral("***") + userName +
           QStringLiteral("\r\n");
}

} // namespace vrn
