// The advanced search and matching over the generated files and requests, beside bare statements.
#include <algorithm>

#include <QSqlQuery>
#include <QSqlRecord>

#include "BenchSupport.h"
#include "data/PagedQueryModel.h"
#include "search/AdvancedSearch.h"
#include "search/SearchColumns.h"
#include "search/SearchStore.h"

using namespace vrn;
using namespace vrn::bench;

namespace {

using namespace CriteriaWords;

// The files' land areas as free text (some with a unit, some null), regions, dates over four years,
// and some files without a total price (null or 0).
void generate(TDatabase& db, const Options&)
{
    // A land area that isn't null marks the files as already prepared, so a later run doesn't
    // rewrite them. The rows must exist by now: the core area inserts them and has the lower
    // order, so its generate comes first.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM malekin WHERE s_zamin IS NOT NULL")).toInt() > 0)
        return;
    // File 7 gets the land area '87 متر' (80 + 7, with the unit because 7 divides the id), file 8
    // a plain '88' and the date 1400/09/09, file 11 a null area. The total price becomes null for
    // file 9 and 0 for file 10; file 90 gets null because the test by 9 comes first.
    db.exec(QStringLiteral(
        "UPDATE malekin SET "
        "s_zamin = IF(MOD(id_malekin, 11) = 0, NULL, IF(MOD(id_malekin, 7) = 0, "
        "CONCAT(80 + MOD(id_malekin, 400), ' متر'), CAST(80 + MOD(id_malekin, 400) AS CHAR))), "
        "mantaghe_melk = IF(MOD(id_malekin, 17) = 0, NULL, CONCAT('منطقه ', MOD(id_malekin, 22))), "
        "malekin_date = CONCAT('14', LPAD(MOD(id_malekin, 4), 2, '0'), '/', LPAD(1 + MOD(id_malekin, 12), 2, '0'), "
        "'/', LPAD(1 + MOD(id_malekin, 28), 2, '0')), "
        "fee_kol = IF(MOD(id_malekin, 9) = 0, NULL, IF(MOD(id_malekin, 10) = 0, 0, fee_kol))"));
}

// The rows a maximised grid shows at first, and the bare statement's page.
constexpr int shownRows = 30;
constexpr int pageRows = 200;

// Reads the first run of digits in a free-text size as a number: '87 متر' becomes '087' and then
// 87. The '0' in front leaves something to cast when the match is empty, and a null column stays
// null.
const QString bareSize = QStringLiteral("CAST(CONCAT('0', REGEXP_SUBSTR(%1, '[0-9]+')) AS DECIMAL(65, 0))");

struct Case
{
    const char* what;
    SearchList list;
    SearchCriteria criteria;
    QString bareWhere; // the same search written by hand
    // Bound in the order of the question marks in bareWhere, by the ids, count and page statements
    // alike.
    QVariantList bareValues;
};

QList<qint64> bareIds(TDatabase& db, const Case& c)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1")
                              .arg(QuickSearch::keyColumn(c.list), QuickSearch::table(c.list), c.bareWhere),
                          c.bareValues, TDatabase::Cursor::ForwardOnly);
    QList<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

void runCase(TDatabase& db, const Case& c)
{
    PagedQueryModel model;
    QList<PagedColumn> columns;
    for (const GridColumn& g : c.list == SearchList::Files ? SearchColumns::owners() : SearchColumns::requests())
        columns << PagedColumn{g.name, g.title};
    QuickSearch::setUp(model, c.list, columns);
    model.setPageSize(pageRows);
    // Built before the timing starts, so the program's figure covers applying the condition,
    // finding the rows and showing them, but not turning the criteria into a condition.
    const SearchCondition condition =
        c.list == SearchList::Files ? search_pish_ma(c.criteria) : search_pish_mo(c.criteria);
    const double program = measure([&] {
        AdvancedSearch::apply(model, condition);
        model.refresh();
        for (int row = 0; row < std::min(model.rowCount(), shownRows); ++row)
            model.data(model.index(row, 1));
    });
    int bareCount = 0;
    const double bare = measure([&] {
        const QString table = QuickSearch::table(c.list);
        bareCount =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, c.bareWhere), c.bareValues)
                .toInt();
        // The page size goes in through a second arg() call, which also sees the inserted
        // bareWhere, so that text must hold no percent sign followed by a digit.
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3 LIMIT %4")
                                  .arg(table, c.bareWhere, QuickSearch::keyColumn(c.list))
                                  .arg(pageRows),
                              c.bareValues, TDatabase::Cursor::ForwardOnly);
        while (q.next()) {
        }
    });
    report(c.what, program, bare);
    qInfo("    found %d (bare %d), full rows held %d", model.rowCount(), bareCount, model.cachedRowCount());
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.idAt(row);
    // Equal counts could still hide different rows, so the ids themselves are compared, in order
    // and outside both timings. A mismatch is only printed, and the next case still runs.
    if (ids != bareIds(db, c))
        qInfo("    MISMATCH: the program's ids differ from the bare statement's");
}

