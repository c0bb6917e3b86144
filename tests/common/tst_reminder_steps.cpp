// The reminder date arithmetic: repetition steps and the span around today, on the real calendar.
#include <QTest>

#include "common/ReminderSteps.h"

using namespace vrn;

// Test data columns keep their cells as meta types, so both types are declared before a column
// uses them.
Q_DECLARE_METATYPE(vrn::ShamsiDay)
Q_DECLARE_METATYPE(vrn::StepUnit)

namespace {
// Reads "year/month/day", so "1403/07/25" gives 1403, 7, 25. The text must have all three parts.
// The day is not checked against the month, which lets the rows hold stored days such as
// 1403/07/31.
ShamsiDay parse(const char* text)
{
    const QStringList p = QString::fromLatin1(text).split(QLatin1Char('/'));
    return {p.at(0).toInt(), p.at(1).toInt(), p.at(2).toInt()};
}
} // namespace

class TestReminderSteps : public QObject
{
    Q_OBJECT

private slots:
    // Months 1 to 6 have 31 days, 7 to 11 have 30, and month 12 has 29, or 30 in a leap year. 1403
    // and 1408 are leap years here and 1404 is not.
    void steps_data()
    {
        QTest::addColumn<ShamsiDay>("from");
        QTest::addColumn<StepUnit>("unit");
        QTest::addColumn<int>("f");
        QTest::addColumn<ShamsiDay>("expected");
        const auto row = [](const char* name, const char* from, StepUnit unit, int f, const char* to) {
            QTest::newRow(name) << parse(from) << unit << f << parse(to);
        };
        // 25 + 10 is 35, less the 30 days of month 7, which leaves the 5th. From month 3 in the
        // next row 31 days come off, which leaves the 4th.
        row("day, month 7 end", "1403/07/25", StepUnit::Day, 10, "1403/08/05");
        row("day, month 3 end", "1403/03/25", StepUnit::Day, 10, "1403/04/04");
        row("day, to the 31st", "1403/03/25", StepUnit::Day, 6, "1403/03/31");
        row("day, 6 to 7", "1403/06/28", StepUnit::Day, 5, "1403/07/02");
        row("day, 11 to 12", "1403/11/28", StepUnit::Day, 5, "1403/12/03");
        row("day, leap year end", "1403/12/20", StepUnit::Day, 10, "1403/12/30");
        row("day, into the next year", "1403/12/25", StepUnit::Day, 10, "1404/01/05");
        // Month 12 of 1404 has 29 days, so 35 - 29 gives the 6th, one day later than in the leap
        // year above.
        row("day, common year end", "1404/12/25", StepUnit::Day, 10, "1405/01/06");
        row("day, 1408 is leap", "1408/12/29", StepUnit::Day, 1, "1408/12/30");
        // One day back is 1408/12/30, which exists only because 1408 is a leap year. The second
        // reaches the 29th.
        row("day, back over 1408's end", "1409/01/01", StepUnit::Day, -2, "1408/12/29");
        row("day, a whole month", "1403/07/30", StepUnit::Day, 30, "1403/08/30");
        // Two month ends are crossed: 25 + 40 is 65, less 31 and then 30 leaves 4.
        row("day, several months", "1403/06/25", StepUnit::Day, 40, "1403/08/04");
        // Month 7 has no 31st, so the day counts as the first of month 8, and ten more give the
        // 11th.
        row("day, past the month's end", "1403/07/31", StepUnit::Day, 10, "1403/08/11");
        row("day, zero", "1403/05/10", StepUnit::Day, 0, "1403/05/10");
        row("week", "1403/06/28", StepUnit::Week, 1, "1403/07/04");
        row("week, over the year end", "1403/12/25", StepUnit::Week, 2, "1404/01/09");
        // Month steps keep the day number even where the new month is shorter, so a day such as
        // 07/31 can come out and be stored.
        row("month keeps the 31st", "1403/06/31", StepUnit::Month, 1, "1403/07/31");
        row("month, year carried", "1403/11/10", StepUnit::Month, 3, "1404/02/10");
        // 10 + 14 is 24, an exact multiple of 12. It must give month 12 of 1404, not month 0 of
        // 1405.
        row("month 14", "1403/10/01", StepUnit::Month, 14, "1404/12/01");
        row("month 12", "1403/05/10", StepUnit::Month, 12, "1404/05/10");
        row("month 0", "1403/05/10", StepUnit::Month, 0, "1403/05/10");
        row("month to month 12", "1403/11/10", StepUnit::Month, 1, "1403/12/10");
        // As with months, the 30th is kept although month 12 of 1405 has 29 days.
        row("year", "1403/12/30", StepUnit::Year, 2, "1405/12/30");
    }
    void steps()
    {
        QFETCH(ShamsiDay, from);
        QFETCH(StepUnit, unit);
        QFETCH(int, f);
        QFETCH(ShamsiDay, expected);
        QCOMPARE(stepAfter(from, unit, f).text(), expected.text());
    }

