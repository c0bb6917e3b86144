// The advanced search: the row tests, the engines' SQL against them, the windows and matching.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QtTest>

#include "accounting/WindowTesting.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/Errors.h"
#include "common/NumberEdit.h"
#include "common/GridLayouts.h"
#include "common/KeyboardLayout.h"
#include "common/Services.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "data/PagedQueryModel.h"
#include "search/AdvancedSearch.h"
#include "search/Matching.h"
#include "search/ResultGrid.h"
#include "search/SearchWiring.h"
#include "search/jostojoo_pish_malekin.h"
#include "search/jostojoo_pish_natije.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;

// The tests check the advanced search on three levels: the SQL the engines build, the criteria and
// results windows, and matching a file with requests or a request with files. The SQL is compared
// with written-out answers and with a second reading in C++ that takes the same criteria and the
// same stored rows. The window tests find widgets by object name and follow a search from the
// criteria window through its button into the results window's grids. All tests share one database
// and the window registry, so the tables are emptied before every test and the windows closed
// after it. The metatype declaration lets criteria travel through test data columns.
Q_DECLARE_METATYPE(vrn::SearchCriteria)
using test::child;
using test::db;
using test::flushDeletes;

namespace {

using namespace CriteriaWords;

SearchCriteria defaults()
{
    // This is the day initTestCase puts in appState().mydate, 1403/02/09, so criteria built here
    // and the application's own date agree.
    return SearchCriteria::defaults(1403, 2, 9);
}

// Starts from defaults(), so a test names just what it changes. insert replaces a default under
// the same key; a key that no control uses is stored without complaint and changes nothing the
// test can see.
SearchCriteria with(std::initializer_list<std::pair<QString, QString>> texts,
                    std::initializer_list<std::pair<QString, bool>> ticks = {})
{
    SearchCriteria c = defaults();
    for (const auto& [k, v] : texts)
        c.texts.insert(k, v);
    for (const auto& [k, v] : ticks)
        c.ticks.insert(k, v);
    return c;
}

// Runs an engine's condition through the paged model and returns the ids in the model's row order.
// Callers compare whole lists, so a change of the default order breaks them even when the right
// rows are found.
QList<qint64> idsOf(SearchList list, const SearchCondition& condition)
{
    PagedQueryModel model;
    QuickSearch::setUp(model, list, {{QuickSearch::keyColumn(list), QStringLiteral("id")}});
    AdvancedSearch::apply(model, condition);
    model.refresh();
    QList<qint64> ids;
    for (int r = 0; r < model.rowCount(); ++r)
        ids << model.idAt(r);
    return ids;
}

// A second, row-by-row reading of the row tests, for checking the engines' SQL on a fixture.
namespace reference {

using RowValues = QHash<QString, QVariant>;

// A stored "yyyy/mm/dd" as yyyymmdd; nothing when null or of another form.
std::optional<int> storedDate(const QVariant& value)
{
    // The digits must be ASCII and the month and day two characters wide, so "1400/6/1" is
    // malformed. The form is all that is checked: "1400/13/40" would pass as a date.
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}/[0-9]{2}/[0-9]{2}$"));
    if (value.isNull())
        return std::nullopt;
    const QString text = value.toString();
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // "1400/06/15" becomes 14000000 + 600 + 15 = 14000615. With the year weighted highest,
    // comparing two such numbers as integers compares the dates.
    return text.left(4).toInt() * 10000 + text.mid(5, 2).toInt() * 100 + text.mid(8, 2).toInt();
}

// A stored size states something when it holds a digit of any script.
bool states(const QVariant& value)
{
    // Persian and Arabic digits are turned into ASCII before the search, so this plain class is
    // enough: "۲۰۰" states a size, "نامحدود" does not.
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    return !value.isNull() && NumberEdit::asciiDigits(value.toString()).contains(digit);
}

// Test 1 of both sides: the entry date within the ticked bounds, inclusive; a malformed date fails.
bool dateHolds(const SearchCriteria& c, const QVariant& stored)
{
    const bool from = c.ticked(QStringLiteral("az_tarikh"));
    const bool to = c.ticked(QStringLiteral("ta_tarikh"));
    // Without a ticked box the stored value is not even read, so a null or malformed date passes.
    // The bounds' texts are ignored as well, although defaults() fills them.
    if (!from && !to)
        return true;
    const std::optional<int> d = storedDate(stored);
    // From here on at least one box is ticked, and a date that cannot be placed in time cannot be
    // shown to lie within a bound.
    if (!d)
        return false;
    // From 1400/1/1 the bound is 14000101: a row of 1400/01/01 is equal and stays, one of
    // 1399/12/29 is 13991229 and fails.
    if (from && *d < RowTests::date(c.text(QStringLiteral("year")), c.text(QStringLiteral("month")),
                                    c.text(QStringLiteral("day"))))
        return false;
    // Up to 1400/6/15 the bound is 14000615, so 1400/06/15 stays and 1400/06/16 fails.
    if (to && *d > RowTests::date(c.text(QStringLiteral("year2")), c.text(QStringLiteral("month2")),
                                  c.text(QStringLiteral("day2"))))
        return false;
    return true;
}

// Both ends are inclusive and an absent limit leaves its end open, so with neither limit any value
// holds. The price and size tests both rest on this.
bool within(qint64 v, std::optional<qint64> min, std::optional<qint64> max)
{
    return (!min || v >= *min) && (!max || v <= *max);
}

// A stored single value against a minimum and a maximum; null holds only without limits.
bool sizeHolds(const QVariant& stored, std::optional<qint64> min, std::optional<qint64> max)
{
    const std::optional<qint64> v = RowTests::storedSize(stored);
    // A null size cannot meet a limit. A text without digits is not null: storedSize reads it as
    // 0, so "نامشخص" passes a maximum of 0 and fails a minimum of 1.
    if (!v)
        return !min && !max;
    return within(*v, min, max);
}

// A stored single value against one limit (a maximum or a minimum).
bool limitHolds(const QVariant& stored, std::optional<qint64> limit, bool isMaximum)
{
    // This comes before the stored value is read, so a null value passes as long as the criterion
    // is absent.
    if (!limit)
        return true;
    const std::optional<qint64> v = RowTests::storedSize(stored);
    // Once there is a limit, a null value fails. The limit itself is allowed: with 5, a maximum
    // keeps 5 and drops 6, and a minimum keeps 5 and drops 4.
    return v && (isMaximum ? *v <= *limit : *v >= *limit);
}

// Reads a criterion's text as an optional limit; the tests above take an absent result as an open
// end, not as 0.
std::optional<qint64> sizeOf(const SearchCriteria& c, const QString& control)
{
    return RowTests::size(c.text(control));
}

// The owners' price: null or 0 holds exactly with the box ticked.
bool ownerPriceHolds(const SearchCriteria& c, const QVariant& stored, const QString& name, const QString& box)
{
    // The box decides before any limit is looked at: with it ticked, a file without a price is
    // found even by a search for 1,000,000 to 2,000,000. With it unticked the file is dropped even
    // without limits.
    if (stored.isNull() || stored.toLongLong() == 0)
        return c.ticked(box);
    // A file that has a price ignores the box, so a price of 5 passes with the box unticked and no
    // limits set.
    return within(stored.toLongLong(), RowTests::price(c.text(QStringLiteral("min_") + name)),
                  RowTests::price(c.text(QStringLiteral("max_") + name)));
}

// A stored price bound; null and 0 are absent.
std::optional<qint64> bound(const QVariant& v)
{
    // Treating 0 as absent matters for ranges: a request stored as 0 to 2,000,000 has an upper
    // bound alone, and the 0 is not tested against the criteria's minimum.
    if (v.isNull() || v.toLongLong() == 0)
        return std::nullopt;
    return v.toLongLong();
}

// The applicants' price: the stated range inside the criteria (from a file: the file's price inside
// the stated range); a request stating no price holds exactly with the box ticked.
bool applicantPriceHolds(const SearchCriteria& c, const RowValues& row, const QString& name,
                         const QString& box)
{
    const std::optional<qint64> smin = bound(row.value(QStringLiteral("min_") + name));
    const std::optional<qint64> smax = bound(row.value(QStringLiteral("max_") + name));
    // Both bounds must be missing for the box to decide. With one of them present the request
    // states a price and the box no longer counts.
    if (!smin && !smax)
        return c.ticked(box);
    const std::optional<qint64> cmin = RowTests::price(c.text(QStringLiteral("min_") + name));
    const std::optional<qint64> cmax = RowTests::price(c.text(QStringLiteral("max_") + name));
    if (c.fromFile) {
        // Criteria made from a file hold its single price in both fields, so either will do, and
        // the maximum is the fallback when the minimum is absent.
        const std::optional<qint64> v = cmin ? cmin : cmax;
        // A file without a price excludes no request here. Otherwise the price must lie in the
        // request's range, ends included: for 1,000,000 to 2,000,000 a file at 2,000,000 passes
        // and one at 2,000,001 fails.
        return !v || ((!smin || *smin <= *v) && (!smax || *smax >= *v));
    }
    // A typed search asks for containment, not overlap: every bound the request states must lie
    // within the criteria. A request for 1,000,000 to 2,000,000 fails a search from 1,500,000 to
    // 3,000,000, because its lower bound is below the minimum.
    return (!smin || within(*smin, cmin, cmax)) && (!smax || within(*smax, cmin, cmax));
}

// The applicants' sizes: the stated range overlaps the criteria, strictly; a null bound is open.
// From a file: the file's size within the stated range, inclusive.
bool applicantRangeHolds(const SearchCriteria& c, const RowValues& row, const QString& name)
{
    // From a file, a bound without digits ("نامحدود") states nothing.
    const auto stated = [&](const QString& column) -> std::optional<qint64> {
        const QVariant value = row.value(column);
        // Without this, storedSize would read such a word as 0, and a maximum of 0 would shut out
        // every file with an area above 0.
        if (c.fromFile && !states(value))
            return std::nullopt;
        // In a typed search a word without digits still goes through here and counts as 0, so the
        // two kinds of search can differ on the same request.
        return RowTests::storedSize(value);
    };
    const std::optional<qint64> smin = stated(QStringLiteral("min_") + name);
    const std::optional<qint64> smax = stated(QStringLiteral("max_") + name);
    const std::optional<qint64> cmin = sizeOf(c, QStringLiteral("min_") + name);
    const std::optional<qint64> cmax = sizeOf(c, QStringLiteral("max_") + name);
    if (c.fromFile) {
        // As with prices, a file's one size fills both fields and either may stand for it. A file
        // without the size excludes no request.
        const std::optional<qint64> v = cmin ? cmin : cmax;
        return !v || ((!smin || *smin <= *v) && (!smax || *smax >= *v));
    }
    // Each line of the overlap compares one end of the request with the opposite end of the
    // criteria. A request for 100 to 200 passes 150 to 300 (100 < 300 and 200 > 150) but fails 200
    // to 300, since 200 > 200 is false.
    return (!cmax || !smin || *smin < *cmax) && (!cmin || !smax || *smax > *cmin);
}

// Takes the row's column and the criteria's name apart: the name gets min_ and max_ in front to
// find the two limits. Outside matching, a record without the size falls through to sizeHolds,
// where null fails any limit and a word counts as 0.
bool sizePair(const SearchCriteria& c, const RowValues& row, const QString& column, const QString& name)
{
    // Matching lets through a record that states no size.
    if (c.matching() && !states(row.value(column)))
        return true;
    return sizeHolds(row.value(column), sizeOf(c, QStringLiteral("min_") + name),
                     sizeOf(c, QStringLiteral("max_") + name));
}

// These criteria have one field each, named like the column and without a min_ or max_ prefix. The
// two floor counts are upper limits, the bedrooms a lower one. Unlike sizePair there is no
// exception for matching: a null value fails once a limit is set.
bool singleLimits(const SearchCriteria& c, const RowValues& row)
{
    return limitHolds(row.value(QStringLiteral("t_tabaghe")), sizeOf(c, QStringLiteral("t_tabaghe")), true) &&
           limitHolds(row.value(QStringLiteral("khab")), sizeOf(c, QStringLiteral("khab")), false) &&
           limitHolds(row.value(QStringLiteral("t_vahed_tabaghe")),
                      sizeOf(c, QStringLiteral("t_vahed_tabaghe")), true);
}

// A file passes when every test holds, so their order does not affect the result. Deal, property
// type, names and the other word criteria are not looked at; a column added here must also be
// added to ownerColumns().
bool ownerPasses(const SearchCriteria& c, const RowValues& row)
{
    return dateHolds(c, row.value(QStringLiteral("malekin_date"))) &&
           ownerPriceHolds(c, row.value(QStringLiteral("fee_kol")), QStringLiteral("fee_kol"),
                           QStringLiteral("bigheimat_kol")) &&
           ownerPriceHolds(c, row.value(QStringLiteral("fee_metri")), QStringLiteral("fee_metri"),
                           QStringLiteral("bigheimat_metri")) &&
           sizePair(c, row, QStringLiteral("s_zamin"), QStringLiteral("s_zamin")) &&
           sizePair(c, row, QStringLiteral("zirbana"), QStringLiteral("zirbana")) &&
           sizePair(c, row, QStringLiteral("omre_bana"), QStringLiteral("omre_bana")) &&
           sizePair(c, row, QStringLiteral("toole_bar"), QStringLiteral("toole_bar")) &&
           sizePair(c, row, QStringLiteral("tabaghe"), QStringLiteral("tabaghe")) &&
           sizePair(c, row, QStringLiteral("ertefa"), QStringLiteral("ertefa")) && singleLimits(c, row);
}

// Requests store prices and three of the sizes as ranges, which go through the range tests, but
// floor and height as single values, which go through sizePair as for files. Frontage is not
// tested for requests.
bool applicantPasses(const SearchCriteria& c, const RowValues& row)
{
    return dateHolds(c, row.value(QStringLiteral("motaghaziyan_date"))) &&
           applicantPriceHolds(c, row, QStringLiteral("fee_kol"), QStringLiteral("bigheimat_kol")) &&
           applicantPriceHolds(c, row, QStringLiteral("fee_metri"), QStringLiteral("bigheimat_metri")) &&
           applicantRangeHolds(c, row, QStringLiteral("s_zamin")) &&
           applicantRangeHolds(c, row, QStringLiteral("zirbana")) &&
           applicantRangeHolds(c, row, QStringLiteral("omre_bana")) &&
           sizePair(c, row, QStringLiteral("tabaghe"), QStringLiteral("tabaghe")) &&
           sizePair(c, row, QStringLiteral("ertefa"), QStringLiteral("ertefa")) && singleLimits(c, row);
}

// pureIds selects these columns and fills its rows from them. A column read by ownerPasses but
// missing here would come back as a null value, and the test would silently judge the wrong data.
const QStringList& ownerColumns()
{
    static const QStringList columns{
        QStringLiteral("malekin_date"), QStringLiteral("fee_kol"), QStringLiteral("fee_metri"),
        QStringLiteral("s_zamin"),      QStringLiteral("zirbana"), QStringLiteral("omre_bana"),
        QStringLiteral("toole_bar"),    QStringLiteral("tabaghe"), QStringLiteral("ertefa"),
        QStringLiteral("t_tabaghe"),    QStringLiteral("khab"),    QStringLiteral("t_vahed_tabaghe")};
    return columns;
}

// The same contract as ownerColumns(), for applicantPasses(): the range criteria need both the
// min_ and the max_ column.
const QStringList& applicantColumns()
{
    static const QStringList columns{QStringLiteral("motaghaziyan_date"),
                                     QStringLiteral("min_fee_kol"),
                                     QStringLiteral("max_fee_kol"),
                                     QStringLiteral("min_fee_metri"),
                                     QStringLiteral("max_fee_metri"),
                                     QStringLiteral("min_s_zamin"),
                                     QStringLiteral("max_s_zamin"),
                                     QStringLiteral("min_zirbana"),
                                     QStringLiteral("max_zirbana"),
                                     QStringLiteral("min_omre_bana"),
                                     QStringLiteral("max_omre_bana"),
                                     QStringLiteral("tabaghe"),
                                     QStringLiteral("ertefa"),
                                     QStringLiteral("t_tabaghe"),
                                     QStringLiteral("khab"),
                                     QStringLiteral("t_vahed_tabaghe")};
    return columns;
}

} // namespace reference

