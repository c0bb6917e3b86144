// The trial balance: nets stored with their audit lines level by level, the sums shown, the ticked
// groups' sums, going back, and a detail account's statement.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

#include "accounting/BooksInvariants.h"
#include "accounting/BooksTesting.h"
#include "accounting/Hesabdari.h"
#include "accounting/Jostojoo_hesab.h"
#include "accounting/Soorat_hesab.h"
#include "accounting/Tarazname.h"
#include "accounting/TrialBalance.h"
#include "accounting/TrialBalanceReport.h"
#include "accounting/VoucherStore.h"
#include "accounting/WindowTesting.h"
#include "common/AppState.h"
#include "common/WindowRegistry.h"
#include "data/TickedQueryModel.h"
#include "support/MessageRecorder.h"
#include "support/PdfText.h"
#include "support/ReportRecorder.h"
#include "support/TickedGrids.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::child;
using test::db;
using test::MessageRecorder;
using test::rows;
using test::TestDatabase;
using TrialBalance::Level;

namespace {

// Groups of the default chart: 10 (id 1), 20 (id 7), 30 (id 10), 40 (id 12).
const qint64 assets = 1, debts = 7, capital = 10, income = 12;

void post(qint64 account, qint64 bed, qint64 bes)
{
    VoucherStore().postTyped(
        {1, QStringLiteral("1402/05/05"), account, QStringLiteral("سند"), QStringLiteral("ردیف"), bed, bes},
        false);
}

// Group 10: debit 700, credit 1,000 -> credit 300 (ledger 1: debit 700, ledger 3: credit 1,000).
// Group 20: debit 2,200, credit 700 -> debit 1,500. Group 40: 500 and 500 -> 0. Group 30: no detail.
void addBooks()
{
    db().exec(QStringLiteral("INSERT INTO hesab (id_hesab, grooh, moin, hesab, name) VALUES "
                             "(100, 20, 1, 2, 'وام'), (101, 10, 1, 2, 'صندوق 2')"));
    post(3, 700, 0);
    post(6, 0, 1000);
    post(9, 2200, 0);
    post(100, 0, 700);
    post(14, 500, 500);
    // Stale stored nets that the showing replaces.
    db().exec(QStringLiteral("UPDATE hesab SET bed = 99, bes = 99 WHERE id_hesab IN (1, 2, 10)"));
}

QString stored(qint64 id)
{
    return test::totals(id);
}

int auditLines(qint64 id)
{
    const QString log =
        db().scalar(QStringLiteral("SELECT COALESCE(log, '') FROM hesab WHERE id_hesab = ?"), {id})
            .toString();
    return log.count(QLatin1Char('\n'));
}

QString text(QWidget* w, const QString& name)
{
    return child<QLabel>(w, name)->text();
}

QStringList sums(QWidget* w)
{
    return {text(w, QStringLiteral("bed_jam_kol")), text(w, QStringLiteral("bes_jam_kol"))};
}

void selectId(TF_Tarazname* w, Level level, qint64 id)
{
    QTableView* grid = w->grid(level);
    const int row = w->model(level)->rowOfId(id);
    QVERIFY(row >= 0);
    grid->setCurrentIndex(w->model(level)->index(row, 1));
}

// The report the print button gives, checked against the level shown: every row in the grid's order
// with the grid's values, and the totals of those rows as the window groups them. Gives its PDF's text.
QString checkPrint(TF_Tarazname* w, test::ReportRecorder& preview, const QString& form,
                   const QString& heading, const QStringList& totals)
{
    preview.shown.clear();
    child<QPushButton>(w, QStringLiteral("BitBtn7"))->click();
    if (preview.shown.size() != 1)
        return QStringLiteral("no preview");
    const Report& r = preview.shown.first();
    TickedQueryModel* m = w->model(w->level());
    bool same = r.form().name == form && r.rows().size() == m->rowCount();
    for (int row = 0; same && row < m->rowCount(); ++row)
        for (const char* name : {"id_hesab", "grooh", "moin", "hesab", "name", "bed", "bes"}) {
            const int column = m->columnOf(QString::fromLatin1(name));
            if (column >= 0)
                same = same && r.rows().at(row).value(QString::fromLatin1(name)).toString() ==
                                   m->value(row, column).toString();
        }
    if (!same)
        return QStringLiteral("rows differ from the grid");
    if (r.object(QStringLiteral("heading")) != heading ||
        r.object(QStringLiteral("Memo7")) != QStringLiteral("تاریخ گزارش  1403/2/5") ||
        QStringList{r.object(QStringLiteral("bed_jam_kol")), r.object(QStringLiteral("bes_jam_kol"))} !=
            totals)
        return QStringLiteral("objects differ");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tarazname.pdf"));
    r.writePdf(pdf);
    return test::pdfText(pdf);
}

} // namespace