    void span_data()
    {
        QTest::addColumn<ShamsiDay>("today");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* today, int before, int after, const char* span) {
            QTest::newRow(today) << parse(today) << before << after << QString::fromLatin1(span);
        };
        row("1403/08/01", 2, 2, "1403/07/29-1403/08/03");
        row("1403/02/01", 2, 2, "1403/01/30-1403/02/03");
        // 1402 is a common year, so two days before the new year is the 28th.
        row("1403/01/01", 2, 2, "1402/12/28-1403/01/03");
        row("1403/06/30", 2, 2, "1403/06/28-1403/07/01");
        row("1403/07/29", 2, 2, "1403/07/27-1403/08/01");
        row("1403/12/29", 2, 2, "1403/12/27-1404/01/01");
        row("1403/12/28", 2, 2, "1403/12/26-1403/12/30");
        row("1403/05/17", 0, 0, "1403/05/17-1403/05/17");
        // Ten days back reach 1403/12/30, and the other thirty cross the whole of that leap month
        // to 11/30.
        row("1404/01/10", 40, 0, "1403/11/30-1404/01/10");
    }
    void span()
    {
        QFETCH(ShamsiDay, today);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(QString, expected);
        const ShamsiSpan s = spanAround(today, before, after);
        QCOMPARE(s.first.text() + QLatin1Char('-') + s.last.text(), expected);
    }

    // A month's last day also takes the stored days past the month's end.
    void lastStoredDay()
    {
        // Only the real last day is widened to 31: the 29th of month 12 in 1404, but the 30th in
        // 1403. Without this, a reminder stored on 1403/07/31 would match no day.
        const QList<QPair<ShamsiDay, QString>> cases = {
            {{1403, 7, 30}, "1403/07/31"},  {{1403, 7, 29}, "1403/07/29"},  {{1403, 6, 31}, "1403/06/31"},
            {{1404, 12, 29}, "1404/12/31"}, {{1403, 12, 29}, "1403/12/29"}, {{1403, 12, 30}, "1403/12/31"},
        };
        for (const auto& [day, expected] : cases)
            QCOMPARE(lastStoredOn(day).text(), expected);
    }

    void settingsAndUnits()
    {
        QCOMPARE(spanDays(QStringLiteral(" 3 ")), 3);
        // An unusable setting gives 0, which narrows that side of the span to today itself.
        for (const char* bad : {"", "2.5", "دو", "-4"})
            QCOMPARE(spanDays(QString::fromUtf8(bad)), 0);
        QCOMPARE(stepUnit(QStringLiteral("هفته")), StepUnit::Week);
        // Units are known by their Persian words, and any other word must give an empty result,
        // not a default unit.
        QVERIFY(!stepUnit(QStringLiteral("week")));
    }
};

// The arithmetic needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestReminderSteps)
#include "tst_reminder_steps.moc"
