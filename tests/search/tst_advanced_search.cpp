// The advanced search: the row tests, the engines' SQL against them, the windows and matching.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "accounting/WindowTesting.h"
#include "common/AppState.h"
#include "common/Errors.h"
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

Q_DECLARE_METATYPE(vrn::SearchCriteria)
using test::child;
using test::db;
using test::flushDeletes;

namespace {

using namespace CriteriaWords;

SearchCriteria defaults()
{
    return SearchCriteria::defaults(1403, 2, 9);
}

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

// The ids the plain row tests keep among the rows of a deal, read narrowly.
QList<qint64> pureIds(SearchList list, const SearchCriteria& c, const QString& deal)
{
    const bool files = list == SearchList::Files;
    const QStringList columns = files ? RowTests::ownerColumns() : RowTests::applicantColumns();
    QSqlQuery q = db().exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE moamele_type = ? ORDER BY %1")
                                .arg(QuickSearch::keyColumn(list), columns.join(QLatin1Char(',')),
                                     QuickSearch::table(list)),
                            {deal});
    QList<qint64> ids;
    while (q.next()) {
        RowValues row;
        for (int i = 0; i < columns.size(); ++i)
            row.insert(columns.at(i), q.value(i + 1));
        if (files ? RowTests::ownerPasses(c, row) : RowTests::applicantPasses(c, row))
            ids << q.value(0).toLongLong();
    }
    return ids;
}

// The base row with the given columns put in or replaced.
Row merged(Row row, const Row& more)
{
    for (const auto& entry : more) {
        bool replaced = false;
        for (auto& own : row)
            if (own.first == entry.first) {
                own.second = entry.second;
                replaced = true;
            }
        if (!replaced)
            row.append(entry);
    }
    return row;
}

qint64 addFile(const Row& more)
{
    Row row{{QStringLiteral("name_malek"), QStringLiteral("مالک")},
            {QStringLiteral("moamele_type"), sale},
            {QStringLiteral("melk_type"), QStringLiteral("آپارتمان")}};
    return db().insert(QStringLiteral("malekin"), merged(row, more));
}

qint64 addRequest(const Row& more)
{
    Row row{{QStringLiteral("name_motaghazi"), QStringLiteral("متقاضی")},
            {QStringLiteral("moamele_type"), purchase},
            {QStringLiteral("melk_type"), QStringLiteral("آپارتمان")}};
    return db().insert(QStringLiteral("motaghaziyan"), merged(row, more));
}

} // namespace

class TestAdvancedSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        appState().username = QStringLiteral("admin");
        appState().mydate = {QStringLiteral("1403"), QStringLiteral("02"), QStringLiteral("09")};
        KeyboardLayout::setSwitcher([](const QString&) {});
        wireSearch();
        GridLayouts::open(m_config.filePath(QStringLiteral("config.Ini")));
    }

    void init()
    {
        for (const char* table : {"malekin", "motaghaziyan", "setting", "user_log"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }

    void cleanup() { test::closeWindows(); }

    void extractNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::newRow("unit") << QStringLiteral("120 متر") << "120";
        QTest::newRow("decimal") << "2.5" << "2";
        QTest::newRow("grouped") << "1,200" << "1";
        QTest::newRow("word") << QStringLiteral("همکف") << "0";
        QTest::newRow("Persian digits") << QStringLiteral("۱۵۰ متر") << "150";
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٨٠") << "80";
    }
    void extractNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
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
        QTest::newRow("price inside") << "fee_kol" << "500,000" << "3,000,000" << false << true;
        QTest::newRow("price minimum below") << "fee_kol" << "1,500,000" << "3,000,000" << false << false;
        QTest::newRow("price maximum only") << "fee_kol" << "" << "1,500,000" << false << false;
        QTest::newRow("price point at a bound") << "fee_kol" << "1,000,000" << "1,000,000" << false << false;
        QTest::newRow("price point inside") << "fee_kol" << "1,500,000" << "1,500,000" << false << false;
        QTest::newRow("file price inside") << "fee_kol" << "1,500,000" << "1,500,000" << true << true;
        QTest::newRow("file price at a bound") << "fee_kol" << "2,000,000" << "2,000,000" << true << true;
        QTest::newRow("file price outside") << "fee_kol" << "2,000,001" << "2,000,001" << true << false;
        QTest::newRow("area overlapping") << "s_zamin" << "150" << "300" << false << true;
        QTest::newRow("area touching") << "s_zamin" << "200" << "300" << false << false;
        QTest::newRow("area point inside") << "s_zamin" << "150" << "150" << false << true;
        QTest::newRow("area point at a bound") << "s_zamin" << "100" << "100" << false << false;
        QTest::newRow("file area at a bound") << "s_zamin" << "100" << "100" << true << true;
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
        const RowValues row{{"min_fee_kol", 1000000}, {"max_fee_kol", 2000000},
                            {"min_s_zamin", QStringLiteral("100 متر")}, {"max_s_zamin", "200"}};
        QCOMPARE(RowTests::applicantPasses(c, row), passes);
        // The SQL says the same.
        init();
        const qint64 id = addRequest({{"min_fee_kol", 1000000}, {"max_fee_kol", 2000000},
                                      {"min_s_zamin", QStringLiteral("100 متر")}, {"max_s_zamin", "200"}});
        QCOMPARE(idsOf(SearchList::Requests, search_pish_mo(c)).contains(id), passes);
    }

    // The engines keep exactly the rows the plain tests keep, on one fixture with malformed rows.
    void enginesAgreeWithRowTests_data()
    {
        QTest::addColumn<SearchCriteria>("criteria");
        QTest::newRow("defaults") << defaults();
        QTest::newRow("no price boxes")
            << with({}, {{"bigheimat_kol", false}, {"bigheimat_metri", false}});
        QTest::newRow("total price range") << with({{"min_fee_kol", "1,000,000"}, {"max_fee_kol", "2,000,000"}});
        QTest::newRow("price minimum, box off")
            << with({{"min_fee_metri", "50,000"}}, {{"bigheimat_metri", false}});
        QTest::newRow("land area") << with({{"min_s_zamin", "100"}, {"max_s_zamin", "200"}});
        QTest::newRow("built area maximum") << with({{"max_zirbana", "90"}});
        QTest::newRow("floor") << with({{"min_tabaghe", "0"}, {"max_tabaghe", "3"}});
        QTest::newRow("single limits") << with({{"t_tabaghe", "5"}, {"khab", "2"}, {"t_vahed_tabaghe", "4"}});
        QTest::newRow("age and height") << with({{"min_omre_bana", "5"}, {"max_ertefa", "3"}});
        QTest::newRow("dates")
            << with({{"year", "1400"}, {"month", "1"}, {"day", "1"}, {"year2", "1400"}, {"month2", "6"},
                     {"day2", "15"}},
                    {{"az_tarikh", true}, {"ta_tarikh", true}});
        QTest::newRow("from date only") << with({{"year", "1401"}}, {{"az_tarikh", true}});
        SearchCriteria fromFile = with({{"min_fee_kol", "1500000"}, {"max_fee_kol", "1500000"},
                                        {"min_s_zamin", "150"}, {"max_s_zamin", "150"}});
        fromFile.fromFile = true;
        QTest::newRow("from a file") << fromFile;
    }
    void enginesAgreeWithRowTests()
    {
        QFETCH(SearchCriteria, criteria);
        const QList<QVariant> dates{"1400/01/01", "1400/06/15", "1400/06/16", QVariant(), "1400/6/1", "bad", "1401/01/01"};
        const QList<QVariant> prices{QVariant(), 0, 999999, 1000000, 1500000, 2000000, 2000001};
        const QList<QVariant> sizes{QVariant(), QStringLiteral("120 متر"), "", QStringLiteral("همکف"), "100",
                                    QStringLiteral("۲۰۰"), "3", "99999999999999999999999"};
        for (int i = 0; i < 28; ++i) {
            const auto at = [i](const QList<QVariant>& values, int step) {
                return values.at((i * step + i / values.size()) % values.size());
            };
            addFile({{"malekin_date", at(dates, 1)}, {"fee_kol", at(prices, 3)}, {"fee_metri", at(prices, 5)},
                     {"s_zamin", at(sizes, 1)}, {"zirbana", at(sizes, 3)}, {"omre_bana", at(sizes, 5)},
                     {"tabaghe", at(sizes, 7)}, {"ertefa", at(sizes, 2)}, {"t_tabaghe", at(sizes, 4)},
                     {"khab", at(sizes, 6)}, {"t_vahed_tabaghe", at(sizes, 3)}});
            addRequest({{"motaghaziyan_date", at(dates, 1)}, {"min_fee_kol", at(prices, 1)},
                        {"max_fee_kol", at(prices, 2)}, {"min_fee_metri", at(prices, 3)},
                        {"max_fee_metri", at(prices, 4)}, {"min_s_zamin", at(sizes, 1)},
                        {"max_s_zamin", at(sizes, 2)}, {"min_zirbana", at(sizes, 3)}, {"max_zirbana", at(sizes, 5)},
                        {"min_omre_bana", at(sizes, 6)}, {"max_omre_bana", at(sizes, 7)}, {"tabaghe", at(sizes, 5)},
                        {"ertefa", at(sizes, 1)}, {"t_tabaghe", at(sizes, 2)}, {"khab", at(sizes, 3)},
                        {"t_vahed_tabaghe", at(sizes, 4)}});
        }
        const QList<qint64> files = idsOf(SearchList::Files, search_pish_ma(criteria));
        QCOMPARE(files, pureIds(SearchList::Files, criteria, sale));
        const QList<qint64> requests = idsOf(SearchList::Requests, search_pish_mo(criteria));
        QCOMPARE(requests, pureIds(SearchList::Requests, criteria, purchase));
    }

    // The word criteria: deal pairings, type groups, states, names, the "or" pairs and villa kinds.
    void wordCriteria()
    {
        const qint64 sale1 = addFile({{"melk_type", villa}, {"mantaghe_melk", "15"}, {"villa_type", QStringLiteral("دوبلکس")}});
        const qint64 rent1 = addFile({{"moamele_type", rent}, {"melk_type", QStringLiteral("سایر-کارخانه")}});
        const qint64 mortgage1 = addFile({{"moamele_type", mortgage}, {"arshiv", -1}});
        const qint64 land1 = addFile({{"melk_type", land}, {"gharardad_malekin", -1}, {"mantaghe_melk", "7"}});
        const qint64 quoted = addFile({{"name_malek", "a\"b'c"}});
        addFile({{"name_malek", QVariant()}}); // a null name is never found
        const qint64 preSale1 = addFile({{"moamele_type", preSale}});
        const qint64 hurry = addFile({{"ajale", 255}});
        const qint64 request = addRequest({});
        const qint64 preBuy = addRequest({{"moamele_type", prePurchase}});
        const qint64 noVilla = addRequest({{"melk_type", villa}});
        const qint64 villa2 = addRequest({{"melk_type", villa}, {"villa_type", QStringLiteral("شمالی")}});
        const auto files = [](const SearchCriteria& c) { return idsOf(SearchList::Files, search_pish_ma(c)); };
        const auto requests = [](const SearchCriteria& c) { return idsOf(SearchList::Requests, search_pish_mo(c)); };
        QCOMPARE(files(defaults()), (QList<qint64>{sale1, land1, quoted, hurry}));
        QCOMPARE(files(with({{"moamele", purchase}})), files(defaults()));
        QCOMPARE(files(with({{"moamele", rentGroup}})), (QList<qint64>{rent1, mortgage1}));
        QCOMPARE(files(with({{"moamele", rentGroup}, {"melk", other}})), QList<qint64>{rent1});
        QCOMPARE(files(with({{"vaziyat_arshiv", archived}, {"moamele", mortgage}})), QList<qint64>{mortgage1});
        QCOMPARE(files(with({{"vaziyat_gharardad", notUnderContract}})), (QList<qint64>{sale1, quoted, hurry}));
        QCOMPARE(files(with({{"moshakhasat", "a\"b'c"}})), QList<qint64>{quoted});
        QCOMPARE(files(with({{"mohlat", inHurry}})), QList<qint64>{hurry});
        QCOMPARE(files(with({{"mohlat", notInHurry}})), (QList<qint64>{sale1, land1, quoted}));
        // Region 5 finds 15 by substring and files without a region; a second value lets either pass.
        QCOMPARE(files(with({{"mantaghe_melk", "5"}, {"mantaghe_melk2", "5"}})),
                 (QList<qint64>{sale1, quoted, hurry}));
        QCOMPARE(files(with({{"mantaghe_melk", "5"}, {"mantaghe_melk2", "7"}})),
                 (QList<qint64>{sale1, land1, quoted, hurry}));
        QCOMPARE(files(with({{"vila_type", QStringLiteral("دوبلکس")}, {"melk", landOrVilla}})),
                 (QList<qint64>{sale1, land1}));
        QCOMPARE(files(with({{"users", QStringLiteral("کسی که نیست")}})), QList<qint64>{});
        // Pre-sale and pre-purchase pair up as sale and purchase do.
        QCOMPARE(requests(defaults()), (QList<qint64>{request, noVilla, villa2}));
        QCOMPARE(requests(with({{"moamele", preSale}})), QList<qint64>{preBuy});
        QCOMPARE(files(with({{"moamele", preSale}})), QList<qint64>{preSale1});
        QCOMPARE(requests(with({{"melk", villa}, {"vila_type", QStringLiteral("شمالی")}})),
                 (QList<qint64>{noVilla, villa2}));
    }

    void criteriaWindowDefaultsAndAdaptations()
    {
        db().insert(QStringLiteral("setting"), {{"mantaghe", "12"}, {"villa_type", QStringLiteral("دوبلکس")}});
        db().insert(QStringLiteral("setting"), {{"mantaghe", "3"}});
        appState().captionForm = QStringLiteral(" 17");
        TF_jostojoo_pish_malekin* w = TF_jostojoo_pish_malekin::open();
        const SearchCriteria c = w->criteria();
        // The to-date is today, the from-date 1/1 of this year.
        const SearchCriteria expected = SearchCriteria::defaults(c.text("year2").toInt(), c.text("month2").toInt(),
                                                                 c.text("day2").toInt());
        QCOMPARE(c.texts, expected.texts);
        QCOMPARE(c.ticks, expected.ticks);
        QCOMPARE(w->windowTitle(), QStringLiteral("جستجو پیشرفته مالکین 17"));
        auto* region = child<QComboBox>(w, "mantaghe_melk");
        QCOMPARE(region->count(), 3);
        QCOMPARE(region->itemText(2), any);

        // "زمین" hides built area, bedrooms, floors, age and progress and shows frontage; "مهم نیست" keeps it.
        auto* melk = child<QComboBox>(w, "melk");
        const auto choose = [](QComboBox* list, const QString& text) {
            list->setCurrentIndex(list->findText(text));
            emit list->activated(list->currentIndex());
        };
        choose(melk, land);
        const auto shown = [w](const char* name) { return child<QWidget>(w, name)->isVisibleTo(w); };
        QVERIFY(!shown("min_zirbana") && !shown("khab") && !shown("t_tabaghe") && !shown("min_omre_bana"));
        QVERIFY(!shown("pishraft") && shown("min_toole_bar") && shown("min_s_zamin"));
        choose(melk, any);
        QVERIFY(!shown("min_zirbana") && shown("min_toole_bar"));
        // "متقاضیان" hides the owners' fields and keeps progress hidden in the apartment layout.
        choose(child<QComboBox>(w, "jos_file"), applicants);
        QVERIFY(!shown("address") && !shown("mohlat") && !shown("manba"));
        QCOMPARE(child<QLabel>(w, "Label_moshakhasat")->text(), QStringLiteral("مشخصات متقاضی"));
        choose(melk, QStringLiteral("آپارتمان"));
        QVERIFY(!shown("pishraft") && shown("khab"));
        // "رهن" shows the total pair only, relabelled; "خرید" leaves the captions.
        auto* deal = child<QComboBox>(w, "moamele");
        choose(deal, mortgage);
        QVERIFY(shown("min_fee_kol") && !shown("min_fee_metri"));
        QCOMPARE(child<QLabel>(w, "Label_min_fee_kol1")->text(), QStringLiteral("حداقل قیمت رهن"));
        choose(deal, purchase);
        QCOMPARE(child<QLabel>(w, "Label_min_fee_kol1")->text(), QStringLiteral("حداقل قیمت رهن"));
        // The pair copies the first choice; a hidden field still counts.
        choose(region, "3");
        QCOMPARE(child<QComboBox>(w, "mantaghe_melk2")->currentText(), QStringLiteral("3"));
        child<QLineEdit>(w, "min_fee_kol")->setText("1500000");
        QCOMPARE(child<QLineEdit>(w, "min_fee_kol")->text(), QStringLiteral("1,500,000"));
        QCOMPARE(w->criteria().text("min_fee_kol"), QStringLiteral("1,500,000"));
        // Backspace after a "," does not step over it to the digit before.
        auto* price = child<QLineEdit>(w, "min_fee_kol");
        price->setCursorPosition(2);
        QTest::keyClick(price, Qt::Key_Backspace);
        QCOMPARE(price->text(), QStringLiteral("1,500,000"));
        choose(deal, rent);
        QCOMPARE(w->criteria().text("min_fee_kol"), QStringLiteral("1,500,000"));
    }

    void escapeAsksTwiceInTheDealList()
    {
        test::MessageRecorder messages;
        TF_jostojoo_pish_malekin* w = TF_jostojoo_pish_malekin::open();
        messages.answer(QMessageBox::Cancel);
        messages.answer(QMessageBox::Cancel);
        QTest::keyClick(child<QComboBox>(w, "moamele"), Qt::Key_Escape);
        QCOMPARE(messages.texts(), (QStringList{CloseQuestion::arabic, CloseQuestion::persian}));
        QVERIFY(w->isVisible());
    }

    void resultsTabsAndSorting()
    {
        const qint64 a = addFile({{"fee_kol", 300}});
        const qint64 b = addFile({{"fee_kol", 100}});
        const qint64 c = addFile({{"fee_kol", 200}});
        addRequest({});
        TF_jostojoo_pish_malekin* criteria = TF_jostojoo_pish_malekin::open();
        criteria->selectExact("jos_file", owners);
        criteria->BitBtn8Click();
        auto* results = WindowRegistry::current<TF_jostojoo_pish_natije>();
        QVERIFY(results);
        QVERIFY(results->pages()->isTabEnabled(0) && !results->pages()->isTabEnabled(1));
        QCOMPARE(child<QLabel>(results, "tedad_record_malekin")->text(), QStringLiteral("3"));
        QCOMPARE(child<QLabel>(results, "tedad_record_motaghaziyan")->text(), QStringLiteral("0"));
        QCOMPARE(db().scalar("SELECT info FROM user_log ORDER BY id_user_log DESC LIMIT 1").toString(),
                 QStringLiteral("جستجو پیشرفته مالکین متقاضیان"));
        ResultGrid* grid = results->grid(SearchList::Files);
        const int price = grid->model()->columnOf("fee_kol");
        const auto order = [grid] {
            return QList<qint64>{grid->model()->idAt(0), grid->model()->idAt(1), grid->model()->idAt(2)};
        };
        const auto font = [grid, price](int role) { return grid->model()->headerData(price, Qt::Horizontal, role); };
        grid->titleClicked(price);
        QCOMPARE(order(), (QList<qint64>{b, c, a}));
        QVERIFY(font(Qt::FontRole).value<QFont>().bold() && !font(Qt::ForegroundRole).isValid());
        grid->titleClicked(price);
        QCOMPARE(order(), (QList<qint64>{a, c, b}));
        QCOMPARE(font(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        grid->titleClicked(price);
        QCOMPARE(order(), (QList<qint64>{b, c, a}));
        // Only applicants: the owners' tab is off and the applicants' page in front.
        criteria->selectExact("jos_file", applicants);
        criteria->BitBtn8Click();
        flushDeletes();
        auto* second = WindowRegistry::current<TF_jostojoo_pish_natije>();
        QVERIFY(!second->pages()->isTabEnabled(0) && second->pages()->currentIndex() == 1);
        QCOMPARE(child<QLabel>(second, "tedad_record_motaghaziyan")->text(), QStringLiteral("1"));
        QCOMPARE(second->printButtons(SearchList::Files).size(), 3);
    }

    void chooser()
    {
        bool contractSearch = false;
        services().openContractSearch = [&contractSearch] { contractSearch = true; };
        services().openAdvancedSearch();
        auto* chooser = WindowRegistry::current<TF_jostojoo_pish>();
        QVERIFY(chooser && chooser->isVisible());
        child<QPushButton>(chooser, "BitBtn3")->click();
        QVERIFY(contractSearch && !chooser->isVisible());
        flushDeletes();
        services().openAdvancedSearch();
        chooser = WindowRegistry::current<TF_jostojoo_pish>();
        child<QPushButton>(chooser, "BitBtn1")->click();
        QVERIFY(!chooser->isVisible());
        QVERIFY(WindowRegistry::current<TF_jostojoo_pish_malekin>()->isVisible());
        services().openContractSearch = nullptr;
    }

    // The chooser and the criteria window: a fixed border with the system menu and the minimise box only,
    // also after the property type has shown more fields.
    void fixedBorders()
    {
        services().openAdvancedSearch();
        TF_jostojoo_pish_malekin* criteria = TF_jostojoo_pish_malekin::open();
        auto* villa = child<QComboBox>(criteria, "melk");
        villa->setCurrentText(QStringLiteral("ویلا"));
        emit villa->activated(villa->currentIndex());
        QVERIFY(child<QComboBox>(criteria, "vila_type")->isVisible());
        QTest::qWait(20);
        for (QWidget* w : QList<QWidget*>{WindowRegistry::current<TF_jostojoo_pish>(), criteria}) {
            QVERIFY(w && w->isVisible());
            const Qt::WindowFlags flags = w->windowFlags();
            QVERIFY2(flags.testFlag(Qt::CustomizeWindowHint) &&
                         flags.testFlag(Qt::WindowMinimizeButtonHint) &&
                         !flags.testFlag(Qt::WindowMaximizeButtonHint),
                     w->metaObject()->className());
            QCOMPARE(w->minimumSize(), w->maximumSize());
            QCOMPARE(w->size(), w->minimumSize());
            QVERIFY(w->size().width() >= w->sizeHint().width() &&
                    w->size().height() >= w->sizeHint().height());
        }
    }

    // Each results window keeps its own layouts; the quick search's are its own.
    void resultsLayoutsAndReactivation()
    {
        const qint64 archivedFile = addFile({{"arshiv", -1}, {"arshiv_ellat", "x"}});
        TF_jostojoo_pish_malekin* criteria = TF_jostojoo_pish_malekin::open();
        criteria->BitBtn8Click();
        auto* results = WindowRegistry::current<TF_jostojoo_pish_natije>();
        ResultGrid* grid = results->grid(SearchList::Files);
        const int name = grid->model()->columnOf("name_malek");
        grid->setColumnHidden(name, true);
        results->close();
        flushDeletes();
        criteria->BitBtn8Click();
        results = WindowRegistry::current<TF_jostojoo_pish_natije>();
        grid = results->grid(SearchList::Files);
        QVERIFY(grid->isColumnHidden(name));
        child<QPushButton>(results, "BitBtn16")->click();
        QVERIFY(!grid->isColumnHidden(name));

        // An archived file comes back on OK.
        test::MessageRecorder messages;
        grid->setCurrentIndex(grid->model()->index(grid->model()->rowOfId(archivedFile), 0));
        child<QPushButton>(results, "BitBtn8")->click();
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("این فایل قبلا آرشیو شده است، آیا مایلید دوباره فعال شود؟"),
                                                QStringLiteral("فایل مورد نظر فعال شد")}));
        QVERIFY(db().scalar("SELECT arshiv FROM malekin WHERE id_malekin = ?", {archivedFile}).toInt() == 0);
        QVERIFY(db().scalar("SELECT arshiv_ellat FROM malekin WHERE id_malekin = ?", {archivedFile}).isNull());
    }

    void resultsEscapeAsksWithArabicYeh()
    {
        test::MessageRecorder messages;
        TF_jostojoo_pish_malekin::open()->BitBtn8Click();
        auto* results = WindowRegistry::current<TF_jostojoo_pish_natije>();
        QApplication::setActiveWindow(results);
        QVERIFY(QTest::qWaitForWindowActive(results));
        messages.answer(QMessageBox::Cancel);
        QTest::keyClick(results, Qt::Key_Escape);
        QCOMPARE(messages.texts(), QStringList{CloseQuestion::arabic});
        QVERIFY(results->isVisible());
    }

    void matchingBothWays()
    {
        const qint64 file = addFile({{"fee_kol", 1500000}, {"s_zamin", QStringLiteral("120 متر")}});
        const qint64 inside = addRequest({{"min_fee_kol", 1000000}, {"max_fee_kol", 2000000}});
        addRequest({{"min_fee_kol", 1600000}});
        addRequest({{"min_s_zamin", "130"}});
        addRequest({{"arshiv", -1}}); // archived requests never match
        services().mavared_malekin(QString::number(file));
        auto* results = WindowRegistry::current<TF_jostojoo_pish_natije>();
        QVERIFY(results);
        QCOMPARE(results->criteria().text("moamele"), purchase);
        QCOMPARE(results->criteria().text("min_s_zamin"), QStringLiteral("120"));
        QCOMPARE(results->grid(SearchList::Requests)->model()->rowCount(), 1);
        QCOMPARE(results->grid(SearchList::Requests)->model()->idAt(0), inside);
        QVERIFY(!WindowRegistry::current<TF_jostojoo_pish_malekin>()->isVisible());
        // Matching again from this results window replaces it inside its own button's click.
        ResultGrid* found = results->grid(SearchList::Requests);
        found->setCurrentIndex(found->model()->index(0, 0));
        QPointer<TF_jostojoo_pish_natije> old = results;
        child<QPushButton>(results, "BitBtn14")->click();
        flushDeletes();
        QVERIFY(!old);
        QCOMPARE(WindowRegistry::current<TF_jostojoo_pish_natije>()->criteria().text("jos_file"), owners);

        // From a request: its ranges, files of the paired deal; another kind searches "سایر".
        const qint64 other1 = addFile({{"melk_type", QStringLiteral("سایر-کارخانه")}, {"fee_kol", 5}});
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
        QCOMPARE(WindowRegistry::current<TF_jostojoo_pish_natije>(), results);
    }

private:
    std::unique_ptr<test::TestDatabase> m_db;
    QTemporaryDir m_config;
};

QTEST_MAIN(TestAdvancedSearch)
#include "tst_advanced_search.moc"
