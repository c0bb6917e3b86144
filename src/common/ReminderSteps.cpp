/*
 * Converts between Shamsi days and QDate to step reminders. Day and week steps and spans go
 * through addDays, which works on real dates; month and year steps only change the numbers, so
 * they can yield a day past its month's end. That is why realDate splits off an overflow and
 * lastStoredOn widens a month's last day.
 */
#include "common/ReminderSteps.h"

#include <algorithm>

#include <QCalendar>
#include <QDate>

namespace vrn {
namespace {

const QCalendar& jalali()
{
    static const QCalendar cal(QCalendar::System::Jalali);
    return cal;
}

ShamsiDay dayOf(const QDate& date)
{
    const QCalendar::YearMonthDay p = jalali().partsFromDate(date);
    return {p.year, p.month, p.day};
}

// The real date of a list day and how far it lies past its month's end (1403/07/31: 07/30 and 1).
QDate realDate(const ShamsiDay& d, int* overflow)
{
    const int length = jalali().daysInMonth(d.month, d.year);
    // An invalid month has length 0; the max keeps clamp's upper bound from falling below its
    // lower one.
    const int day = std::clamp(d.day, 1, std::max(length, 1));
    *overflow = d.day - day;
    return jalali().dateFromParts(d.year, d.month, day);
}

// 1403/07/31 plus 1 day starts at 07/30 and adds 1 + 1, giving 1403/08/02. A day with no real date
// comes back unchanged.
ShamsiDay addDays(const ShamsiDay& from, qint64 days)
{
    int overflow = 0;
    const QDate start = realDate(from, &overflow);
    if (!start.isValid())
        return from;
    return dayOf(start.addDays(overflow + days));
}

} // namespace

QString ShamsiDay::text() const
{
    return QStringLiteral("%1/%2/%3")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

std::optional<StepUnit> stepUnit(const QString& text)
{
    if (text == QStringLiteral("روز"))
        return StepUnit::Day;
    if (text == QStringLiteral("هفته"))
        return StepUnit::Week;
    if (text == QStringLiteral("ماه"))
        return StepUnit::Month;
    if (text == QStringLiteral("سال"))
        return StepUnit::Year;
    return std::nullopt;
}

ShamsiDay stepAfter(const ShamsiDay& from, StepUnit unit, int f)
{
    switch (unit) {
    case StepUnit::Day:
        return addDays(from, f);
    case StepUnit::Week:
        return addDays(from, 7LL * f);
    case StepUnit::Month: {
        const int months = from.month - 1 + f;
        // Rounds down where plain division would round towards zero: month 1 with f = -1 gives
        // months = -1 and carry = -1, so month 12 of the year before.
        const int carry = months >= 0 ? months / 12 : -((11 - months) / 12);
        return {from.year + carry, months - 12 * carry + 1, from.day};
    }
    case StepUnit::Year:
        return {from.year + f, from.month, from.day};
    }
    return from;
}

QList<ShamsiDay> seriesDays(const ShamsiDay& first, StepUnit unit, int f, int count)
{
    QList<ShamsiDay> days{first};
    // Steps from the previous day, not the first; the list holds count + 1 days, or just the first
    // when count is 0 or less.
    for (int i = 0; i < count; ++i)
        days << stepAfter(days.last(), unit, f);
    return days;
}

ShamsiSpan spanAround(const ShamsiDay& today, int before, int after)
{
    return {addDays(today, -qint64(before)), addDays(today, after)};
}

int shamsiMonthLength(int year, int month)
{
    return jalali().daysInMonth(month, year);
}

ShamsiDay lastStoredOn(const ShamsiDay& day)
{
    const int length = shamsiMonthLength(day.year, day.month);
    // A length of 0 means an invalid month, whose day is returned as it is.
    if (length > 0 && day.day >= length)
        return {day.year, day.month, 31};
    return day;
}

int spanDays(const QString& setting)
{
    bool ok = false;
    const int days = setting.trimmed().toInt(&ok);
    return ok && days > 0 ? days : 0;
}

} // namespace vrn
