// The tax office's plain rules: seasons, amount texts, list codes, the office change and the city code.
#include <limits>

#include <QtTest>

#include "contracts/TaxOfficeCodes.h"

using namespace vrn::taxoffice;

namespace {

// A small Zone1: two provinces, the second ending the table, and a duplicated city.
const QList<Zone> zones = {
    {QStringLiteral("10"), QStringLiteral("P1"), QStringLiteral("P1"), QStringLiteral("1")},
    {QStringLiteral("11"), QStringLiteral("c-b"), QStringLiteral("P1"), QStringLiteral("1")},
    {QStringLiteral("12"), QStringLiteral("c-a"), QStringLiteral("P1"), QStringLiteral("1")},
    {QStringLiteral("13"), QStringLiteral("c-b"), QStringLiteral("P1"), QStringLiteral("1")},
    {QStringLiteral("20"), QStringLiteral("P2"), QStringLiteral("P2"), QStringLiteral("2")},
    {QStringLiteral("21"), QStringLiteral("d-z"), QStringLiteral("P2"), QStringLiteral("2")},
    {QStringLiteral("22"), QStringLiteral("d-y"), QStringLiteral("P2"), QStringLiteral("2")},
    {QStringLiteral("30"), QStringLiteral("P3"), QStringLiteral("P3"), QStringLiteral("3")},
};
// The last value of each row is the province code that leads into the zones above. O1 stands twice
// on purpose: a lookup that took the last match would give 199 and province 2 where the tests
// expect 101 and province 1.
const QList<Office> offices = {
    {QStringLiteral("O1"), QStringLiteral("101"), QStringLiteral("1")},
    {QStringLiteral("O2"), QStringLiteral("102"), QStringLiteral("2")},
    {QStringLiteral("O1"), QStringLiteral("199"), QStringLiteral("2")}, // a second office of that name
    {QStringLiteral("O3"), QStringLiteral("103"), QStringLiteral("3")}, // its province row has no cities
    {QStringLiteral("O4"), QStringLiteral("104"), QStringLiteral("4")}, // its province is not in Zone1
};

} // namespace

