// Shamsi dates, the stored date text, audit lines, date lists and the version text.
#include <QComboBox>
#include <QtTest>

#include "common/Clock.h"
#include "common/DateLists.h"
#include "common/ShamsiDate.h"
#include "common/Version.h"

using namespace vrn;

// Checks the Shamsi conversion in both directions and the texts and lists built on it. Tests that
// depend on today's date put a fixed time in through Clock::setSource, so their expected years
// stay valid whenever they run. Converted dates carry their parts as unpadded strings, and
// storedDateText turns these into the padded form that the date lists read and write.
class TestShamsi : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test and each data row, also a failed one; a fixed time would otherwise last
    // into the next test.
    void cleanup() { Clock::setSource({}); }

    // Several rows sit on either side of a new year: 2019-03-20 is still 1397/12/29 and the next
    // day is 1398/01/01, while 1399 runs on to 12/30.
    void conversion_data()
    {
        QTest::addColumn<QDate>("gregorian");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("stored");
        const struct
        {
            int y, m, d;
            const char *sy, *sm, *sd, *text;
        } rows[] = {
            {2019, 10, 22, "1398", "7", "30", "1398/07/30"},
            {2019, 3, 20, "1397", "12", "29", "1397/12/29"},
            {2019, 3, 21, "1398", "1", "1", "1398/01/01"},
            {2020, 3, 19, "1398", "12", "29", "1398/12/29"},
            {2020, 3, 20, "1399", "1", "1", "1399/01/01"},
            {2021, 3, 21, "1400", "1", "1", "1400/01/01"},
            {2019, 1, 1, "1397", "10", "11", "1397/10/11"},
            {2000, 2, 29, "1378", "12", "10", "1378/12/10"},
            {2018, 6, 15, "1397", "3", "25", "1397/03/25"},
            // Leap years of the official calendar.
            {2021, 3, 20, "1399", "12", "30", "1399/12/30"},
            {2025, 1, 20, "1403", "11", "1", "1403/11/01"},
            {2025, 3, 20, "1403", "12", "30", "1403/12/30"},
            {2029, 3, 20, "1408", "1", "1", "1408/01/01"},
            {2026, 12, 12, "1405", "9", "21", "1405/09/21"},
        };
        for (const auto& r : rows)
            QTest::addRow("%s", r.text) << QDate(r.y, r.m, r.d) << r.sy << r.sm << r.sd << r.text;
    }
    void conversion()
    {
        QFETCH(QDate, gregorian);
        const Tmydate d = MiladyToShamsi(gregorian);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, day);
        QCOMPARE(d.myyear, year);
        QCOMPARE(d.mymonth, month);
        QCOMPARE(d.myday, day);
        QFETCH(QString, stored);
        QCOMPARE(storedDateText(d), stored);
        // Takes the parts back to the Gregorian date, so each row checks both directions.
        QCOMPARE(shamsiToGregorian(d.myyear.toInt(), d.mymonth.toInt(), d.myday.toInt()), gregorian);
    }

    void storedTextPadsOnlyWhatIsShort()
    {
        QCOMPARE(storedDateText(1398, 11, 3), QStringLiteral("1398/11/03"));
        QCOMPARE(storedDateText(1398, 7, 15), QStringLiteral("1398/07/15"));
        QCOMPARE(storedDateText(1398, 10, 15), QStringLiteral("1398/10/15"));
    }

    void auditLineHasDateTimeAndUser()
    {
        Clock::setSource([] { return QDateTime(QDate(2019, 9, 27), QTime(9, 3, 7)); });
        // Hour, minute and second are padded too: 9, 3, 7 becomes 09:03:07. The line ends with its
        // own CR LF.
        QCOMPARE(auditLine(QStringLiteral("ali")), QStringLiteral("1398/07/05***09:03:07***ali\r\n"));
    }

    void dateListsRunTenYearsAhead()
    {
        Clock::setSource([] { return QDateTime(QDate(2030, 6, 1), QTime(12, 0)); }); // 1409/03/11
        QCOMPARE(DateLists::lastYear(), 1419);
        DateLists lists;
        QCOMPARE(lists.yearList()->itemText(0), QStringLiteral("1385"));
        QCOMPARE(lists.yearList()->itemText(lists.yearList()->count() - 1), QStringLiteral("1419"));
        QCOMPARE(lists.storedText(), QStringLiteral("1409/03/11"));
        // Moves the year only: 1409 + 10 = 1419, the last year the list offers.
        lists.setToday(10);
        QCOMPARE(lists.storedText(), QStringLiteral("1419/03/11"));

        Clock::setSource([] { return QDateTime(QDate(2019, 1, 1), QTime(12, 0)); });
        // This day falls in 1397, and ten years on would be 1407; the expected 1410 is a lower
        // bound for the last year.
        QCOMPARE(DateLists::lastYear(), 1410);
    }

    void dateListsReadStoredText()
    {
        DateLists lists(nullptr, QStringLiteral("day2"), QStringLiteral("month2"), QStringLiteral("year2"));
        QVERIFY(lists.findChild<QComboBox*>(QStringLiteral("month2")));
        QVERIFY(lists.setStoredText(QStringLiteral("1399/12/30")));
        QCOMPARE(lists.storedText(), QStringLiteral("1399/12/30"));
        // Text that is no date is refused and the earlier selection stays.
        QVERIFY(!lists.setStoredText(QStringLiteral("yesterday")));
        QCOMPARE(lists.storedText(), QStringLiteral("1399/12/30"));
    }

    void version()
    {
        // Pinned text: a new program version has to be entered here as well.
        QCOMPARE(kfVersionInfo(), QStringLiteral("2.0.8.1"));
        QCOMPARE(formatVersion(10, 0, 12, 305), QStringLiteral("10.0.12.305"));
    }
};

QTEST_MAIN(TestShamsi)
#include "tst_shamsi.moc"