class TestTrialBalance : public QObject
{
    Q_OBJECT

private slots:
    void init() { appState().username = QStringLiteral("sara"); }
    void cleanup() { test::closeWindows(); }

    void netOfTotals_data()
    {
        QTest::addColumn<qint64>("d");
        QTest::addColumn<qint64>("c");
        QTest::addColumn<qint64>("bed");
        QTest::addColumn<qint64>("bes");
        QTest::newRow("credit larger") << qint64(700) << qint64(1000) << qint64(0) << qint64(300);
        QTest::newRow("debit larger") << qint64(1000) << qint64(700) << qint64(300) << qint64(0);
        QTest::newRow("equal") << qint64(500) << qint64(500) << qint64(0) << qint64(0);
        QTest::newRow("none") << qint64(0) << qint64(0) << qint64(0) << qint64(0);
    }

    void netOfTotals()
    {
        QFETCH(qint64, d);
        QFETCH(qint64, c);
        QFETCH(qint64, bed);
        QFETCH(qint64, bes);
        const Totals t = netOf(d, c);
        QCOMPARE(t.bed, bed);
        QCOMPARE(t.bes, bes);
    }

    void groupsLedgersAndDetails()
    {
        TestDatabase t;
        addBooks();
        MessageRecorder messages;
        TF_Hesabdari::open();
        child<QPushButton>(WindowRegistry::current<TF_Hesabdari>(), QStringLiteral("BitBtn8"))->click();
        TF_Tarazname* w = WindowRegistry::current<TF_Tarazname>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("ترازنامه"));
        QCOMPARE(w->level(), Level::Groups);
        QVERIFY(w->grid(Level::Groups)->isVisible() && !w->grid(Level::Ledgers)->isVisible() &&
                !w->grid(Level::Details)->isVisible());
        QCOMPARE(stored(assets), QStringLiteral("0|300"));
        QCOMPARE(stored(debts), QStringLiteral("1500|0"));
        QCOMPARE(stored(capital), QStringLiteral("0|0"));
        QCOMPARE(stored(income), QStringLiteral("0|0"));
        QCOMPARE(sums(w), (QStringList{QStringLiteral("1,500"), QStringLiteral("300")}));
        QCOMPARE(w->model(Level::Groups)->rowCount(), 6);
        // One audit line per group and showing; the ledgers and details are not written.
        const QString groupLogs =
            QStringLiteral("SELECT id_hesab FROM hesab WHERE log IS NOT NULL ORDER BY 1");
        QCOMPARE(rows(groupLogs), (QStringList{"1", "7", "10", "12", "15", "17"}));
        TF_Tarazname::open();
        w = WindowRegistry::current<TF_Tarazname>();
        QCOMPARE(auditLines(assets), 2);
        QCOMPARE(auditLines(capital), 2);

        // Ticked groups: grouped as the totals are.
        QCOMPARE(text(w, QStringLiteral("bed_jam_radif")), QStringLiteral("0"));
        TickedQueryModel* groups = w->model(Level::Groups);
        auto* groupsGrid = child<QTableView>(w, QStringLiteral("DBGridEh3"));
        test::clickRowNumber(groupsGrid, groups->rowOfId(assets));
        test::clickRowNumber(groupsGrid, groups->rowOfId(debts));
        QCOMPARE(text(w, QStringLiteral("bed_jam_radif")), QStringLiteral("1,500"));
        QCOMPARE(text(w, QStringLiteral("bes_jam_radif")), QStringLiteral("300"));
        test::clickRowNumber(groupsGrid, groups->rowOfId(debts));
        QCOMPARE(text(w, QStringLiteral("bed_jam_radif")), QStringLiteral("0"));