// Qt Test runs each slot that has a _data partner once per row of that partner's table. The
// functions under test get their tables and texts as arguments, so no slot needs a database, a
// file or a window, and no slot depends on another having run.
class TaxOfficeCodesTest : public QObject
{
    Q_OBJECT

private slots:
    // A season covers three months, so code n starts in month 3n-2 and ends in month 3n: autumn,
    // 3, runs from month 7 to month 9. The last day follows the calendar's month lengths, 31 for
    // months 3 and 6 and 30 for month 9, and winter of 1403 reaches the leap day.
    void seasons_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("spring") << QStringLiteral("بهار") << 1 << "1403/01/01"
                                << "1403/03/31";
        QTest::newRow("summer") << QStringLiteral("تابستان") << 2 << "1403/04/01"
                                << "1403/06/31";
        QTest::newRow("autumn") << QStringLiteral("پاییز") << 3 << "1403/07/01"
                                << "1403/09/30";
        QTest::newRow("winter") << QStringLiteral("زمستان") << 4 << "1403/10/01"
                                << "1403/12/30";
    }
    void seasons()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, first);
        QFETCH(QString, last);
        // The result is an optional. A failing QVERIFY leaves the slot at once, so the
        // dereferences below are reached only with a season in hand.
        const auto season = seasonOf(text);
        QVERIFY(season);
        QCOMPARE(season->code, code);
        QCOMPARE(seasonFirstDay(1403, *season), first);
        QCOMPARE(seasonLastDay(1403, *season), last);
        // The order of the list is tied to the codes: summer has code 2 and must stand at index 1.
        // Reordering the texts would break any code that turns an index into a season number.
        QCOMPARE(seasonTexts().indexOf(text), code - 1);
    }

    void unknownSeason()
    {
        QVERIFY(!seasonOf(QString()));
        // The text must match in full; a trailing blank is not trimmed away.
        QVERIFY(!seasonOf(QStringLiteral("بهار ")));
    }

    // The factor counts tenths, so the text is commission * factor / 10: 5 * 91 = 455 gives 45.5,
    // and 125 * 3 = 375 gives 37.5. A whole result carries no fraction: 10 * 91 = 910 gives 91,
    // not 91.0.
    void amounts_data()
    {
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<qint64>("commission");
        QTest::addColumn<int>("factor");
        QTest::addColumn<QString>("text");
        QTest::newRow("0 price") << false << qint64(0) << 91 << "0";
        QTest::newRow("0 tax") << false << qint64(0) << 6 << "0";
        QTest::newRow("5 price") << false << qint64(5) << 91 << "45.5";
        QTest::newRow("5 tax") << false << qint64(5) << 6 << "3";
        QTest::newRow("5 levy") << false << qint64(5) << 3 << "1.5";
        QTest::newRow("125 price") << false << qint64(125) << 91 << "1137.5";
        QTest::newRow("125 tax") << false << qint64(125) << 6 << "75";
        QTest::newRow("125 levy") << false << qint64(125) << 3 << "37.5";
        QTest::newRow("10 price") << false << qint64(10) << 91 << "91";
        QTest::newRow("negative") << false << qint64(-5) << 91 << "-45.5";
        // -1 * 3 is minus three tenths. The whole part is 0 and has no sign of its own, so the
        // minus must be written separately.
        QTest::newRow("below one") << false << qint64(-1) << 3 << "-0.3";
        // The product, 839326855353784598437, is beyond 64 bits, and a double would lose its last
        // digits. The text must still be exact to the tenth.
        QTest::newRow("largest price")
            << false << std::numeric_limits<qint64>::max() << 91 << "83932685535378459843.7";
        // Even the smallest factor overflows here: three times the largest qint64 is
        // 27670116110564327421, more than an unsigned 64-bit number holds.
        QTest::newRow("largest levy")
            << false << std::numeric_limits<qint64>::max() << 3 << "2767011611056432742.1";
        // An unknown commission gives an empty text, which keeps it apart from a commission of 0,
        // written as "0". The number in this row is not used.
        QTest::newRow("null") << true << qint64(0) << 91 << "";
    }
    void amounts()
    {
        QFETCH(bool, isNull);
        QFETCH(qint64, commission);
        QFETCH(int, factor);
        QFETCH(QString, text);
        QCOMPARE(amountText(isNull ? std::nullopt : std::optional<qint64>(commission), factor), text);
    }

    void listCodes()
    {
        // The three functions share one signature, so a plain function pointer lets a single table
        // cover them all.
        struct Case
        {
            std::optional<int> (*code)(const QString&);
            QString text;
            std::optional<int> expected;
        };
        // Person types count from 1, the other two lists from 0. As 0 is a real code, "no code"
        // has to be an empty optional and not a zero. A text from another list, or only the
        // beginning of a valid text, gets no code.
        const QList<Case> cases = {
            {personTypeCode, QStringLiteral("حقیقی"), 1},
            {personTypeCode, QStringLiteral("حقوقی غیر دولتی"), 2},
            {personTypeCode, QStringLiteral("حقوقی دولتی سازمان ها و وزارت خانه ها"), 3},
            {personTypeCode, QString(), std::nullopt},
            {nationalityCode, QStringLiteral("ایرانی"), 0},
            {nationalityCode, QStringLiteral("خارجی"), 1},
            {nationalityCode, QStringLiteral("حقیقی"), std::nullopt},
            {registrationCode, QStringLiteral("نام کاربری دارم"), 0},
            {registrationCode, QStringLiteral("کد رهگیری دارم"), 1},
            {registrationCode, QStringLiteral("ثبت نام کد اقتصادی نکرده ام"), 2},
            {registrationCode, QStringLiteral("نام کاربری"), std::nullopt},
        };
        for (const Case& c : cases)
            QVERIFY2(c.code(c.text) == c.expected, qPrintable(c.text));
    }

    void clauses()
    {
        // The two flags are clause A and clause B, in that order. A natural person with neither
        // set gets no code, not a default one.
        const QString natural = QStringLiteral("حقیقی");
        const QString legal = QStringLiteral("حقوقی غیر دولتی");
        QCOMPARE(clauseCode(natural, true, false), std::optional<int>(1));
        QCOMPARE(clauseCode(natural, false, true), std::optional<int>(2));
        QCOMPARE(clauseCode(natural, false, false), std::nullopt);
        // A legal person chooses no clause, whatever the hidden buttons hold.
        QCOMPARE(clauseCode(legal, true, false), std::nullopt);
        // The rule holds for the other kind of legal person too, this time with clause B set.
        QCOMPARE(clauseCode(QStringLiteral("حقوقی دولتی سازمان ها و وزارت خانه ها"), false, true),
                 std::nullopt);
    }

    // The limit is inclusive: 65535 passes and 65536 does not. Only plain ASCII digits count, so
    // signs, blanks, fractions and Persian digits are refused, although QString's own number
    // conversion would skip the blank in " 1".
    void codeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<qint64>("expected"); // -1: not a code
        QTest::newRow("word") << "11" << qint64(65535) << qint64(11);
        QTest::newRow("zero") << "0" << qint64(65535) << qint64(0);
        QTest::newRow("largest word") << "65535" << qint64(65535) << qint64(65535);
        QTest::newRow("above word") << "65536" << qint64(65535) << qint64(-1);
        // The Persian for "city code", a caption and not a number, must not end up as code 0.
        QTest::newRow("placeholder") << "کد شهر" << qint64(65535) << qint64(-1);
        QTest::newRow("empty") << "" << qint64(65535) << qint64(-1);
        QTest::newRow("sign") << "-1" << qint64(65535) << qint64(-1);
        QTest::newRow("blank") << " 1" << qint64(65535) << qint64(-1);
        QTest::newRow("fraction") << "1.5" << qint64(65535) << qint64(-1);
        QTest::newRow("Persian digits") << "۱۲" << qint64(65535) << qint64(-1);
        // Twenty digits do not fit a qint64. The limit is already the largest qint64, so comparing
        // with it cannot catch this row; the conversion itself has to notice the overflow.
        QTest::newRow("beyond 64 bits")
            << "99999999999999999999" << qint64(std::numeric_limits<qint64>::max()) << qint64(-1);
    }
    void codeNumbers()
    {
        QFETCH(QString, text);
        QFETCH(qint64, max);
        QFETCH(qint64, expected);
        const auto n = codeNumber(text, max);
        QCOMPARE(n ? *n : qint64(-1), expected);
    }

    // For O1 the first office row gives 101 and province 1, whose own zone row is 10. The rows
    // after it, 11 to 13, give c-b, c-a, c-b, listed sorted with the duplicate kept, while the
    // choice stays with row 11, c-b. The province's own row is not among the cities.
    void officeChanges_data()
    {
        QTest::addColumn<QString>("office");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("officeCode");
        QTest::addColumn<QString>("provinceCode");
        QTest::addColumn<QString>("province");
        QTest::addColumn<QStringList>("cities");
        QTest::addColumn<QString>("chosen");
        // The row after the province row is chosen even where sorting moves it down.
        QTest::newRow("first of a name") << "O1" << true << "101"
                                         << "1"
                                         << "P1" << QStringList{"c-a", "c-b", "c-b"} << "c-b";
        QTest::newRow("province in the middle") << "O2" << true << "102"
                                                << "2"
                                                << "P2" << QStringList{"d-y", "d-z"} << "d-z";
        // Row 30 is the last of the table, so there is no next row to choose from; looking for one
        // must not run past the end.
        QTest::newRow("province row ends the table") << "O3" << true << "103"
                                                     << "3"
                                                     << "P3" << QStringList{} << "";
        // The office's own codes are still delivered when no zone row bears its province code.
        QTest::newRow("province not in Zone1") << "O4" << true << "104"
                                               << "4"
                                               << "" << QStringList{} << "";
        QTest::newRow("unknown office") << "O9" << false << ""
                                        << ""
                                        << "" << QStringList{} << "";
        QTest::newRow("no office chosen") << "" << false << ""
                                          << ""
                                          << "" << QStringList{} << "";
    }
    void officeChanges()
    {
        QFETCH(QString, office);
        QFETCH(bool, found);
        QFETCH(QString, officeCode);
        QFETCH(QString, provinceCode);
        QFETCH(QString, province);
        QFETCH(QStringList, cities);
        QFETCH(QString, chosen);
        const OfficeChange c = officeChange(offices, zones, office);
        QCOMPARE(c.found, found);
        QCOMPARE(c.officeCode, officeCode);
        QCOMPARE(c.provinceCode, provinceCode);
        // There is no column for this flag: in these rows a province is found exactly where a name
        // is expected.
        QCOMPARE(c.provinceFound, !province.isEmpty());
        QCOMPARE(c.province, province);
        QCOMPARE(c.cities, cities);
        QCOMPARE(c.chosenCity, chosen);
    }

    void officeChangeWithEmptyTables()
    {
        // Without offices nothing is found; without zones the office is still found and only the
        // province and cities stay empty.
        QVERIFY(!officeChange({}, zones, QStringLiteral("O1")).found);
        const OfficeChange c = officeChange(offices, {}, QStringLiteral("O1"));
        QVERIFY(c.found);
        QVERIFY(!c.provinceFound);
        QVERIFY(c.cities.isEmpty());
    }

    void cityCodes()
    {
        // The last row of that city and province wins; the province row counts as well.
        QCOMPARE(cityCode(zones, QStringLiteral("P1"), QStringLiteral("c-b")), std::optional<QString>("13"));
        // The province row bears the province's name as its city too, so asking for P1 in P1 gives
        // its code, 10.
        QCOMPARE(cityCode(zones, QStringLiteral("P1"), QStringLiteral("P1")), std::optional<QString>("10"));
        QCOMPARE(cityCode(zones, QStringLiteral("P2"), QStringLiteral("d-y")), std::optional<QString>("22"));
        // c-b exists, but only under P1. Province and city must both match in the same row.
        QCOMPARE(cityCode(zones, QStringLiteral("P2"), QStringLiteral("c-b")), std::nullopt);
        QCOMPARE(cityCode(zones, QString(), QString()), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TaxOfficeCodesTest)
#include "tst_taxoffice_codes.moc"
