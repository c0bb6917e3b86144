#include "data/ReminderDates.h"

#include <algorithm>

#include <QSqlQuery>

#include "common/ReminderSteps.h"

namespace vrn {

QList<int> reminderDaysOfMonth(int year, int month, TDatabase& db)
{
    // The date text starts with "yyyy/mm/", so the month is one range of the date index.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT DISTINCT date_yadavari FROM yadavari WHERE date_yadavari LIKE ?"),
        {QStringLiteral("%1/%2/%").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'))});
    QList<int> days;
    while (q.next()) {
        const QString text = q.value(0).toString();
        bool ok = false;
        int day = text.mid(8, 2).toInt(&ok);
        if (!ok || day < 1 || day > 31)
            continue;
        // A day past the month's end (a series from the 31st) marks the month's last day.
        day = std::min(day, std::max(shamsiMonthLength(year, month), 1));
        if (!days.contains(day))
            days << day;
    }
    return days;
}

} // namespace vrn