// Both null and 0 mean not archived or not under contract. LIKE '%%' accepts any name but drops a
// row whose name is null.
const QString activeRequest = QStringLiteral(
    "(gharardad_motaghaziyan IS NULL OR gharardad_motaghaziyan = 0) AND (arshiv IS NULL OR arshiv = 0) "
    "AND name_motaghazi LIKE '%%'");
const QString activeFile = QStringLiteral(
    "(gharardad_malekin IS NULL OR gharardad_malekin = 0) AND (arshiv IS NULL OR arshiv = 0) "
    "AND name_malek LIKE '%%'");

void run(TDatabase& db, const Options&)
{
    const SearchCriteria defaults = SearchCriteria::defaults(1403, 1, 1);
    QList<Case> cases;

    // One sale apartment against every request, as matching from the file does: one of middling values,
    // which many generated requests suit.
    QSqlQuery file = db.exec(QStringLiteral(
        "SELECT fee_kol, fee_metri, s_zamin, zirbana FROM malekin WHERE moamele_type = 'فروش' AND "
        "melk_type = 'آپارتمان' AND fee_kol > 0 AND s_zamin IS NOT NULL "
        "ORDER BY ABS(fee_kol - 505000000) DIV 1000000 + ABS(CAST(zirbana AS INT) - 154) + "
        "ABS(CAST(REGEXP_SUBSTR(s_zamin, '[0-9]+') AS INT) - 384), id_malekin LIMIT 1"));
    // The chosen file has the smallest sum of distances, with the price counted in whole millions:
    // 507,400,000 with 150 built and 380 of land gives 2 + 4 + 4 = 10. The id settles ties, so the
    // same data give the same file. Without a suitable file the case is left out.
    if (file.next()) {
        Case c{"matching: one file against the requests", SearchList::Requests, defaults, {}, {}};
        const qint64 total = file.value(0).toLongLong();
        const qint64 metre = file.value(1).toLongLong();
        const QString land = ExtractNumbers(file.value(2).toString()).first();
        const QString built = ExtractNumbers(file.value(3).toString()).first();
        c.criteria.fromFile = true;
        // The file has one price and one size, so each minimum equals its maximum, and the
        // question is which requests have a range around that point.
        for (const auto& [k, v] : QList<std::pair<QString, QString>>{
                 {"jos_file", applicants}, {"moamele", purchase}, {"melk", QStringLiteral("آپارتمان")},
                 {"vaziyat_arshiv", notArchived}, {"vaziyat_gharardad", notUnderContract},
                 {"min_fee_kol", QString::number(total)}, {"max_fee_kol", QString::number(total)},
                 {"min_fee_metri", QString::number(metre)}, {"max_fee_metri", QString::number(metre)},
                 {"min_s_zamin", land}, {"max_s_zamin", land}, {"min_zirbana", built}, {"max_zirbana", built}})
            c.criteria.texts.insert(k, v);
        c.bareWhere = QStringLiteral("moamele_type = 'خرید' AND melk_type = 'آپارتمان' AND ") + activeRequest;
        // A request's bound of null or 0 is open. For a file at 505,000,000, a request from
        // 400,000,000 with no maximum fits, while one that ends at 500,000,000 doesn't.
        for (const char* price : {"fee_kol", "fee_metri"})
            c.bareWhere += QStringLiteral(" AND (IFNULL(min_%1, 0) = 0 OR min_%1 <= ?) AND (IFNULL(max_%1, 0) = 0 "
                                          "OR max_%1 >= ?)")
                               .arg(QLatin1String(price));
        // Here only null leaves a bound open, and the stored text is compared by its number: for
        // 384 of land, a maximum of '350' rules the request out.
        for (const char* size : {"s_zamin", "zirbana"})
            c.bareWhere += QStringLiteral(" AND (min_%1 IS NULL OR %2 <= ?) AND (max_%1 IS NULL OR %3 >= ?)")
                               .arg(QLatin1String(size), bareSize.arg(QStringLiteral("min_") + QLatin1String(size)),
                                    bareSize.arg(QStringLiteral("max_") + QLatin1String(size)));
        // Each value stands twice, for the minimum and the maximum test, in the order of the two
        // loops above.
        c.bareValues = {total, total, metre, metre, land.toLongLong(), land.toLongLong(), built.toLongLong(),
                        built.toLongLong()};
        cases << c;
    }

    // One purchase request against every file, as matching from the request does.
    QSqlQuery request = db.exec(QStringLiteral(
        "SELECT min_fee_kol, max_fee_kol, min_s_zamin, max_s_zamin FROM motaghaziyan WHERE moamele_type = 'خرید' "
        "AND melk_type = 'آپارتمان' AND min_fee_kol > 0 AND max_fee_kol > 0 AND min_s_zamin IS NOT NULL AND "
        "max_s_zamin IS NOT NULL ORDER BY id_motaghaziyan LIMIT 1 OFFSET 50"));
    // OFFSET 50 takes the 51st suitable request by id; with fewer, the case is left out.
    if (request.next()) {
        Case c{"matching: one request against the files", SearchList::Files, defaults, {}, {}};
        const qint64 low = request.value(0).toLongLong();
        const qint64 high = request.value(1).toLongLong();
        const QString small = ExtractNumbers(request.value(2).toString()).first();
        const QString large = ExtractNumbers(request.value(3).toString()).first();
        for (const auto& [k, v] : QList<std::pair<QString, QString>>{
                 {"jos_file", owners}, {"moamele", sale}, {"melk", QStringLiteral("آپارتمان")},
                 {"vaziyat_arshiv", notArchived}, {"vaziyat_gharardad", notUnderContract},
                 {"min_fee_kol", QString::number(low)}, {"max_fee_kol", QString::number(high)},
                 {"min_s_zamin", small}, {"max_s_zamin", large}})
            c.criteria.texts.insert(k, v);
        // A file without a price (null or 0) stays in, but one with a null land area drops out, as
        // its comparison gives null. This arg() applies to the last literal alone, not to
        // activeFile.
        c.bareWhere = QStringLiteral("moamele_type = 'فروش' AND melk_type = 'آپارتمان' AND ") + activeFile +
                      QStringLiteral(" AND (fee_kol IS NULL OR fee_kol = 0 OR (fee_kol >= ? AND fee_kol <= ?)) AND "
                                     "%1 >= ? AND %1 <= ?")
                          .arg(bareSize.arg(QStringLiteral("s_zamin")));
        c.bareValues = {low, high, small.toLongLong(), large.toLongLong()};
        cases << c;
    }

    // An advanced search with several criteria over the files.
    {
        Case c{"advanced search: deal group, type, regions, price, area, dates", SearchList::Files, defaults, {}, {}};
        // The amounts carry thousands commas while the bare statement has 100000000, so the ids
        // agree only when the program reads such text as the plain number.
        for (const auto& [k, v] : QList<std::pair<QString, QString>>{
                 {"jos_file", owners}, {"moamele", rentGroup}, {"melk", QStringLiteral("آپارتمان")},
                 {"mantaghe_melk", QStringLiteral("منطقه 5")}, {"mantaghe_melk2", QStringLiteral("منطقه 7")},
                 {"min_fee_kol", "100,000,000"}, {"max_fee_kol", "600,000,000"}, {"min_s_zamin", "100"},
                 {"max_s_zamin", "300"}, {"year", "1401"}, {"month", "1"}, {"day", "1"}, {"year2", "1402"},
                 {"month2", "12"}, {"day2", "29"}})
            c.criteria.texts.insert(k, v);
        c.criteria.ticks.insert(QStringLiteral("az_tarikh"), true);
        c.criteria.ticks.insert(QStringLiteral("ta_tarikh"), true);
        // Goes with the bare price BETWEEN, which lets no file with a null or 0 price through.
        c.criteria.ticks.insert(QStringLiteral("bigheimat_kol"), false);
        // Dates compare correctly as text because year, month and day have fixed widths. Files
        // with a null region are kept beside regions 5 and 7; 'منطقه 15' doesn't contain 'منطقه
        // 5'.
        c.bareWhere = QStringLiteral(
                          "moamele_type IN ('رهن', 'اجاره', 'رهن و اجاره') AND melk_type = 'آپارتمان' AND "
                          "name_malek LIKE '%%' AND (mantaghe_melk LIKE '%منطقه 5%' OR mantaghe_melk LIKE "
                          "'%منطقه 7%' OR mantaghe_melk IS NULL) AND malekin_date BETWEEN '1401/01/01' AND "
                          "'1402/12/29' AND fee_kol BETWEEN 100000000 AND 600000000 AND %1 BETWEEN 100 AND 300")
                          .arg(bareSize.arg(QStringLiteral("s_zamin")));
        cases << c;
    }
    for (const Case& c : cases)
        runCase(db, c);
}

const Register area({.name = QStringLiteral("advanced search"), .generate = generate, .run = run, .order = 11});

} // namespace