// The ids the plain row tests keep among the rows of a deal, read narrowly.
QList<qint64> pureIds(SearchList list, const SearchCriteria& c, const QString& deal)
{
    // The list picks the table, the columns and the predicate together; pairing one list's columns
    // with the other's predicate would read nulls.
    const bool files = list == SearchList::Files;
    const QStringList columns = files ? reference::ownerColumns() : reference::applicantColumns();
    // SQL does no more than choose the deal and order by key; all other judging is left to the C++
    // predicates, so an error in the engines' SQL is not repeated here. The ascending key order is
    // what makes the result comparable with idsOf as a list. Word criteria other than the deal
    // would go unnoticed.
    QSqlQuery q = db().exec(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE moamele_type = ? ORDER BY %1")
            .arg(QuickSearch::keyColumn(list), columns.join(QLatin1Char(',')), QuickSearch::table(list)),
        {deal});
    QList<qint64> ids;
    while (q.next()) {
        reference::RowValues row;
        // The key is selected first, as value 0, so column i of the list is value i + 1.
        for (int i = 0; i < columns.size(); ++i)
            row.insert(columns.at(i), q.value(i + 1));
        if (files ? reference::ownerPasses(c, row) : reference::applicantPasses(c, row))
            ids << q.value(0).toLongLong();
    }
    return ids;
}

// Reads the ids off the model behind a results grid, in the order the grid shows them.
QList<qint64> idsIn(ResultGrid* grid)
{
    QList<qint64> ids;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        ids << grid->model()->idAt(r);
    return ids;
}