        // Back on the groups level changes nothing.
        const QStringList before = rows(QStringLiteral("SELECT id_hesab, bed, bes, log FROM hesab"));
        child<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
        QTest::keyClick(w->grid(Level::Groups), Qt::Key_Backspace);
        QCOMPARE(w->level(), Level::Groups);
        QCOMPARE(rows(QStringLiteral("SELECT id_hesab, bed, bes, log FROM hesab")), before);
        QCOMPARE(sums(w), (QStringList{QStringLiteral("1,500"), QStringLiteral("300")}));

        // A drill writes only that group's ledgers.
        selectId(w, Level::Groups, assets);
        child<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
        QCOMPARE(w->level(), Level::Ledgers);
        QVERIFY(w->grid(Level::Ledgers)->isVisible() && !w->grid(Level::Groups)->isVisible());
        QCOMPARE(stored(2), QStringLiteral("700|0"));
        QCOMPARE(stored(4), QStringLiteral("0|0"));
        QCOMPARE(stored(5), QStringLiteral("0|1000"));
        QCOMPARE(sums(w), (QStringList{QStringLiteral("700"), QStringLiteral("1,000")}));
        QCOMPARE(rows(QStringLiteral(
                     "SELECT id_hesab FROM hesab WHERE moin <> 0 AND hesab = 0 AND log IS NOT NULL "
                     "ORDER BY 1")),
                 (QStringList{"2", "4", "5"}));
        QCOMPARE(stored(8), QStringLiteral("0|0"));

        // The details write nothing and show the gross totals.
        const QStringList atLedgers = rows(QStringLiteral("SELECT id_hesab, bed, bes, log FROM hesab"));
        selectId(w, Level::Ledgers, 2);
        emit w->grid(Level::Ledgers)->doubleClicked(w->grid(Level::Ledgers)->currentIndex());
        QCOMPARE(w->level(), Level::Details);
        QCOMPARE(w->model(Level::Details)->rowCount(), 2);
        QCOMPARE(rows(QStringLiteral("SELECT id_hesab, bed, bes, log FROM hesab")), atLedgers);
        QCOMPARE(sums(w), (QStringList{QStringLiteral("700"), QStringLiteral("0")}));

        // Back twice keeps the labels of the level left.
        QTest::keyClick(w->grid(Level::Details), Qt::Key_Backspace);
        QCOMPARE(w->level(), Level::Ledgers);
        QCOMPARE(sums(w), (QStringList{QStringLiteral("700"), QStringLiteral("0")}));
        child<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
        QCOMPARE(w->level(), Level::Details);

