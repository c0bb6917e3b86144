// Reminder date arithmetic on the Shamsi calendar: the repetition steps and the span around today.
#pragma once

#include <optional>

#include <QList>
#include <QString>

namespace vrn {

// A Shamsi day as the date lists hold it; the day may pass its month's end (1403/07/31).
struct ShamsiDay
{
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const ShamsiDay&) const = default;
    // "yyyy/mm/dd", month and day zero-padded.
    QString text() const;
};

enum class StepUnit { Day, Week, Month, Year };

// The unit named by the repetition list ("روز", "هفته", "ماه", "سال"); nothing for any other text.
std::optional<StepUnit> stepUnit(const QString& text);

// The day f units after from. Day and week steps count real days (a day past its month's end counts
// on from the month's last day); month steps keep the day number and carry the year; year steps add years.
ShamsiDay stepAfter(const ShamsiDay& from, StepUnit unit, int f);

struct ShamsiSpan
{
    ShamsiDay first;
    ShamsiDay last;
    bool operator==(const ShamsiSpan&) const = default;
};

// The first day and count further days, each one step after the day before it.
QList<ShamsiDay> seriesDays(const ShamsiDay& first, StepUnit unit, int f, int count);

// From before days ahead of today to after days past it, both ends included.
ShamsiSpan spanAround(const ShamsiDay& today, int before, int after);

// Days in a Shamsi month (Esfand has 30 in a leap year).
int shamsiMonthLength(int year, int month);

// The latest stored date that falls on day: a month's last day also takes the days past the month's
// end that series keep as stepped (1403/07/30 takes up to 1403/07/31, 1404/12/29 up to 1404/12/31).
ShamsiDay lastStoredOn(const ShamsiDay& day);

// A days setting as the span uses it: a text that is not a whole number, or a negative one, counts as 0.
int spanDays(const QString& setting);

} // namespace vrn