// Lists every id of a table, with the key column named after it: "malekin" has id_malekin. The
// argument has to be one of the tables that follow this naming.
QList<qint64> idsIn(const QString& table)
{
    QSqlQuery q = db().exec(QStringLiteral("SELECT id_%1 FROM %1 ORDER BY 1").arg(table));
    QList<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// The base row with the given columns put in or replaced.
Row merged(Row row, const Row& more)
{
    // The base row came in by value and can be changed in place. A column present in both keeps
    // its position and takes the new value; naming it twice would put the same column twice into
    // the INSERT.
    for (const auto& entry : more) {
        bool replaced = false;
        for (auto& own : row)
            if (own.first == entry.first) {
                own.second = entry.second;
                replaced = true;
            }
        // Reached for columns the base does not have, which go to the end in the order they were
        // given.
        if (!replaced)
            row.append(entry);
    }
    return row;
}

// Inserts a file and returns its id. Without overrides it is an apartment for sale with an owner's
// name; a QVariant() in the override stores null, which the tests for missing names and sizes use.
qint64 addFile(const Row& more)
{
    Row row{{QStringLiteral("name_malek"), QStringLiteral("مالک")},
            {QStringLiteral("moamele_type"), sale},
            {QStringLiteral("melk_type"), QStringLiteral("آپارتمان")}};
    return db().insert(QStringLiteral("malekin"), merged(row, more));
}

// The counterpart of addFile. Its deal is a purchase, the pair of a sale, and its property type is
// the same, so a plain request and a plain file match each other unless the test adds something
// that keeps them apart.
qint64 addRequest(const Row& more)
{
    Row row{{QStringLiteral("name_motaghazi"), QStringLiteral("متقاضی")},
            {QStringLiteral("moamele_type"), purchase},
            {QStringLiteral("melk_type"), QStringLiteral("آپارتمان")}};
    return db().insert(QStringLiteral("motaghaziyan"), merged(row, more));
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around every test function and, for a
// function with data, around every data row. A test can thus count on empty tables and on no
// windows from before, but the wiring, the user, the date and the layout file carry over.
class TestAdvancedSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The database comes first because the steps after it, and every test through db(), work
        // on it.
        m_db = std::make_unique<test::TestDatabase>();
        test::TestDatabase::actAs(QStringLiteral("admin"));
        appState().mydate = {QStringLiteral("1403"), QStringLiteral("02"), QStringLiteral("09")};
        // The replacement does nothing, so windows asking for another keyboard layout do not
        // switch the one of the machine running the tests.
        KeyboardLayout::setSwitcher([](const QString&) {});
        wireSearch();
        // The grid layouts go to a file in the temporary directory, leaving the user's own file
        // alone. It lasts for the whole run, so a layout saved by one test is there for the next.
        GridLayouts::open(m_config.filePath(QStringLiteral("config.Ini")));
    }

    void init()
    {
        // The setting table is emptied as well because its rows feed the choice lists for regions
        // and villa kinds, and user_log because a test reads its newest entry.
        for (const char* table : {"malekin", "motaghaziyan", "setting", "user_log"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }

    // Runs after a failed test too. A window left open would otherwise be what
    // WindowRegistry::current returns in the next test.
    void cleanup() { test::closeWindows(); }

    void extractNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::newRow("unit") << QStringLiteral("120 متر") << "120";
        // The first run of digits ends at the decimal point: the value is cut, not rounded. The
        // same happens at a thousands separator, so "1,200" gives 1.
        QTest::newRow("decimal") << "2.5"
                                 << "2";
        QTest::newRow("grouped") << "1,200"
                                 << "1";
        // A text without digits gives "0", which is how a ground floor word comes to count as
        // floor 0 in the floor criteria.
        QTest::newRow("word") << QStringLiteral("همکف") << "0";
        // The result is in ASCII digits whatever script the text used.
        QTest::newRow("Persian digits") << QStringLiteral("۱۵۰ متر") << "150";
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٨٠") << "80";
    }
    void extractNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        // first() needs a list with at least one entry, so this also requires an entry for a text
        // that holds no digits.
        QCOMPARE(ExtractNumbers(text).first(), first);
    }

    // The applicants' range tables, on a request for 100 to 200 and prices of 1,000,000 to 2,000,000.
    void applicantRanges_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<bool>("passes");
        // Both stated bounds, 1,000,000 and 2,000,000, lie between 500,000 and 3,000,000.
        QTest::newRow("price inside") << "fee_kol"
                                      << "500,000"
                                      << "3,000,000" << false << true;
        QTest::newRow("price minimum below") << "fee_kol"
                                             << "1,500,000"
                                             << "3,000,000" << false << false;
        // The open minimum lets the lower bound through, but the request's upper bound of
        // 2,000,000 is above 1,500,000.
        QTest::newRow("price maximum only") << "fee_kol"
                                            << ""
                                            << "1,500,000" << false << false;
        // The lower bound equals the point and passes; the upper bound of 2,000,000 is over it and
        // fails the request.
        QTest::newRow("price point at a bound") << "fee_kol"
                                                << "1,000,000"
                                                << "1,000,000" << false << false;
        // The same numbers as the first row from a file below, with the opposite answer: typed
        // criteria must contain the request's range, while a file's price has to lie inside it.
        QTest::newRow("price point inside") << "fee_kol"
                                            << "1,500,000"
                                            << "1,500,000" << false << false;
        QTest::newRow("file price inside") << "fee_kol"
                                           << "1,500,000"
                                           << "1,500,000" << true << true;
        QTest::newRow("file price at a bound") << "fee_kol"
                                               << "2,000,000"
                                               << "2,000,000" << true << true;
        QTest::newRow("file price outside") << "fee_kol"
                                            << "2,000,001"
                                            << "2,000,001" << true << false;
        // The areas use overlap where the prices use containment: 100 is below the minimum of 150,
        // yet the request passes because 100 < 300 and 200 > 150.
        QTest::newRow("area overlapping") << "s_zamin"
                                          << "150"
                                          << "300" << false << true;
        QTest::newRow("area touching") << "s_zamin"
                                       << "200"
                                       << "300" << false << false;
        // With both limits at 150 the overlap test still works: 100 < 150 and 200 > 150.
        QTest::newRow("area point inside") << "s_zamin"
                                           << "150"
                                           << "150" << false << true;
        // At 100 the strict comparison 100 < 100 fails. From a file the same number passes in the
        // next row, as the ends are then included.
        QTest::newRow("area point at a bound") << "s_zamin"
                                               << "100"
                                               << "100" << false << false;
        QTest::newRow("file area at a bound") << "s_zamin"
                                              << "100"
                                              << "100" << true << true;
    }
    void applicantRanges()
    {
        QFETCH(QString, control);
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(bool, fromFile);
        QFETCH(bool, passes);
        SearchCriteria c = with({{"min_" + control, min}, {"max_" + control, max}});
        c.fromFile = fromFile;
        // The unit in "100 متر" makes the size go through digit extraction. The columns left out
        // read as null, which passes because their criteria are unset and the per-metre price box
        // is ticked by default.
        const reference::RowValues row{{"min_fee_kol", 1000000},
                                       {"max_fee_kol", 2000000},
                                       {"min_s_zamin", QStringLiteral("100 متر")},
                                       {"max_s_zamin", "200"}};
        QCOMPARE(reference::applicantPasses(c, row), passes);
        // The SQL says the same.
        init();
        // The stored request repeats the values of the row above, and the two must stay the same
        // for the comparison to mean anything. The explicit clearing before it leaves this request
        // alone in the table.
        const qint64 id = addRequest({{"min_fee_kol", 1000000},
                                      {"max_fee_kol", 2000000},
                                      {"min_s_zamin", QStringLiteral("100 متر")},
                                      {"max_s_zamin", "200"}});
        QCOMPARE(idsOf(SearchList::Requests, search_pish_mo(c)).contains(id), passes);
    }

    // The owners' price, size, floor and date rules, one file each, against written-out answers.
    void ownerRules_data()
    {
        QTest::addColumn<QVariantMap>("file");
        QTest::addColumn<QVariantMap>("criteria"); // texts, and the four boxes' ticks as booleans
        QTest::addColumn<bool>("found");
        // At 21 digits this is beyond a 64-bit number and is capped at the largest one, so it
        // fails a maximum of 1000 and passes a minimum of 1000.
        const QString huge = QStringLiteral("999999999999999999999");
        // No box is mentioned, so the cases with this range alone keep both price boxes at their
        // default, ticked.
        const QVariantMap priceRange{{"min_fee_kol", "1,000,000"}, {"max_fee_kol", "2,000,000"}};
        // The criteria hold months and days without leading zeros while the rows store two digits;
        // both have to come out as the same yyyymmdd number.
        const QVariantMap dates{{"az_tarikh", true}, {"ta_tarikh", true}, {"year", "1400"}, {"month", "1"},
                                {"day", "1"},        {"year2", "1400"},   {"month2", "6"},  {"day2", "15"}};
        // Each case gives the file's columns, then the criteria. A boolean among the criteria is a
        // box and a string is a field, so a tick written as the text "true" would end up in the
        // wrong map.
        const struct
        {
            const char* name;
            QVariantMap file;
            QVariantMap criteria;
            bool found;
        } cases[] = {
            {"price at the minimum", {{"fee_kol", 1000000}}, priceRange, true},
            {"price at the maximum", {{"fee_kol", 2000000}}, priceRange, true},
            {"price a toman below", {{"fee_kol", 999999}}, priceRange, false},
            {"price a toman above", {{"fee_kol", 2000001}}, priceRange, false},
            {"no price, its box ticked", {{"fee_kol", QVariant()}}, priceRange, true},
            {"price 0, its box ticked", {{"fee_kol", 0}}, priceRange, true},
            {"no price, its box unticked", {{"fee_kol", QVariant()}}, {{"bigheimat_kol", false}}, false},
            {"price 0, its box unticked", {{"fee_kol", 0}}, {{"bigheimat_kol", false}}, false},
            {"a price, its box unticked, no limits", {{"fee_kol", 5}}, {{"bigheimat_kol", false}}, true},
            {"per-metre price under the minimum",
             {{"fee_metri", 50000}},
             {{"min_fee_metri", "50,001"}},
             false},
            {"per-metre price at the maximum alone",
             {{"fee_metri", 50000}},
             {{"max_fee_metri", "50,000"}},
             true},
            {"land area with a unit",
             {{"s_zamin", QStringLiteral("120 متر")}},
             {{"min_s_zamin", "120"}, {"max_s_zamin", "120"}},
             true},
            {"land area in Persian digits",
             {{"s_zamin", QStringLiteral("۲۰۰")}},
             {{"min_s_zamin", "150"}, {"max_s_zamin", "250"}},
             true},
            {"land area 2.5 is 2", {{"s_zamin", "2.5"}}, {{"max_s_zamin", "2"}}, true},
            {"land area 1,200 is 1", {{"s_zamin", "1,200"}}, {{"min_s_zamin", "2"}}, false},
            {"no land area, a limit", {{"s_zamin", QVariant()}}, {{"min_s_zamin", "1"}}, false},
            {"no land area, no limits", {{"s_zamin", QVariant()}}, {}, true},
            {"a land area without digits is 0",
             {{"s_zamin", QStringLiteral("نامشخص")}},
             {{"max_s_zamin", "0"}},
             true},
            {"a 21-digit area, a maximum", {{"s_zamin", huge}}, {{"max_s_zamin", "1000"}}, false},
            {"a 21-digit area, a minimum", {{"s_zamin", huge}}, {{"min_s_zamin", "1000"}}, true},
            {"built area at the maximum", {{"zirbana", "90"}}, {{"max_zirbana", "90"}}, true},
            {"built area over the maximum", {{"zirbana", "91"}}, {{"max_zirbana", "90"}}, false},
            {"age under the minimum", {{"omre_bana", "4"}}, {{"min_omre_bana", "5"}}, false},
            {"frontage within",
             {{"toole_bar", "12"}},
             {{"min_toole_bar", "10"}, {"max_toole_bar", "12"}},
             true},
            {"height over the maximum", {{"ertefa", "4"}}, {{"max_ertefa", "3"}}, false},
            {"a ground floor word is floor 0",
             {{"tabaghe", QStringLiteral("همکف")}},
             {{"min_tabaghe", "0"}, {"max_tabaghe", "3"}},
             true},
            {"a ground floor word from floor 1",
             {{"tabaghe", QStringLiteral("همکف")}},
             {{"min_tabaghe", "1"}},
             false},
            {"floor at the maximum", {{"tabaghe", "3"}}, {{"min_tabaghe", "0"}, {"max_tabaghe", "3"}}, true},
            {"floor over the maximum",
             {{"tabaghe", QStringLiteral("طبقه 4")}},
             {{"max_tabaghe", "3"}},
             false},
            {"no floor, a limit", {{"tabaghe", QVariant()}}, {{"max_tabaghe", "3"}}, false},
            {"floors at their maximum", {{"t_tabaghe", "5"}}, {{"t_tabaghe", "5"}}, true},
            {"floors over their maximum", {{"t_tabaghe", "6"}}, {{"t_tabaghe", "5"}}, false},
            {"bedrooms at their minimum", {{"khab", "2"}}, {{"khab", "2"}}, true},
            {"bedrooms under their minimum", {{"khab", "1"}}, {{"khab", "2"}}, false},
            {"no bedroom count, a minimum", {{"khab", QVariant()}}, {{"khab", "1"}}, false},
            {"units per floor over their maximum",
             {{"t_vahed_tabaghe", "5"}},
             {{"t_vahed_tabaghe", "4"}},
             false},
            {"entered on the from-date", {{"malekin_date", "1400/01/01"}}, dates, true},
            {"entered on the to-date", {{"malekin_date", "1400/06/15"}}, dates, true},
            {"entered the day after", {{"malekin_date", "1400/06/16"}}, dates, false},
            {"entered the year before", {{"malekin_date", "1399/12/29"}}, dates, false},
            {"a malformed date, a date box", {{"malekin_date", "1400/6/1"}}, {{"az_tarikh", true}}, false},
            {"no date, a date box", {{"malekin_date", QVariant()}}, {{"ta_tarikh", true}}, false},
            {"a malformed date, no date box", {{"malekin_date", "bad"}}, {}, true},
        };
        // All rows are registered before the first one runs, so the maps are carried as values and
        // the file is inserted later, by the test itself.
        for (const auto& c : cases)
            QTest::newRow(c.name) << c.file << c.criteria << c.found;
    }
    void ownerRules()
    {
        QFETCH(QVariantMap, file);
        QFETCH(QVariantMap, criteria);
        QFETCH(bool, found);
        Row row;
        // The case's columns override those of addFile's base row; the rest stays an apartment for
        // sale, which the default criteria find.
        for (auto it = file.cbegin(); it != file.cend(); ++it)
            row.append({it.key(), it.value()});
        const qint64 id = addFile(row);
        SearchCriteria c = defaults();
        for (auto it = criteria.cbegin(); it != criteria.cend(); ++it) {
            // The variant's type, not its key, tells boxes from fields.
            if (it.value().typeId() == QMetaType::Bool)
                c.ticks.insert(it.key(), it.value().toBool());
            else
                c.texts.insert(it.key(), it.value().toString());
        }
        // The table held nothing before this file, so the exact list is compared: the file alone,
        // or nothing at all.
        QCOMPARE(idsOf(SearchList::Files, search_pish_ma(c)), found ? QList<qint64>{id} : QList<qint64>{});
    }

    // The engines keep exactly the rows the plain tests keep, on one fixture with malformed rows.
    void enginesAgreeWithRowTests_data()
    {
        QTest::addColumn<SearchCriteria>("criteria");
        QTest::newRow("defaults") << defaults();
        // With both boxes off, rows whose price is null or 0 must disappear from the SQL as they
        // do from the row tests.
        QTest::newRow("no price boxes") << with({}, {{"bigheimat_kol", false}, {"bigheimat_metri", false}});
        QTest::newRow("total price range")
            << with({{"min_fee_kol", "1,000,000"}, {"max_fee_kol", "2,000,000"}});
        // The box and a limit act on different rows here: the box drops those without a price, the
        // minimum those with a low one.
        QTest::newRow("price minimum, box off")
            << with({{"min_fee_metri", "50,000"}}, {{"bigheimat_metri", false}});
        QTest::newRow("land area") << with({{"min_s_zamin", "100"}, {"max_s_zamin", "200"}});
        QTest::newRow("built area maximum") << with({{"max_zirbana", "90"}});
        QTest::newRow("floor") << with({{"min_tabaghe", "0"}, {"max_tabaghe", "3"}});
        QTest::newRow("single limits") << with({{"t_tabaghe", "5"}, {"khab", "2"}, {"t_vahed_tabaghe", "4"}});
        QTest::newRow("age and height") << with({{"min_omre_bana", "5"}, {"max_ertefa", "3"}});
        QTest::newRow("dates") << with({{"year", "1400"},
                                        {"month", "1"},
                                        {"day", "1"},
                                        {"year2", "1400"},
                                        {"month2", "6"},
                                        {"day2", "15"}},
                                       {{"az_tarikh", true}, {"ta_tarikh", true}});
        // Month and day stay as defaults() set them, and the to-date fields are filled but must
        // have no effect as their box is unticked.
        QTest::newRow("from date only") << with({{"year", "1401"}}, {{"az_tarikh", true}});
        // Price and area each have the same value in both fields, the shape in which a file's
        // single values arrive.
        SearchCriteria fromFile = with({{"min_fee_kol", "1500000"},
                                        {"max_fee_kol", "1500000"},
                                        {"min_s_zamin", "150"},
                                        {"max_s_zamin", "150"}});
        // The flag switches the requests from containment and strict overlap to "value within the
        // stated range, ends included".
        fromFile.fromFile = true;
        QTest::newRow("from a file") << fromFile;
    }
    void enginesAgreeWithRowTests()
    {
        QFETCH(SearchCriteria, criteria);
        // The lists mix values on, just below and just above the bounds used in the criteria with
        // null, malformed and overlong ones, so the SQL has to take the same decision as the C++
        // code on each kind.
        const QList<QVariant> dates{"1400/01/01", "1400/06/15", "1400/06/16", QVariant(),
                                    "1400/6/1",   "bad",        "1401/01/01"};
        const QList<QVariant> prices{QVariant(), 0, 999999, 1000000, 1500000, 2000000, 2000001};
        const QList<QVariant> sizes{QVariant(), QStringLiteral("120 متر"), "",  QStringLiteral("همکف"),
                                    "100",      QStringLiteral("۲۰۰"),     "3", "99999999999999999999999"};
        // The price and date lists have 7 values, so 28 rows go through them four times; the 8
        // sizes go round three and a half times.
        for (int i = 0; i < 28; ++i) {
            // Picks a value by row and step, and the added i / size shifts the cycle by one after
            // each full round. For prices with step 3, row 1 gives index 3 (1000000), but row 8
            // gives (24 + 1) % 7 = 4 (1500000). Without the shift, columns would repeat the same
            // combinations, and steps 2, 4 and 6 would miss some of the 8 sizes.
            const auto at = [i](const QList<QVariant>& values, int step) {
                return values.at((i * step + i / values.size()) % values.size());
            };
            // Different steps make the columns vary against each other. Columns with an equal
            // step, such as zirbana and t_vahed_tabaghe, hold the same value in every row.
            addFile({{"malekin_date", at(dates, 1)},
                     {"fee_kol", at(prices, 3)},
                     {"fee_metri", at(prices, 5)},
                     {"s_zamin", at(sizes, 1)},
                     {"zirbana", at(sizes, 3)},
                     {"omre_bana", at(sizes, 5)},
                     {"tabaghe", at(sizes, 7)},
                     {"ertefa", at(sizes, 2)},
                     {"t_tabaghe", at(sizes, 4)},
                     {"khab", at(sizes, 6)},
                     {"t_vahed_tabaghe", at(sizes, 3)}});
            // The steps also produce ranges that are upside down: in row 6 the minimum price is
            // 2000001 and the maximum 2000000. The SQL must treat these as the row tests do.
            addRequest({{"motaghaziyan_date", at(dates, 1)},
                        {"min_fee_kol", at(prices, 1)},
                        {"max_fee_kol", at(prices, 2)},
                        {"min_fee_metri", at(prices, 3)},
                        {"max_fee_metri", at(prices, 4)},
                        {"min_s_zamin", at(sizes, 1)},
                        {"max_s_zamin", at(sizes, 2)},
                        {"min_zirbana", at(sizes, 3)},
                        {"max_zirbana", at(sizes, 5)},
                        {"min_omre_bana", at(sizes, 6)},
                        {"max_omre_bana", at(sizes, 7)},
                        {"tabaghe", at(sizes, 5)},
                        {"ertefa", at(sizes, 1)},
                        {"t_tabaghe", at(sizes, 2)},
                        {"khab", at(sizes, 3)},
                        {"t_vahed_tabaghe", at(sizes, 4)}});
        }
        const QList<qint64> files = idsOf(SearchList::Files, search_pish_ma(criteria));
        // The default criteria search files for sale, so the plain reading is given that deal.
        // Both lists are in ascending key order and must be equal as a whole, so an extra row
        // fails as much as a missing one.
        QCOMPARE(files, pureIds(SearchList::Files, criteria, sale));
        const QList<qint64> requests = idsOf(SearchList::Requests, search_pish_mo(criteria));
        // The same default deal means purchase on the requests' side.
        QCOMPARE(requests, pureIds(SearchList::Requests, criteria, purchase));
    }

    // The word criteria: deal pairings, type groups, states, names, the "or" pairs and villa kinds.
    void wordCriteria()
    {
        // Region "15" is there to be found by "5" as a substring.
        const qint64 sale1 = addFile(
            {{"melk_type", villa}, {"mantaghe_melk", "15"}, {"villa_type", QStringLiteral("دوبلکس")}});
        const qint64 rent1 = addFile({{"moamele_type", rent}, {"melk_type", QStringLiteral("سایر-کارخانه")}});
        const qint64 mortgage1 = addFile({{"moamele_type", mortgage}, {"arshiv", -1}});
        const qint64 land1 =
            addFile({{"melk_type", land}, {"gharardad_malekin", -1}, {"mantaghe_melk", "7"}});
        // Holds both kinds of quote, so a name that is not passed to the SQL intact either breaks
        // the statement or finds nothing.
        const qint64 quoted = addFile({{"name_malek", "a\"b'c"}});
        addFile({{"name_malek", QVariant()}}); // a null name is never found
        const qint64 preSale1 = addFile({{"moamele_type", preSale}});
        // 255 instead of the -1 used for the other flags: it must still count as set, for the
        // search in a hurry and for the one not in a hurry.
        const qint64 hurry = addFile({{"ajale", 255}});
        const qint64 request = addRequest({});
        const qint64 preBuy = addRequest({{"moamele_type", prePurchase}});
        // States no villa kind, to show below that such a request is kept whichever kind is asked
        // for.
        const qint64 noVilla = addRequest({{"melk_type", villa}});
        const qint64 villa2 = addRequest({{"melk_type", villa}, {"villa_type", QStringLiteral("شمالی")}});
        const auto files = [](const SearchCriteria& c) {
            return idsOf(SearchList::Files, search_pish_ma(c));
        };
        const auto requests = [](const SearchCriteria& c) {
            return idsOf(SearchList::Requests, search_pish_mo(c));
        };
        // The defaults leave out rent, mortgage and pre-sale by their deal, and the file with the
        // null name. The land under contract stays, so the contract state is not restricted by
        // default.
        QCOMPARE(files(defaults()), (QList<qint64>{sale1, land1, quoted, hurry}));
        // On the files' side a purchase is turned into its pair, a sale, so both sides of a deal
        // lead to the same files.
        QCOMPARE(files(with({{"moamele", purchase}})), files(defaults()));
        // The archived mortgage is in the result: without an archive state chosen, archived files
        // are searched as well.
        QCOMPARE(files(with({{"moamele", rentGroup}})), (QList<qint64>{rent1, mortgage1}));
        // The stored type is "سایر-کارخانه", so the choice of "other" has to recognise the
        // beginning of the text, not the whole of it.
        QCOMPARE(files(with({{"moamele", rentGroup}, {"melk", other}})), QList<qint64>{rent1});
        QCOMPARE(files(with({{"vaziyat_arshiv", archived}, {"moamele", mortgage}})),
                 QList<qint64>{mortgage1});
        // The land is the one file of this deal marked as under contract and is the one that drops
        // out.
        QCOMPARE(files(with({{"vaziyat_gharardad", notUnderContract}})),
                 (QList<qint64>{sale1, quoted, hurry}));
        QCOMPARE(files(with({{"moshakhasat", "a\"b'c"}})), QList<qint64>{quoted});
        QCOMPARE(files(with({{"mohlat", inHurry}})), QList<qint64>{hurry});
        QCOMPARE(files(with({{"mohlat", notInHurry}})), (QList<qint64>{sale1, land1, quoted}));
        // Region 5 finds 15 by substring and files without a region; a second value lets either pass.
        QCOMPARE(files(with({{"mantaghe_melk", "5"}, {"mantaghe_melk2", "5"}})),
                 (QList<qint64>{sale1, quoted, hurry}));
        // The villa passes through "5", the land through "7", and the two files without a region
        // pass in any case.
        QCOMPARE(files(with({{"mantaghe_melk", "5"}, {"mantaghe_melk2", "7"}})),
                 (QList<qint64>{sale1, land1, quoted, hurry}));
        // The land states no villa kind and is kept beside the matching villa; a kind that is not
        // stated does not exclude.
        QCOMPARE(files(with({{"vila_type", QStringLiteral("دوبلکس")}, {"melk", landOrVilla}})),
                 (QList<qint64>{sale1, land1}));
        // A user nobody is recorded under must give an empty result, not an ignored criterion.
        QCOMPARE(files(with({{"users", QStringLiteral("کسی که نیست")}})), QList<qint64>{});
        // Pre-sale and pre-purchase pair up as sale and purchase do.
        QCOMPARE(requests(defaults()), (QList<qint64>{request, noVilla, villa2}));
        // The choice is a pre-sale, but on the requests' side it finds the pre-purchase; the same
        // choice finds the pre-sale among the files.
        QCOMPARE(requests(with({{"moamele", preSale}})), QList<qint64>{preBuy});
        QCOMPARE(files(with({{"moamele", preSale}})), QList<qint64>{preSale1});
        QCOMPARE(requests(with({{"melk", villa}, {"vila_type", QStringLiteral("شمالی")}})),
                 (QList<qint64>{noVilla, villa2}));
    }

    void criteriaWindowDefaultsAndAdaptations()
    {
        // Two settings rows give the region list two entries, and the "any" entry at the end makes
        // the three counted below.
        db().insert(QStringLiteral("setting"),
                    {{"mantaghe", "12"}, {"villa_type", QStringLiteral("دوبلکس")}});
        db().insert(QStringLiteral("setting"), {{"mantaghe", "3"}});
        // 2024-10-16 is 1403/07/25.
        Clock::setSource([] { return QDateTime(QDate(2024, 10, 16), QTime(10, 0)); });
        // A failing check returns from the test at once. The guard puts the real clock back on
        // that path too, so later tests do not run on the fixed day.
        const auto realClock = qScopeGuard([] { Clock::setSource({}); });
        TF_jostojoo_pish_malekin* w = TF_jostojoo_pish_malekin::open();
        const SearchCriteria c = w->criteria();
        // The to-date is today, the from-date 1/1 of this year.
        const SearchCriteria expected = SearchCriteria::defaults(1403, 7, 25);
        QCOMPARE((QStringList{c.text("year2"), c.text("month2"), c.text("day2"), c.text("year")}),
                 (QStringList{"1403", "7", "25", "1403"}));
        // Comparing the whole maps shows that the window reads every control under the key that
        // defaults() uses; a control renamed on one side alone fails here.
        QCOMPARE(c.texts, expected.texts);
        QCOMPARE(c.ticks, expected.ticks);
        // No number left by an entry form or a menu: the window opens no record.
        QCOMPARE(w->windowTitle(), QStringLiteral("جستجو پیشرفته مالکین"));
        auto* region = child<QComboBox>(w, "mantaghe_melk");
        QCOMPARE(region->count(), 3);
        QCOMPARE(region->itemText(2), any);

        // "زمین" hides built area, bedrooms, floors, age and progress and shows frontage; "مهم نیست" keeps
        // it.
        auto* melk = child<QComboBox>(w, "melk");
        // Setting the index from code does not emit activated, the signal of a user's choice that
        // the window's reactions are tested through, so it is emitted by hand. A text missing from
        // the list would give index -1 and empty the choice.
        const auto choose = [](QComboBox* list, const QString& text) {
            list->setCurrentIndex(list->findText(text));
            emit list->activated(list->currentIndex());
        };
        choose(melk, land);
        // isVisibleTo asks whether the field would show if the window did, so the answer reflects
        // the field's own hiding and not whether the window is on screen.
        const auto shown = [w](const char* name) { return child<QWidget>(w, name)->isVisibleTo(w); };
        QVERIFY(!shown("min_zirbana") && !shown("khab") && !shown("t_tabaghe") && !shown("min_omre_bana"));
        QVERIFY(!shown("pishraft") && shown("min_toole_bar") && shown("min_s_zamin"));
        choose(melk, any);
        // Choosing "any" after the land keeps the land's fields instead of going back to the full
        // set.
        QVERIFY(!shown("min_zirbana") && shown("min_toole_bar"));
        // "متقاضیان" hides the owners' fields and keeps progress hidden in the apartment layout.
        choose(child<QComboBox>(w, "jos_file"), applicants);
        QVERIFY(!shown("address") && !shown("mohlat") && !shown("manba"));
        QCOMPARE(child<QLabel>(w, "Label_moshakhasat")->text(), QStringLiteral("مشخصات متقاضی"));
        choose(melk, QStringLiteral("آپارتمان"));
        // The apartment brings the bedrooms back but not the progress, because the list is still
        // set to applicants.
        QVERIFY(!shown("pishraft") && shown("khab"));
        // "رهن" shows the total pair only, relabelled; "خرید" leaves the captions.
        auto* deal = child<QComboBox>(w, "moamele");
        choose(deal, mortgage);
        QVERIFY(shown("min_fee_kol") && !shown("min_fee_metri"));
        QCOMPARE(child<QLabel>(w, "Label_min_fee_kol1")->text(), QStringLiteral("حداقل قیمت رهن"));
        choose(deal, purchase);
        // The caption from the mortgage stays after the purchase is chosen; the check pins this
        // down, so a change that resets captions will show here.
        QCOMPARE(child<QLabel>(w, "Label_min_fee_kol1")->text(), QStringLiteral("حداقل قیمت رهن"));
        // The pair copies the first choice; a hidden field still counts.
        choose(region, "3");
        QCOMPARE(child<QComboBox>(w, "mantaghe_melk2")->currentText(), QStringLiteral("3"));
        // Set without separators on purpose: the field groups the digits itself, and criteria()
        // then hands on the grouped text, separators included.
        child<QLineEdit>(w, "min_fee_kol")->setText("1500000");
        QCOMPARE(child<QLineEdit>(w, "min_fee_kol")->text(), QStringLiteral("1,500,000"));
        QCOMPARE(w->criteria().text("min_fee_kol"), QStringLiteral("1,500,000"));
        // Backspace after a "," does not step over it to the digit before.
        auto* price = child<QLineEdit>(w, "min_fee_kol");
        // Position 2 in "1,500,000" is right after the first separator, between "," and "5".
        price->setCursorPosition(2);
        QTest::keyClick(price, Qt::Key_Backspace);
        // The digits and their grouping are unchanged. Had the key reached over the separator, the
        // 1 would be gone and the price would read 500,000.
        QCOMPARE(price->text(), QStringLiteral("1,500,000"));
        choose(deal, rent);
        // The price typed before the deal was changed must still be read, whether or not its field
        // is shown for rent.
        QCOMPARE(w->criteria().text("min_fee_kol"), QStringLiteral("1,500,000"));
    }

    void escapeAsksTwiceInTheDealList()
    {
        test::MessageRecorder messages;
        TF_jostojoo_pish_malekin* w = TF_jostojoo_pish_malekin::open();
        // One answer is queued for each of the two questions expected from a single key press.
        messages.answer(QMessageBox::Cancel);
        messages.answer(QMessageBox::Cancel);
        // The key goes to the deal list, not to the window. The same key sent to the results
        // window asks once, as resultsEscapeAsksWithArabicYeh shows.
        QTest::keyClick(child<QComboBox>(w, "moamele"), Qt::Key_Escape);
        QCOMPARE(messages.texts(), (QStringList{CloseQuestion::arabic, CloseQuestion::persian}));
        // The window stays open after both cancels.
        QVERIFY(w->isVisible());
    }

    void resultsTabsAndSorting()
    {
        // Inserted in the order 300, 100, 200, so neither the ascending nor the descending price
        // order is the order of the ids, and a sort that did nothing would be noticed.
        const qint64 a = addFile({{"fee_kol", 300}});
        const qint64 b = addFile({{"fee_kol", 100}});
        const qint64 c = addFile({{"fee_kol", 200}});
        addRequest({});
        TF_jostojoo_pish_malekin* criteria = TF_jostojoo_pish_malekin::open();
        criteria->selectExact("jos_file", owners);
        // Calls the search button's handler directly; it runs the search and opens the results
        // window fetched next.
        criteria->BitBtn8Click();
        auto* results = WindowRegistry::current<TF_jostojoo_pish_natije>();
        QVERIFY(results);
        QVERIFY(results->pages()->isTabEnabled(0) && !results->pages()->isTabEnabled(1));
        QCOMPARE(child<QLabel>(results, "tedad_record_malekin")->text(), QStringLiteral("3"));
        // There is a request in the table, so the 0 shows that the applicants were not searched,
        // not that none exist.
        QCOMPARE(child<QLabel>(results, "tedad_record_motaghaziyan")->text(), QStringLiteral("0"));
        QCOMPARE(db().scalar("SELECT info FROM user_log ORDER BY id_user_log DESC LIMIT 1").toString(),
                 QStringLiteral("جستجو پیشرفته مالکین متقاضیان"));
        ResultGrid* grid = results->grid(SearchList::Files);
        // The column is looked up by name because its position depends on the grid's column list.
        const int price = grid->model()->columnOf("fee_kol");
        const auto order = [grid] {
            return QList<qint64>{grid->model()->idAt(0), grid->model()->idAt(1), grid->model()->idAt(2)};
        };
        const auto font = [grid, price](int role) {
            return grid->model()->headerData(price, Qt::Horizontal, role);
        };
        // The first click sorts upwards: 100, 200, 300, with a bold title in its normal colour.
        grid->titleClicked(price);
        QCOMPARE(order(), (QList<qint64>{b, c, a}));
        QVERIFY(font(Qt::FontRole).value<QFont>().bold() && !font(Qt::ForegroundRole).isValid());
        // A second click on the same title turns the order round and colours the title red.
        grid->titleClicked(price);
        QCOMPARE(order(), (QList<qint64>{a, c, b}));
        QCOMPARE(font(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        // The third click goes back to ascending; clicking does not lead to an unsorted state.
        grid->titleClicked(price);
        QCOMPARE(order(), (QList<qint64>{b, c, a}));
        // Only applicants: the owners' tab is off and the applicants' page in front.
        criteria->selectExact("jos_file", applicants);
        criteria->BitBtn8Click();
        // The new search replaces the earlier results window, whose deletion is deferred. After
        // this the old pointers into it, results and grid, must not be used, so the window is
        // fetched again.
        flushDeletes();
        auto* second = WindowRegistry::current<TF_jostojoo_pish_natije>();
        QVERIFY(!second->pages()->isTabEnabled(0) && second->pages()->currentIndex() == 1);
        QCOMPARE(child<QLabel>(second, "tedad_record_motaghaziyan")->text(), QStringLiteral("1"));
        // The files' print buttons exist even though their tab is disabled.
        QCOMPARE(second->printButtons(SearchList::Files).size(), 3);
    }

    void chooser()
    {
        bool contractSearch = false;
        // Replaces the real service with one that notes the call. It refers to a local variable
        // and so must not outlive this function.
        services().openContractSearch = [&contractSearch] { contractSearch = true; };
        services().openAdvancedSearch();
        auto* chooser = WindowRegistry::current<TF_jostojoo_pish>();
        QVERIFY(chooser && chooser->isVisible());
        child<QPushButton>(chooser, "BitBtn3")->click();
        QVERIFY(contractSearch && !chooser->isVisible());
        // Lets the closed chooser go before another is opened, and the pointer is then fetched
        // anew.
        flushDeletes();
        services().openAdvancedSearch();
        chooser = WindowRegistry::current<TF_jostojoo_pish>();
        child<QPushButton>(chooser, "BitBtn1")->click();
        QVERIFY(!chooser->isVisible());
        QVERIFY(WindowRegistry::current<TF_jostojoo_pish_malekin>()->isVisible());
        // Takes the hook out again, since the variable it writes to ends with this function.
        services().openContractSearch = nullptr;
    }

    // The chooser and the criteria window: a fixed border with the system menu and the minimise box only,
    // also after the property type has shown more fields.
    void fixedBorders()
    {
        services().openAdvancedSearch();
        TF_jostojoo_pish_malekin* criteria = TF_jostojoo_pish_malekin::open();
        auto* villa = child<QComboBox>(criteria, "melk");
        // As in the previous window test, changing the list from code does not count as a user's
        // choice; the signal emitted next does.
        villa->setCurrentText(QStringLiteral("ویلا"));
        emit villa->activated(villa->currentIndex());
        QVERIFY(child<QComboBox>(criteria, "vila_type")->isVisible());
        // Gives the event loop time to lay out the newly shown fields, because the sizes are
        // compared next.
        QTest::qWait(20);
        for (QWidget* w : QList<QWidget*>{WindowRegistry::current<TF_jostojoo_pish>(), criteria}) {
            QVERIFY(w && w->isVisible());
            const Qt::WindowFlags flags = w->windowFlags();
            // The message is the class name, which tells the two windows of the loop apart when
            // one fails.
            QVERIFY2(flags.testFlag(Qt::CustomizeWindowHint) &&
                         flags.testFlag(Qt::WindowMinimizeButtonHint) &&
                         !flags.testFlag(Qt::WindowMaximizeButtonHint),
                     w->metaObject()->className());
            // Equal minimum and maximum sizes are what makes the border fixed.
            QCOMPARE(w->minimumSize(), w->maximumSize());
            QCOMPARE(w->size(), w->minimumSize());
            // A fixed window that did not grow with its fields would cut them off, so it must be
            // at least as large as its layout asks for.
            QVERIFY(w->size().width() >= w->sizeHint().width() &&
                    w->size().height() >= w->sizeHint().height());
        }
    }

    // Each results window keeps its own layouts; the quick search's are its own.
    void resultsLayoutsAndReactivation()
    {
        // Archived and with a reason, as both columns have to be reset when the file is made
        // active again.
        const qint64 archivedFile = addFile({{"arshiv", -1}, {"arshiv_ellat", "x"}});
        TF_jostojoo_pish_malekin* criteria = TF_jostojoo_pish_malekin::open();
        criteria->BitBtn8Click();
        auto* results = WindowRegistry::current<TF_jostojoo_pish_natije>();
        ResultGrid* grid = results->grid(SearchList::Files);
        const int name = grid->model()->columnOf("name_malek");
        // The hidden column serves as the mark by which the next window shows that it read the
        // saved layout.
        grid->setColumnHidden(name, true);
        results->close();
        // The first window must be gone before the second search, so that the layout comes from
        // what was saved and not from a window still alive.
        flushDeletes();
        criteria->BitBtn8Click();
        results = WindowRegistry::current<TF_jostojoo_pish_natije>();
        grid = results->grid(SearchList::Files);
        QVERIFY(grid->isColumnHidden(name));
        // This button undoes the saved layout and brings the hidden column back.
        child<QPushButton>(results, "BitBtn16")->click();
        QVERIFY(!grid->isColumnHidden(name));

        // An archived file comes back on OK.
        test::MessageRecorder messages;
        // The button works on the grid's current row, so the file is made current by its id rather
        // than by an assumed position.
        grid->setCurrentIndex(grid->model()->index(grid->model()->rowOfId(archivedFile), 0));
        child<QPushButton>(results, "BitBtn8")->click();
        // Both texts are compared in order: the question before the change and the confirmation
        // after it. No answer is queued in the recorder for the question.
        QCOMPARE(messages.texts(),
                 (QStringList{QStringLiteral("این فایل قبلا آرشیو شده است، آیا مایلید دوباره فعال شود؟"),
                              QStringLiteral("فایل مورد نظر فعال شد")}));
        QVERIFY(db().scalar("SELECT arshiv FROM malekin WHERE id_malekin = ?", {archivedFile}).toInt() == 0);
        QVERIFY(
            db().scalar("SELECT arshiv_ellat FROM malekin WHERE id_malekin = ?", {archivedFile}).isNull());
    }

    void resultsEscapeAsksWithArabicYeh()
    {
        test::MessageRecorder messages;
        TF_jostojoo_pish_malekin::open()->BitBtn8Click();
        auto* results = WindowRegistry::current<TF_jostojoo_pish_natije>();
        QApplication::setActiveWindow(results);
        // Waits until the window system has made the window active before the key is sent to it.
        QVERIFY(QTest::qWaitForWindowActive(results));
        // A single answer, since here one question is expected, in contrast to the two in the deal
        // list.
        messages.answer(QMessageBox::Cancel);
        QTest::keyClick(results, Qt::Key_Escape);
        QCOMPARE(messages.texts(), QStringList{CloseQuestion::arabic});
        QVERIFY(results->isVisible());
    }

    void matchingBothWays()
    {
        const qint64 file = addFile({{"fee_kol", 1500000}, {"s_zamin", QStringLiteral("120 متر")}});
        // The file's 1,500,000 lies between the two bounds, and the missing area excludes nothing.
        const qint64 inside = addRequest({{"min_fee_kol", 1000000}, {"max_fee_kol", 2000000}});
        // Left out by price: the minimum of 1,600,000 is above the file's 1,500,000.
        addRequest({{"min_fee_kol", 1600000}});
        // Left out by area: the minimum of 130 is above the file's 120.
        addRequest({{"min_s_zamin", "130"}});
        addRequest({{"arshiv", -1}}); // archived requests never match
        services().mavared_malekin(QString::number(file));
        auto* results = WindowRegistry::current<TF_jostojoo_pish_natije>();
        QVERIFY(results);
        QCOMPARE(results->criteria().text("moamele"), purchase);
        // The unit is dropped on the way: the file's "120 متر" becomes the plain number in the
        // criteria.
        QCOMPARE(results->criteria().text("min_s_zamin"), QStringLiteral("120"));
        QCOMPARE(results->grid(SearchList::Requests)->model()->rowCount(), 1);
        QCOMPARE(results->grid(SearchList::Requests)->model()->idAt(0), inside);
        // Matching from a file uses a criteria window but leaves it hidden; from a request,
        // further down, it stays visible.
        QVERIFY(!WindowRegistry::current<TF_jostojoo_pish_malekin>()->isVisible());
        // Matching again from this results window replaces it inside its own button's click.
        ResultGrid* found = results->grid(SearchList::Requests);
        found->setCurrentIndex(found->model()->index(0, 0));
        // A QPointer becomes null when its window is deleted, which lets the test see the deletion
        // without touching the old window.
        QPointer<TF_jostojoo_pish_natije> old = results;
        // The handler of this button causes its own window to be replaced, so deletion has to wait
        // until the click has returned.
        child<QPushButton>(results, "BitBtn14")->click();
        flushDeletes();
        // From here on results points to a deleted window until it is assigned again.
        QVERIFY(!old);
        QCOMPARE(WindowRegistry::current<TF_jostojoo_pish_natije>()->criteria().text("jos_file"), owners);

        // From a request: its ranges, files of the paired deal; another kind searches "سایر".
        const qint64 other1 = addFile({{"melk_type", QStringLiteral("سایر-کارخانه")}, {"fee_kol", 5}});
        // The request's type is not one of the listed kinds. It is searched as "سایر", which finds
        // the file stored as "سایر-کارخانه" and leaves out the apartment from the start.
        const qint64 request = addRequest({{"melk_type", QStringLiteral("کارخانه")}});
        services().mavared_motaghaziyan(QString::number(request));
        flushDeletes();
        results = WindowRegistry::current<TF_jostojoo_pish_natije>();
        QCOMPARE(results->criteria().text("melk"), other);
        QCOMPARE(results->grid(SearchList::Files)->model()->rowCount(), 1);
        QCOMPARE(results->grid(SearchList::Files)->model()->idAt(0), other1);
        QVERIFY(WindowRegistry::current<TF_jostojoo_pish_malekin>()->isVisible());

        // A record gone: the not-found message and nothing searched.
        test::MessageRecorder messages;
        services().mavared_motaghaziyan(QStringLiteral("999999"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("فایل مورد نظر یافت نشد")});
        // The same pointer as before: a missing record neither opens new results nor replaces the
        // old ones.
        QCOMPARE(WindowRegistry::current<TF_jostojoo_pish_natije>(), results);
    }

    // Sizes of 19 digits on both sides of 10^18 are read as they are, by matching, by the criteria it
    // leaves and by the SQL alike: only a run above the largest 64-bit number is capped.
    void matchingReadsNineteenDigitSizes()
    {
        // The two numbers differ by 1, which a double cannot show at this size: neighbouring
        // values there are 128 apart. A size passed through a floating-point type anywhere on the
        // way would make the two files look alike.
        const QString e18 = QStringLiteral("1000000000000000000");
        const QString e18plus1 = QStringLiteral("1000000000000000001");
        const qint64 fileAtE18 = addFile({{"s_zamin", e18}});
        const qint64 fileAbove = addFile({{"s_zamin", e18plus1}});
        // Each request fits exactly one of the files: from 10^18 + 1 upwards takes the second, up
        // to 10^18 takes the first. An error of 1 in either direction changes the result.
        const qint64 fromAbove = addRequest({{"min_s_zamin", e18plus1}});
        const qint64 upToE18 = addRequest({{"max_s_zamin", e18}});
        const struct
        {
            bool fromFile;
            qint64 id;
            const char* control;
            QString criterion;
            QList<qint64> found;
        } cases[] = {
            {true, fileAtE18, "min_s_zamin", e18, {upToE18}},
            {true, fileAbove, "min_s_zamin", e18plus1, {fromAbove}},
            {false, fromAbove, "min_s_zamin", e18plus1, {fileAbove}},
            {false, upToE18, "max_s_zamin", e18, {fileAtE18}},
        };
        // Each record is matched from its own side, and the criterion's text is checked before the
        // result, so a failure shows whether the number was lost in the text or in the SQL.
        for (const auto& c : cases) {
            const QString what =
                QStringLiteral("%1 %2").arg(QLatin1String(c.fromFile ? "file" : "request")).arg(c.id);
            if (c.fromFile)
                mavared_malekin(QString::number(c.id));
            else
                mavared_motaghaziyan(QString::number(c.id));
            flushDeletes();
            auto* results = WindowRegistry::current<TF_jostojoo_pish_natije>();
            QVERIFY2(results, qPrintable(what));
            QCOMPARE(results->criteria().text(QLatin1String(c.control)), c.criterion);
            // A file is matched with requests and a request with files, so the grid to read is the
            // opposite one.
            const SearchList list = c.fromFile ? SearchList::Requests : SearchList::Files;
            QCOMPARE(idsIn(results->grid(list)), c.found);
            if (!c.fromFile) {
                // The criteria window a request leaves open holds the same text and finds the same.
                auto* criteria = WindowRegistry::current<TF_jostojoo_pish_malekin>();
                QCOMPARE(criteria->criteria().text(QLatin1String(c.control)), c.criterion);
                // Searches again from the window's own text, by the typed rule, which must read
                // the 19 digits just as matching did.
                criteria->BitBtn8Click();
                flushDeletes();
                QCOMPARE(idsIn(WindowRegistry::current<TF_jostojoo_pish_natije>()->grid(list)), c.found);
            }
            // cleanup runs after the whole function, not after each case, so the windows are
            // closed here to keep the next case from reading this one's results.
            test::closeWindows();
        }
        // The largest 64-bit number is itself; one more is capped to it.
        QCOMPARE(RowTests::storedSize(QStringLiteral("9223372036854775807 متر")),
                 std::optional<qint64>(std::numeric_limits<qint64>::max()));
        QCOMPARE(RowTests::storedSize(QStringLiteral("9223372036854775806")),
                 std::optional<qint64>(std::numeric_limits<qint64>::max() - 1));
        // The value is one above the largest 64-bit number. The leading zero makes it 20
        // characters long, so the length of the text alone says nothing about its size.
        QCOMPARE(RowTests::storedSize(QStringLiteral("09223372036854775808")),
                 std::optional<qint64>(std::numeric_limits<qint64>::max()));
        QCOMPARE(RowTests::storedSize(e18plus1), std::optional<qint64>(1000000000000000001LL));
    }

    // Matching agrees both ways: a file lists a request exactly when the request lists the file,
    // over files and requests with the values a record may leave unstated or odd.
    void matchingAgreesBothWays()
    {
        // Stays in place for every matching below, so that any message shown on the way is
        // recorded and fails the check for an empty list.
        test::MessageRecorder messages;
        // Registers two villa kinds, so the files and requests below can name a listed kind, an
        // unlisted one or none.
        for (const QString& kind : {QStringLiteral("دوبلکس"), QStringLiteral("تریپلکس")})
            db().insert(QStringLiteral("setting"), {{"villa_type", kind}});
        // Looks like the plain word for a workshop but has an invisible U+200C inside, so the two
        // are different texts.
        const QString zwnj = QStringLiteral("کار\u200cگاه");
        const QString huge = QStringLiteral("999999999999999999999");
        const qint64 area120 = addFile({{"s_zamin", "120"}, {"fee_kol", 1500000}});
        const qint64 noArea = addFile({{"s_zamin", QVariant()}});
        const qint64 wordArea = addFile({{"s_zamin", QStringLiteral("نامشخص")}});
        const qint64 hugeArea = addFile({{"s_zamin", huge}});
        const qint64 workshop = addFile({{"melk_type", QStringLiteral("کارگاه")}, {"s_zamin", "200"}});
        const qint64 store = addFile({{"melk_type", QStringLiteral("انبار")}});
        const qint64 otherKind = addFile({{"melk_type", QStringLiteral("سایر-مرغداری")}});
        const qint64 duplex = addFile({{"melk_type", villa}, {"villa_type", QStringLiteral("دوبلکس")}});
        const qint64 triplex = addFile({{"melk_type", villa}, {"villa_type", QStringLiteral("تریپلکس")}});
        addFile({{"melk_type", villa}, {"villa_type", QStringLiteral("نوساز")}}); // a kind no list holds
        addFile({{"name_malek", QVariant()}});
        addFile({{"moamele_type", mortgage}, {"zirbana", QStringLiteral("80 متر")}});
        const qint64 unlimited =
            addRequest({{"min_s_zamin", "100"}, {"max_s_zamin", QStringLiteral("نامحدود")}});
        const qint64 range = addRequest({{"min_s_zamin", "100"}, {"max_s_zamin", "150"}});
        addRequest({{"min_s_zamin", "130"}});
        addRequest({});
        const qint64 zwnjWorkshop = addRequest({{"melk_type", zwnj}});
        const qint64 spacedStore = addRequest({{"melk_type", QStringLiteral("انبار ")}});
        const qint64 plainWorkshop = addRequest({{"melk_type", QStringLiteral("کارگاه")}});
        addRequest({{"melk_type", QStringLiteral("مرغداری")}});
        const qint64 wantsDuplex =
            addRequest({{"melk_type", villa}, {"villa_type", QStringLiteral("دوبلکس")}});
        addRequest({{"melk_type", villa}});
        addRequest({{"name_motaghazi", QVariant()}});
        // The minimum is in Persian digits. The maximum is "1" followed by 21 nines, which is
        // capped at the largest number just like the huge file area, so the two compare as equal
        // and the inclusive test lets the file in.
        const qint64 persianBounds =
            addRequest({{"min_s_zamin", QStringLiteral("۱۰۰")}, {"max_s_zamin", QStringLiteral("1") + huge}});
        addRequest({{"moamele_type", mortgage}, {"min_zirbana", "50"}, {"max_zirbana", "100"}});
        addRequest({{"min_fee_kol", 1000000}, {"max_fee_kol", 2000000}});
        addRequest({{"min_fee_kol", 1600000}});

        // Runs one matching through the real windows and returns the ids as a set, since agreement
        // is about membership and not order. Closing the windows each time keeps one run from
        // reading the results of another.
        const auto matches = [](bool fromFile, qint64 id) {
            if (fromFile)
                mavared_malekin(QString::number(id));
            else
                mavared_motaghaziyan(QString::number(id));
            flushDeletes();
            const QList<qint64> found = idsIn(WindowRegistry::current<TF_jostojoo_pish_natije>()->grid(
                fromFile ? SearchList::Requests : SearchList::Files));
            test::closeWindows();
            return QSet<qint64>(found.begin(), found.end());
        };
        // All stored records take part, including those added without keeping their id.
        const QList<qint64> files = idsIn(QStringLiteral("malekin"));
        const QList<qint64> requests = idsIn(QStringLiteral("motaghaziyan"));
        QHash<qint64, QSet<qint64>> ofFile, ofRequest;
        // Each record is matched once and its result kept. All pairs can then be compared from
        // memory, which takes files plus requests matchings instead of their product.
        for (qint64 f : files)
            ofFile.insert(f, matches(true, f));
        for (qint64 r : requests)
            ofRequest.insert(r, matches(false, r));
        QCOMPARE(messages.texts(), QStringList());
        for (qint64 f : files)
            for (qint64 r : requests)
                if (ofFile.value(f).contains(r) != ofRequest.value(r).contains(f))
                    QFAIL(qPrintable(QStringLiteral("file %1 and request %2 disagree").arg(f).arg(r)));

        // A maximum without digits bounds nothing; a file stating no area excludes nothing.
        QVERIFY(ofFile.value(area120).contains(unlimited));
        // In matching, a word without digits counts as no area at all. In the typed search further
        // down the same word is read as 0 and fails the minimum of 100.
        QVERIFY(ofRequest.value(range).contains(noArea) && ofRequest.value(range).contains(wordArea));
        // A stored area longer than any number is the largest one.
        QVERIFY(ofFile.value(hugeArea).contains(persianBounds) && !ofFile.value(hugeArea).contains(range));
        // Kinds compare exactly: a ZWNJ or a trailing space makes a kind of its own.
        QCOMPARE(ofFile.value(workshop).contains(plainWorkshop), true);
        QVERIFY(!ofFile.value(workshop).contains(zwnjWorkshop) && !ofFile.value(store).contains(spacedStore));
        // The kind with the ZWNJ is on no list, so its request searches "سایر" and finds the file
        // stored with that prefix instead of the plain workshop.
        QVERIFY(ofRequest.value(zwnjWorkshop).contains(otherKind) &&
                !ofRequest.value(zwnjWorkshop).contains(workshop));
        // Both naming villa kinds, different ones: neither lists the other.
        QVERIFY(ofFile.value(duplex).contains(wantsDuplex) &&
                !ofRequest.value(wantsDuplex).contains(triplex));

        // The criteria window a request's matching leaves open searches by the typed rule afterwards.
        mavared_motaghaziyan(QString::number(range));
        flushDeletes();
        QVERIFY(idsIn(WindowRegistry::current<TF_jostojoo_pish_natije>()->grid(SearchList::Files))
                    .contains(noArea));
        // The button searches with the same bounds, 100 to 150, but as a typed search. The file
        // without an area, found a moment ago, must now be missing, so the leniency of matching
        // must not stay behind in the window.
        WindowRegistry::current<TF_jostojoo_pish_malekin>()->BitBtn8Click();
        flushDeletes();
        QVERIFY(!idsIn(WindowRegistry::current<TF_jostojoo_pish_natije>()->grid(SearchList::Files))
                     .contains(noArea));
        test::closeWindows();
        // The typed search keeps its rule: area bounds leave out files stating no area.
        const QList<qint64> typed =
            idsOf(SearchList::Files, search_pish_ma(with({{"min_s_zamin", "100"}, {"max_s_zamin", "150"}})));
        // The first has no area to meet the limits with, and the second counts as 0, below 100.
        QVERIFY(!typed.contains(noArea) && !typed.contains(wordArea));
        // and compares kinds exactly too.
        QCOMPARE(idsOf(SearchList::Requests, search_pish_mo(with({{"melk", QStringLiteral("انبار")}}))),
                 QList<qint64>{});
        QCOMPARE(idsOf(SearchList::Files, search_pish_ma(with({{"melk", QStringLiteral("کارگاه")}}))),
                 QList<qint64>{workshop});
    }

private:
    // Created in initTestCase and kept until the test object goes, so every test works on the same
    // database.
    std::unique_ptr<test::TestDatabase> m_db;
    // Holds the layout file; the directory and its contents are removed with the test object.
    QTemporaryDir m_config;
};

// Supplies main with a QApplication, which the widgets need. The class is declared in a source
// file, so its generated moc code has to be included after it.
QTEST_MAIN(TestAdvancedSearch)
#include "tst_advanced_search.moc"