        // A detail opens a fresh statement for the default period, already built.
        selectId(w, Level::Details, 3);
        child<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
        auto* s = WindowRegistry::current<TF_Soorat_hesab>();
        QVERIFY(s && s->isVisible());
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("name_hesab"))->text(), QStringLiteral("صندوق 1"));
        QCOMPARE(child<QLabel>(s, QStringLiteral("id_hesab"))->text(), QStringLiteral("3"));
        QCOMPARE(child<QComboBox>(s, QStringLiteral("month"))->currentText(), QStringLiteral("1"));
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(!WindowRegistry::current<TF_Jostojoo_hesab>() ||
                !WindowRegistry::current<TF_Jostojoo_hesab>()->isVisible());
        VRN_VERIFY_BOOKS();
    }

    // The totals stand under the debit and credit columns of the level shown, their captions beside them.
    void totalsStandUnderTheAmountColumns()
    {
        TestDatabase t;
        addBooks();
        MessageRecorder messages;
        TF_Tarazname* w = TF_Tarazname::open();
        QTest::qWait(20);
        const auto span = [w](QWidget* c) {
            const int left = c->mapTo(w, QPoint(0, 0)).x();
            return std::pair{left, left + c->width()};
        };
        const auto column = [w](Level level, const QString& name) {
            QHeaderView* titles = w->grid(level)->horizontalHeader();
            const int i = w->model(level)->columnOf(name);
            const int left = titles->viewport()->mapTo(w, QPoint(titles->sectionViewportPosition(i), 0)).x();
            return std::pair{left, left + titles->sectionSize(i)};
        };
        for (Level level : {Level::Groups, Level::Ledgers}) {
            if (level == Level::Ledgers) {
                selectId(w, Level::Groups, assets);
                child<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
                QTest::qWait(20);
            }
            const auto bed = column(level, QStringLiteral("bed"));
            const auto bes = column(level, QStringLiteral("bes"));
            for (const char* name : {"bed_jam_kol", "bed_jam_radif"})
                QCOMPARE(span(child<QLabel>(w, QString::fromLatin1(name))), bed);
            for (const char* name : {"bes_jam_kol", "bes_jam_radif"})
                QCOMPARE(span(child<QLabel>(w, QString::fromLatin1(name))), bes);
            // Right to left: the caption reads first, at the right of the debit column.
            for (QLabel* caption : w->findChildren<QLabel*>()) {
                if (caption->text() != QStringLiteral("جمع کل:"))
                    continue;
                QVERIFY(span(caption).first >= bed.second);
                QVERIFY(span(caption).first - bed.second < 20);
            }
        }
    }

    // A total of fifteen digits shows whole under its column, the ticked rows' total grouped as well.
    void totalsAreShownWhole()
    {
        TestDatabase t;
        post(3, 659450793438078, 0);
        post(9, 0, 659450793438078);
        MessageRecorder messages;
        TF_Tarazname* w = TF_Tarazname::open();
        QTest::qWait(20);
        const QString whole = QStringLiteral("659,450,793,438,078");
        test::clickRowNumber(child<QTableView>(w, QStringLiteral("DBGridEh3")),
                             w->model(Level::Groups)->rowOfId(assets));
        for (const char* name : {"bed_jam_kol", "bes_jam_kol", "bed_jam_radif"}) {
            auto* label = child<QLabel>(w, QString::fromLatin1(name));
            QCOMPARE(label->text(), whole);
            QVERIFY2(label->width() >= label->sizeHint().width(),
                     qPrintable(QStringLiteral("%1: %2 of %3 pixels")
                                    .arg(QLatin1String(name))
                                    .arg(label->width())
                                    .arg(label->sizeHint().width())));
        }
        // The rows' own figures are whole too, not ended in "…".
        auto* grid = child<QTableView>(w, QStringLiteral("DBGridEh3"));
        for (const char* name : {"bed", "bes"}) {
            const int column = w->model(Level::Groups)->columnOf(QString::fromLatin1(name));
            const int needed = static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(column);
            QVERIFY2(grid->columnWidth(column) >= needed, qPrintable(QStringLiteral("%1: %2 of %3 pixels")
                                                                         .arg(QLatin1String(name))
                                                                         .arg(grid->columnWidth(column))
                                                                         .arg(needed)));
        }
    }

    // Two groups each within an amount's range whose total is not: the window says in Persian that the
    // total is beyond what the program can add, and shows no figure for it, never 0; the rows keep their
    // own amounts, the ticked rows' total and the print say the same.
    void totalsBeyondTheRangeAreTold()
    {
        TestDatabase t;
        post(3, 9000000000000000000, 0);
        post(9, 248024689620802467, 0);
        MessageRecorder messages;
        test::ReportRecorder preview;
        TF_Tarazname* w = TF_Tarazname::open();
        QTest::qWait(20);
        const QRegularExpression persian(QStringLiteral("\\p{Arabic}"));
        const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        QCOMPARE(messages.texts().size(), 1);
        const QString told = messages.texts().first();
        QVERIFY2(told.contains(persian) && !told.contains(latin), qPrintable(told));
        QCOMPARE(w->model(Level::Groups)->rowCount(), 6);
        QCOMPARE(stored(assets), QStringLiteral("9000000000000000000|0"));
        const QString beyond = text(w, QStringLiteral("bed_jam_kol"));
        QVERIFY2(beyond.contains(persian) && !beyond.contains(QRegularExpression(QStringLiteral("\\d"))),
                 qPrintable(beyond));
        QCOMPARE(text(w, QStringLiteral("bes_jam_kol")), QStringLiteral("0"));
        // The ticked rows: one is a figure, both are beyond.
        messages.clear();
        auto* groupsGrid = child<QTableView>(w, QStringLiteral("DBGridEh3"));
        test::clickRowNumber(groupsGrid, w->model(Level::Groups)->rowOfId(debts));
        QCOMPARE(text(w, QStringLiteral("bed_jam_radif")), QStringLiteral("248,024,689,620,802,467"));
        test::clickRowNumber(groupsGrid, w->model(Level::Groups)->rowOfId(assets));
        QCOMPARE(text(w, QStringLiteral("bed_jam_radif")), beyond);
        QCOMPARE(text(w, QStringLiteral("bes_jam_radif")), QStringLiteral("0"));
        // The print says what the window says.
        child<QPushButton>(w, QStringLiteral("BitBtn7"))->click();
        QCOMPARE(preview.shown.size(), 1);
        QCOMPARE(preview.shown.first().object(QStringLiteral("bed_jam_kol")), beyond);
        QCOMPARE(messages.texts(), QStringList());
    }

    // One group whose detail accounts add up beyond what an amount holds: every other group shows its
    // figures, and that group's net and the totals on its side read "بیش از حد" (never 0, never an
    // empty list), in the window, its ledgers, the ticked rows' totals and on paper.
    void aGroupBeyondTheRangeShowsTheRest()
    {
        TestDatabase t;
        addBooks();
        post(3, 6000000000000000000, 0);
        post(101, 6000000000000000000, 0);
        MessageRecorder messages;
        test::ReportRecorder preview;
        TF_Tarazname* w = TF_Tarazname::open();
        QTest::qWait(20);
        const QString beyond = QStringLiteral("بیش از حد");
        const auto shown = [&](Level level, qint64 id, const char* column) {
            TickedQueryModel* m = w->model(level);
            return m->data(m->index(m->rowOfId(id), m->columnOf(QLatin1String(column)))).toString();
        };
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(w->model(Level::Groups)->rowCount(), 6);
        QCOMPARE(shown(Level::Groups, assets, "bed"), beyond);
        QCOMPARE(shown(Level::Groups, assets, "bes"), QString());
        QCOMPARE(shown(Level::Groups, debts, "bed"), QStringLiteral("1,500"));
        QCOMPARE(stored(debts), QStringLiteral("1500|0"));
        QCOMPARE(auditLines(debts), 1);
        QCOMPARE(sums(w), (QStringList{beyond, QStringLiteral("0")}));

        // The ticked rows: the other group is a figure, with this one beyond.
        auto* groupsGrid = child<QTableView>(w, QStringLiteral("DBGridEh3"));
        test::clickRowNumber(groupsGrid, w->model(Level::Groups)->rowOfId(debts));
        QCOMPARE(text(w, QStringLiteral("bed_jam_radif")), QStringLiteral("1,500"));
        test::clickRowNumber(groupsGrid, w->model(Level::Groups)->rowOfId(assets));
        QCOMPARE(text(w, QStringLiteral("bed_jam_radif")), beyond);
        QCOMPARE(text(w, QStringLiteral("bes_jam_radif")), QStringLiteral("0"));

        // On paper as in the window.
        child<QPushButton>(w, QStringLiteral("BitBtn7"))->click();
        QCOMPARE(preview.shown.size(), 1);
        const Report& groupsPrint = preview.shown.first();
        QCOMPARE(groupsPrint.object(QStringLiteral("bed_jam_kol")), beyond);
        QCOMPARE(groupsPrint.object(QStringLiteral("bes_jam_kol")), QStringLiteral("0"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("groups.pdf"));
        groupsPrint.writePdf(pdf);
        // Line by line: the group's own row, another group's, and the totals.
        const QStringList lines = test::pdfLayoutText(pdf).split(QLatin1Char('\n'));
        const auto lineWith = [&](const QString& words) {
            for (const QString& line : lines)
                if (test::hasWords(line, words))
                    return true;
            return false;
        };
        QVERIFY2(lineWith(QStringLiteral("دارایی ها بیش از حد")) &&
                     lineWith(QStringLiteral("بدهی ها 1,500")) && lineWith(QStringLiteral("جمع بیش از حد")),
                 qPrintable(lines.join(QLatin1Char('\n'))));

        // The group's ledgers: the one beyond and the one that is not.
        selectId(w, Level::Groups, assets);
        child<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
        QCOMPARE(w->level(), Level::Ledgers);
        QCOMPARE(shown(Level::Ledgers, 2, "bed"), beyond);
        QCOMPARE(sums(w), (QStringList{beyond, QStringLiteral("1,000")}));
        QCOMPARE(w->model(Level::Ledgers)->rowCount(), 3);
        // A ledger's detail accounts keep their own figures.
        selectId(w, Level::Ledgers, 2);
        child<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
        QCOMPARE(shown(Level::Details, 101, "bed"), QStringLiteral("6,000,000,000,000,000,000"));
        QCOMPARE(sums(w), (QStringList{beyond, QStringLiteral("0")}));
    }

    // "چاپ ترازنامه" prints the level shown with its columns, rows and totals; going back prints the
    // level returned to with its own totals, whatever the totals labels still show.
    void printsTheLevelShown()
    {
        TestDatabase t;
        addBooks();
        post(3, 123456789012, 0);
        appState().mydate = {QStringLiteral("1403"), QStringLiteral("2"), QStringLiteral("5")};
        MessageRecorder messages;
        test::ReportRecorder preview;
        TF_Tarazname* w = TF_Tarazname::open();

        QString printed = checkPrint(w, preview, QStringLiteral("tarazname_grooh"), QStringLiteral("گروه ها"),
                                     {QStringLiteral("123,456,790,212"), QStringLiteral("0")});
        QVERIFY2(
            test::hasWords(printed, QStringLiteral("ترازنامه گروه ها شناسه کد گروه نام گروه مانده بدهکار "
                                                   "مانده بستانکار دارایی ها بدهی ها سرمایه اشخاص "
                                                   "123,456,788,712 1,500 123,456,790,212 جمع")),
            qPrintable(printed));

        selectId(w, Level::Groups, assets);
        child<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
        printed = checkPrint(w, preview, QStringLiteral("tarazname_moin"),
                             QStringLiteral("معین های گروه دارایی ها"),
                             {QStringLiteral("123,456,789,712"), QStringLiteral("1,000")});
        QVERIFY2(test::hasWords(printed, QStringLiteral("معین های گروه دارایی ها کد معین نام معین بدهکار "
                                                        "بستانکار موجودی نقد بانک ها اسناد دریافتنی "
                                                        "123,456,789,712 1,000")),
                 qPrintable(printed));

        selectId(w, Level::Ledgers, 2);
        child<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
        printed = checkPrint(w, preview, QStringLiteral("tarazname_tafsili"),
                             QStringLiteral("حساب های معین موجودی نقد"),
                             {QStringLiteral("123,456,789,712"), QStringLiteral("0")});
        QVERIFY2(test::hasWords(printed, QStringLiteral("کد حساب نام حساب صندوق 1 صندوق 2 123,456,789,712")),
                 qPrintable(printed));

        // Back to the groups: the labels keep the details' totals, the print has the groups' own.
        child<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
        child<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
        QCOMPARE(w->level(), Level::Groups);
        QCOMPARE(sums(w), (QStringList{QStringLiteral("123,456,789,712"), QStringLiteral("0")}));
        printed = checkPrint(w, preview, QStringLiteral("tarazname_grooh"), QStringLiteral("گروه ها"),
                             {QStringLiteral("123,456,790,212"), QStringLiteral("0")});
        QVERIFY2(test::hasWords(printed, QStringLiteral("123,456,790,212 1,500")), qPrintable(printed));
        QVERIFY(messages.texts().isEmpty());
    }

    void escapeAsks()
    {
        TestDatabase t;
        MessageRecorder messages;
        TF_Tarazname* w = TF_Tarazname::open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        messages.answer(QMessageBox::Cancel);
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("آیا از بستن پنجره مطمئن هستید؟")});
        QVERIFY(w->isVisible());
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }
};

QTEST_MAIN(TestTrialBalance)
#include "tst_trial_balance.moc"
