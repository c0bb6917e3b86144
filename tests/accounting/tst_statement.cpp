// The account statement: its period, sums, search, sort, edit, deletion and printed data, as a user
// meets them in the window.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QScopeGuard>
#include <QtTest>

#include "accounting/AccountHandBack.h"
#include "accounting/Books.h"
#include "accounting/BooksInvariants.h"
#include "accounting/BooksTesting.h"
#include "accounting/Hesabdari.h"
#include "accounting/PD_naghd_virayesh.h"
#include "accounting/Soorat_hesab.h"
#include "accounting/StatementStore.h"
#include "accounting/VoucherStore.h"
#include "accounting/WindowTesting.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/TokenRouter.h"
#include "common/WindowRegistry.h"
#include "data/TickedQueryModel.h"
#include "support/MessageRecorder.h"
#include "support/PdfText.h"
#include "support/ReportRecorder.h"
#include "support/TestDatabase.h"
#include "support/TickedGrids.h"
#include "support/Typing.h"

using namespace vrn;
using test::child;
using test::db;
using test::MessageRecorder;
using test::TestDatabase;
using test::totals;

namespace {

// Posts lines for a test account, works the statement window through its fields, buttons and grid,
// and compares the listed rows, the totals, the stored account sums and the printed report. The
// helper statement() opens the window, hands it an account through the waiting token and sets the
// period, but lists nothing. Rows and totals appear only when the button named "ثبت" is clicked,
// so a test clicks it before reading them. A later search narrows the rows and leaves the totals
// alone. Edits and deletions go through the window too and must show both there and in the stored
// sums.
const qint64 party = 100;
// An account that gets no lines, for the statement of zeros.
const qint64 quiet = 101;
// An account of the seeded chart, not added here. It takes the debit side of the cash posting in
// editAndDeleteRebuild.
const qint64 fund = 3;

namespace Texts {
const QString wrongAccount = QStringLiteral("نام حساب درست انتخاب نشده است!");
const QString deleted = QStringLiteral("سطر مورد نظر حذف گردید");
const QString debtor = QStringLiteral("بدهکار");
} // namespace Texts

// Holds the quote, percent sign, backslash and underscore that a search could misread. The same
// text must also reach the printed report unchanged.
const QString oddText = QStringLiteral("دیگر \"50%\\_");

// The ids are given explicitly because the tests refer to the two accounts by the constants above.
// Call it after the TestDatabase is made and before any posting.
void addAccounts()
{
    db().exec(QStringLiteral("INSERT INTO hesab (id_hesab, grooh, moin, hesab, name) VALUES "
                             "(100, 60, 1, 1, 'مستاجر'), (101, 60, 1, 2, 'موجر')"));
}

// Goes through the store, not a plain insert, so the account's stored totals move with the line.
// Lines get their ids in posting order, which the sort and print tests rely on.
void post(qint64 voucher, const QString& date, qint64 account, const QString& text, qint64 bed, qint64 bes)
{
    VoucherStore().postTyped({voucher, date, account, QStringLiteral("سند"), text, bed, bes}, false);
}

// The party's lines: four inside 1402/01/01..1402/12/29 (debit 2,500, credit 1,000), four outside.
void addLines()
{
    // The day just before the period. The amounts outside it, 7, 9, 11 and 13, are small and
    // distinct, so a line let in by mistake shows in the totals.
    post(1, QStringLiteral("1401/12/29"), party, QStringLiteral("روز قبل"), 7, 0);
    // The voucher number 1500 contains "500", which makes this line a match by number in the
    // search test.
    post(1500, QStringLiteral("1402/01/01"), party, QStringLiteral("اول سال"), 1900, 0);
    post(2, QStringLiteral("1402/02/02"), party, oddText, 100, 0);
    post(3, QStringLiteral("1402/06/15"), party, QStringLiteral("میانه"), 500, 0);
    // Here "500" is in the text only; the amount is 1,000. It is the one credit inside the period
    // and falls on its last day.
    post(4, QStringLiteral("1402/12/29"), party, QStringLiteral("آخر سال 500"), 0, 1000);
    post(5, QStringLiteral("1403/01/01"), party, QStringLiteral("روز بعد"), 0, 9);
    post(6, QStringLiteral("1401/06/15"), party, QStringLiteral("سال دیگر"), 11, 0);
    post(7, QStringLiteral("1403/06/15"), party, QStringLiteral("سال دیگر"), 13, 0);
}

// Reads a field by its object name whether it is a line edit or a label, trying the edit first.
QString text(QWidget* w, const QString& name)
{
    if (auto* e = w->findChild<QLineEdit*>(name))
        return e->text();
    return child<QLabel>(w, name)->text();
}

void click(QWidget* w, const QString& name)
{
    child<QPushButton>(w, name)->click();
}

// Takes dates as the boxes list them, without leading zeros: "1402/7/1" sets 1402, 7 and 1. A box
// that is not editable ignores a text it does not list, so "07" could leave the old month in
// place. Nothing is listed again until the button is clicked.
void setPeriod(QWidget* w, const QString& from, const QString& to)
{
    const QStringList f = from.split(QLatin1Char('/')), t = to.split(QLatin1Char('/'));
    child<QComboBox>(w, QStringLiteral("year"))->setCurrentText(f[0]);
    child<QComboBox>(w, QStringLiteral("month"))->setCurrentText(f[1]);
    child<QComboBox>(w, QStringLiteral("day"))->setCurrentText(f[2]);
    child<QComboBox>(w, QStringLiteral("year2"))->setCurrentText(t[0]);
    child<QComboBox>(w, QStringLiteral("month2"))->setCurrentText(t[1]);
    child<QComboBox>(w, QStringLiteral("day2"))->setCurrentText(t[2]);
}

// A statement window with the account handed back by the picker and the period set.
TF_Soorat_hesab* statement(qint64 account, const QString& from = QStringLiteral("1402/1/1"),
                           const QString& to = QStringLiteral("1402/12/29"))
{
    // The window must be open before the delivery below, so that there is a receiver to take it.
    // Callers keep the returned pointer and drop the one they had.
    TF_Soorat_hesab* w = TF_Soorat_hesab::open();
    TokenRouter::setWaiting(QStringLiteral("soorat_hesab"));
    const QString name =
        db().scalar(QStringLiteral("SELECT name FROM hesab WHERE id_hesab = ?"), {account}).toString();
    // The totals are handed over as zeros, so the figures a test reads afterwards can only come
    // from the lines.
    AccountHandBack::deliver({name, account, 0, 0});
    setPeriod(w, from, to);
    return w;
}

// The values of one column in list order, so comparisons check the order too.
QStringList listed(TF_Soorat_hesab* w, const QString& column)
{
    QStringList out;
    const int c = w->model()->columnOf(column);
    for (int row = 0; row < w->model()->rowCount(); ++row)
        out << w->model()->value(row, c).toString();
    return out;
}

// Debit sum, credit sum, balance and side word, in the order the expected lists use.
QStringList figures(QWidget* w)
{
    return {text(w, QStringLiteral("bed")), text(w, QStringLiteral("bes")),
            text(w, QStringLiteral("mande_hesab")), text(w, QStringLiteral("besbed"))};
}

// Setting the current index does not emit clicked, so the signal is sent by hand to stand for the
// mouse. Both are needed: the current row decides what is edited or deleted, and the click is what
// a user's choice of a row sends.
void selectRow(TF_Soorat_hesab* w, int row)
{
    auto* grid = child<QTableView>(w, QStringLiteral("DBGridEh1"));
    const QModelIndex index = w->model()->index(row, 1);
    grid->setCurrentIndex(index);
    emit grid->clicked(index);
}

} // namespace

class TestStatement : public QObject
{
    Q_OBJECT

private slots:
    // The acting user and the waiting token both outlast a test, so both are set afresh before
    // each one.
    void init()
    {
        TestDatabase::actAs(QStringLiteral("sara"));
        TokenRouter::clearWaiting();
    }
    void cleanup() { test::closeWindows(); }

    void periodTotalsAndBalance()
    {
        TestDatabase t;
        addAccounts();
        addLines();
        MessageRecorder messages;
        // 2024-10-16 is 1403/07/25.
        Clock::setSource([] { return QDateTime(QDate(2024, 10, 16), QTime(10, 0)); });
        // A failed comparison returns from the test at once; the guard puts the clock back on that
        // path as well.
        const auto realClock = qScopeGuard([] { Clock::setSource({}); });
        TF_Hesabdari::open();
        // The first opening goes through the menu, which shows that its seventh button leads to
        // this window.
        click(WindowRegistry::current<TF_Hesabdari>(), QStringLiteral("BitBtn7"));
        TF_Soorat_hesab* w = WindowRegistry::current<TF_Soorat_hesab>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("صورت حساب"));
        // The button's object name and its caption differ: tests find it as "ثبت", users read
        // "نمایش".
        QCOMPARE(child<QPushButton>(w, QStringLiteral("ثبت"))->text(), QStringLiteral("نمایش"));
        // Preset from 1/1 of this year to today (1403/07/25); no account yet.
        QStringList preset;
        for (const char* name : {"day", "month", "year", "day2", "month2", "year2"})
            preset << child<QComboBox>(w, QString::fromLatin1(name))->currentText();
        QCOMPARE(preset, (QStringList{"1", "1", "1403", "25", "7", "1403"}));
        // Without an account, the click gives one message and lists nothing.
        click(w, QStringLiteral("ثبت"));
        QCOMPARE(messages.texts(), QStringList{Texts::wrongAccount});
        QCOMPARE(w->model()->rowCount(), 0);

        // First and last day in; the day before, the day after and the same days of other years out.
        w = statement(party);
        // Drops the message about the missing account, so the next check sees only what this
        // statement causes.
        messages.clear();
        click(w, QStringLiteral("ثبت"));
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(listed(w, QStringLiteral("date")),
                 (QStringList{QStringLiteral("1402/01/01"), QStringLiteral("1402/02/02"),
                              QStringLiteral("1402/06/15"), QStringLiteral("1402/12/29")}));
        // 1,900 + 100 + 500 is 2,500 debit, less 1,000 credit leaves 1,500 on the debtor side.
        QCOMPARE(figures(w), (QStringList{QStringLiteral("2,500"), QStringLiteral("1,000"),
                                          QStringLiteral("1,500"), Texts::debtor}));
        // A filled list is not enough to enable editing; a row has to be chosen first.
        QVERIFY(!child<QPushButton>(w, QStringLiteral("BitBtn1"))->isEnabled());
        selectRow(w, 0);
        QVERIFY(child<QPushButton>(w, QStringLiteral("BitBtn1"))->isEnabled());
        QVERIFY(child<QPushButton>(w, QStringLiteral("BitBtn6"))->isEnabled());

        // An empty period: "0", "0", "0" and no word; the buttons are off again.
        setPeriod(w, QStringLiteral("1402/7/1"), QStringLiteral("1402/7/30"));
        // The previous rows and figures must be replaced, not left standing, when the new period
        // has no lines.
        click(w, QStringLiteral("ثبت"));
        QCOMPARE(w->model()->rowCount(), 0);
        QCOMPARE(figures(w),
                 (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), {}}));
        QVERIFY(!child<QPushButton>(w, QStringLiteral("BitBtn1"))->isEnabled());
        // Here the account has no lines at all, where before only the period was empty; both must
        // give the same zeros.
        w = statement(quiet);
        click(w, QStringLiteral("ثبت"));
        QCOMPARE(figures(w),
                 (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), {}}));

        // Esc closes at once, without a question.
        messages.clear();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_Escape);
        // The window is still read here, so closing it must not delete it at once.
        QVERIFY(!w->isVisible());
        QVERIFY(messages.texts().isEmpty());
        VRN_VERIFY_BOOKS();
    }

    void totalsBeyondDoublePrecision()
    {
        TestDatabase t;
        addAccounts();
        // 9,007,199,254,740,993, the first whole number that a double cannot hold.
        const qint64 big = (qint64(1) << 53) + 1;
        post(1, QStringLiteral("1402/05/05"), party, QStringLiteral("بزرگ"), big, 0);
        post(2, QStringLiteral("1402/05/06"), party, QStringLiteral("بزرگ"), big + 2, 1);
        // The sums are checked at the ledger first, so a failure here is told apart from one in
        // the window's formatting.
        const Totals sums =
            Ledger::accountSums(party, QStringLiteral("1402/01/01"), QStringLiteral("1402/12/29"));
        // big and big + 2 add up to 2 * big + 2. Whole numbers stay exact here, far below the
        // limit of qint64.
        QCOMPARE(sums.bed, 2 * big + 2);
        TF_Soorat_hesab* w = statement(party);
        click(w, QStringLiteral("ثبت"));
        QCOMPARE(text(w, QStringLiteral("bed")), QStringLiteral("18,014,398,509,481,988"));
        // The balance is the sterner check of the two. It is odd, and beyond 2^53 a double holds
        // only even numbers, so ...987 could not survive a conversion.
        QCOMPARE(text(w, QStringLiteral("mande_hesab")), QStringLiteral("18,014,398,509,481,987"));
        VRN_VERIFY_BOOKS();
    }

    void searchWithinThePeriod_data()
    {
        // The lines inside the period have different dates, so a list of dates names exactly the
        // lines found.
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("dates");
        const QString first = QStringLiteral("1402/01/01"), second = QStringLiteral("1402/02/02"),
                      third = QStringLiteral("1402/06/15"), last = QStringLiteral("1402/12/29");
        // Voucher 1500, debit 500, text "... 500"; the lines outside the period never show.
        QTest::newRow("500") << QStringLiteral("500") << QStringList{first, third, last};
        // The characters stand in this order in oddText, so the whole run must be matched as it is
        // written.
        QTest::newRow("quote, percent, backslash") << QStringLiteral("\"50%\\") << QStringList{second};
        // As a wildcard a lone percent sign would list all four lines of the period; taken
        // literally it finds one.
        QTest::newRow("percent alone") << QStringLiteral("%") << QStringList{second};
        QTest::newRow("underscore") << QStringLiteral("_") << QStringList{second};
        QTest::newRow("other year's text") << QStringLiteral("سال دیگر") << QStringList{};
        // Clearing the search brings back the period, not the account's whole history.
        QTest::newRow("empty") << QString() << QStringList{first, second, third, last};
    }

    void searchWithinThePeriod()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, dates);
        TestDatabase t;
        addAccounts();
        addLines();
        MessageRecorder messages;
        TF_Soorat_hesab* w = statement(party);
        click(w, QStringLiteral("ثبت"));
        // Setting a text the edit already holds emits no change, so "x" goes in first. Without it
        // the empty row would never run a search.
        child<QLineEdit>(w, QStringLiteral("Edit1"))->setText(QStringLiteral("x"));
        child<QLineEdit>(w, QStringLiteral("Edit1"))->setText(search);
        // Text set by the program is searched at once, with no wait; typed keys are delayed, as
        // the next test shows.
        QCOMPARE(listed(w, QStringLiteral("date")), dates);
        // The totals keep the last "نمایش".
        QCOMPARE(figures(w), (QStringList{QStringLiteral("2,500"), QStringLiteral("1,000"),
                                          QStringLiteral("1,500"), Texts::debtor}));
        QVERIFY(messages.texts().isEmpty());
    }

    // "نمایش" pressed while typed text waits for the keys to pause: the whole period stays listed.
    void showOutlastsAWaitingTypedSearch()
    {
        TestDatabase t;
        addAccounts();
        addLines();
        MessageRecorder messages;
        TF_Soorat_hesab* w = statement(party);
        click(w, QStringLiteral("ثبت"));
        QCOMPARE(w->model()->rowCount(), 4);
        // Only the line of 1402/06/15 contains this word, so the search would cut the list to one
        // row if it ran.
        test::typeKeys(child<QLineEdit>(w, QStringLiteral("Edit1")), QStringLiteral("میانه"));
        QCOMPARE(w->model()->rowCount(), 4); // the typed search waits
        click(w, QStringLiteral("ثبت"));
        // Waits three pauses, long enough for a search that the click failed to cancel to run and
        // shorten the list.
        QTest::qWait(3 * TypingSearch::pauseMs);
        QCOMPARE(w->model()->rowCount(), 4);
        QVERIFY(messages.texts().isEmpty());
    }

    void dateTitleSortCycle()
    {
        TestDatabase t;
        addAccounts();
        // The lines are posted out of date order, so the unsorted list, the ascending one and the
        // descending one all differ.
        post(1, QStringLiteral("1402/06/15"), party, QStringLiteral("ب"), 1, 0);
        post(2, QStringLiteral("1402/01/01"), party, QStringLiteral("الف"), 2, 0);
        post(3, QStringLiteral("1402/09/09"), party, QStringLiteral("ج"), 3, 0);
        TF_Soorat_hesab* w = statement(party);
        click(w, QStringLiteral("ثبت"));
        const QStringList byId = {QStringLiteral("1402/06/15"), QStringLiteral("1402/01/01"),
                                  QStringLiteral("1402/09/09")};
        QCOMPARE(listed(w, QStringLiteral("date")), byId);
        QStringList ascending = byId;
        // Months and days are padded with zeros, so sorting the texts sorts the dates.
        ascending.sort();
        QStringList descending = {ascending[2], ascending[1], ascending[0]};
        auto* header = child<QTableView>(w, QStringLiteral("DBGridEh1"))->horizontalHeader();
        const int date = w->model()->columnOf(QStringLiteral("date"));
        // The third click goes back to ascending; the cycle never returns to the unsorted list.
        const QList<QStringList> cycle = {ascending, descending, ascending};
        for (int i = 0; i < cycle.size(); ++i) {
            emit header->sectionClicked(date);
            QCOMPARE(listed(w, QStringLiteral("date")), cycle[i]);
            QVERIFY(w->model()->headerData(date, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
            // The sorted title is bold in both directions and gets a colour of its own only when
            // descending, which is the second click.
            QCOMPARE(w->model()->headerData(date, Qt::Horizontal, Qt::ForegroundRole).isValid(), i == 1);
        }
    }

    void printedData()
    {
        TestDatabase t;
        addAccounts();
        addLines();
        // The report date comes from this shared state and not from the clock; it prints without
        // added zeros, as 1403/2/5.
        appState().mydate = {QStringLiteral("1403"), QStringLiteral("2"), QStringLiteral("5")};
        // Must exist before the print button is clicked, since it is what collects the report
        // shown.
        test::ReportRecorder preview;
        TF_Soorat_hesab* w = statement(party);
        click(w, QStringLiteral("ثبت"));
        // Two ticked rows: those lines and their totals.
        test::clickRowNumber(child<QTableView>(w, QStringLiteral("DBGridEh1")), 3);
        // Ticked in reverse, row 3 before row 1, while the report is expected in list order: the
        // debit of 100 first, then the credit of 1,000.
        test::clickRowNumber(child<QTableView>(w, QStringLiteral("DBGridEh1")), 1);
        click(w, QStringLiteral("BitBtn7"));
        QCOMPARE(preview.shown.size(), 1);
        // Built again from the same ticks, so its fields can be compared with the report already
        // shown.
        StatementReport r = w->printedReport();
        // The preview shows the template filled with these memos and lines.
        const Report& shown = preview.shown.first();
        QCOMPARE(shown.object(QStringLiteral("Memo7")), r.Memo7);
        QCOMPARE(shown.object(QStringLiteral("name_soorat")), r.name_soorat);
        QCOMPARE(shown.object(QStringLiteral("besbed")), r.besbed);
        QVERIFY(shown.text().contains(oddText));
        QCOMPARE(r.Memo7, QStringLiteral("تاریخ گزارش  1403/2/5"));
        QCOMPARE(r.name_soorat, QStringLiteral("مستاجر"));
        QCOMPARE(r.lines.size(), 2);
        QCOMPARE(r.lines[0].sharhRadif, oddText);
        QCOMPARE(r.lines[0].bed, 100);
        QCOMPARE(r.lines[1].bes, 1000);
        // The totals cover the ticked lines alone: 100 against 1,000 leaves 900 on the creditor
        // side, though the window itself shows 1,500 debtor.
        QCOMPARE((QStringList{r.bed, r.bes, r.mande_hesab, r.besbed}),
                 (QStringList{QStringLiteral("100"), QStringLiteral("1,000"), QStringLiteral("900"),
                              QStringLiteral("بستانکار")}));
        // The print itself, read back from its PDF: the account, both lines' amounts and the totals.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("statement.pdf"));
        shown.writePdf(pdf);
        const QString printed = test::pdfText(pdf);
        // The name, balance and side word are looked for together, so a stray 900 elsewhere does
        // not count.
        QVERIFY2(test::hasWords(printed, r.name_soorat + QStringLiteral(" 900 ") + r.besbed),
                 qPrintable(printed));
        const QStringList words = test::words(printed);
        // Each amount must occur at least twice, once in its line and once in the totals.
        QVERIFY2(words.count(QStringLiteral("100")) >= 2 && words.count(QStringLiteral("1,000")) >= 2,
                 qPrintable(printed));
        // None ticked: every listed row in list order, the search applied.
        w->model()->clearTicks();
        // Leaves vouchers 1500, 3 and 4: debit 1,900 + 500 is 2,400, less 1,000 gives 1,400. The
        // printed totals follow the search, unlike those in the window.
        child<QLineEdit>(w, QStringLiteral("Edit1"))->setText(QStringLiteral("500"));
        r = w->printedReport();
        QCOMPARE(r.lines.size(), 3);
        QCOMPARE(r.lines[0].voucher, 1500);
        QCOMPARE((QStringList{r.bed, r.bes, r.mande_hesab, r.besbed}),
                 (QStringList{QStringLiteral("2,400"), QStringLiteral("1,000"), QStringLiteral("1,400"),
                              Texts::debtor}));
        // More lines than one read holds come back whole and in order.
        QList<qint64> ids;
        // Three ids more than one page, running through 1 to 8 again and again because only eight
        // lines exist. Every repeat must come back as a line of its own, so the count equals that
        // of the ids.
        for (int i = 0; i < StatementStore::printPage + 3; ++i)
            ids << 1 + i % 8;
        const QList<StatementLine> lines = StatementStore::lines(ids);
        QCOMPARE(lines.size(), ids.size());
        QCOMPARE(lines.last().id, ids.last());
    }

    // A description longer than its column wraps within its row. Read back from the PDF: every word and
    // number of each description is there, between its row's date and the next row's, and each row's
    // amount stands on the line of its date.
    void printedDescriptionsAreWholeOnTheirRows()
    {
        TestDatabase t;
        addAccounts();
        // What is posted for a row and looked for again in the print; the amount is kept as
        // printed, with separators.
        struct PrintedLine
        {
            QString date, text, amount;
        };
        // A short row stands between two long ones, so wrapped text that ran into its neighbour
        // would be noticed. The long texts carry numbers such as 4417 and 55120, which must
        // survive the wrapping whole.
        const QList<PrintedLine> lines = {
            {QStringLiteral("1402/03/01"),
             Books::LineText::sharh_d_chek + Books::LineText::atDate + QStringLiteral("1402/09/21") +
                 Books::LineText::atSerial + QStringLiteral("200002") + Books::LineText::colon +
                 QStringLiteral("قسط دوم اجاره واحد هفت بلوک شرقی مجتمع نگین بابت قرارداد 4417 "
                                "تحویل شده به حسابداری دفتر مرکزی"),
             QStringLiteral("25,000,000")},
            {QStringLiteral("1402/03/02"), QStringLiteral("اجاره"), QStringLiteral("1,234")},
            {QStringLiteral("1402/03/03"),
             QStringLiteral("تسویه هزینه شارژ و تعمیر آسانسور و نقاشی راه پله و لوله کشی ساختمان تا پایان "
                            "خرداد طبق فاکتور 55120 و رسید 66031"),
             QStringLiteral("98,765")},
        };
        post(1, lines[0].date, party, lines[0].text, 0, 25000000);
        post(2, lines[1].date, party, lines[1].text, 1234, 0);
        post(3, lines[2].date, party, lines[2].text, 0, 98765);
        test::ReportRecorder preview;
        TF_Soorat_hesab* w = statement(party);
        click(w, QStringLiteral("ثبت"));
        click(w, QStringLiteral("BitBtn7"));
        QCOMPARE(preview.shown.size(), 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("statement.pdf"));
        preview.shown.first().writePdf(pdf);
        // This reading keeps what stands side by side on the page in one line of text, which the
        // row checks below need.
        const QString printed = test::pdfLayoutText(pdf);
        const QStringList printedLines = printed.split(QLatin1Char('\n'));
        // Index of the first printed line that has the date as a whole word, or -1. The cheque
        // date 1402/09/21 inside the first description is no row's date, so it cannot be taken for
        // one.
        const auto lineOf = [&](const QString& date) {
            for (int i = 0; i < printedLines.size(); ++i)
                if (test::bareWords(printedLines[i]).contains(date))
                    return i;
            return -1;
        };
        for (int i = 0; i < lines.size(); ++i) {
            const int first = lineOf(lines[i].date);
            // A row's block ends where the next date stands; the last row has no next date, so its
            // block runs to the end of the text.
            const int next = i + 1 < lines.size() ? lineOf(lines[i + 1].date) : int(printedLines.size());
            // Also fails when the next date is missing, since -1 is never greater than first.
            QVERIFY2(first >= 0 && first < next, qPrintable(printed));
            QVERIFY2(test::bareWords(printedLines[first]).contains(lines[i].amount), qPrintable(printed));
            // The block's lines are joined so that a word is found on whichever wrapped line it
            // landed. The words are looked up one by one; their order is not checked.
            const QStringList row =
                test::bareWords(printedLines.mid(first, next - first).join(QLatin1Char(' ')));
            for (const QString& word : test::bareWords(lines[i].text))
                QVERIFY2(row.contains(word), qPrintable(word + QLatin1Char('\n') + printed));
        }
    }

    // Follows one account through an edit and a deletion, comparing the window with the stored
    // totals after the edit and with the fund at the end.
    void editAndDeleteRebuild()
    {
        TestDatabase t;
        addAccounts();
        MessageRecorder messages;
        post(1, QStringLiteral("1402/02/02"), party, QStringLiteral("دستی"), 2500, 0);
        TreasuryHeader h;
        h.voucher = 2;
        h.claim = false;
        h.date = QStringLiteral("1402/03/03");
        h.sharhSanad = QStringLiteral("سند");
        h.sharhRadif = QStringLiteral("نقد");
        h.partyId = party;
        // The cash posting has two sides: 1,000 credit for the party and the same debit for the
        // fund.
        VoucherStore().postCash(h, 1000);
        TF_Soorat_hesab* w = statement(party);
        click(w, QStringLiteral("ثبت"));
        QCOMPARE(figures(w), (QStringList{QStringLiteral("2,500"), QStringLiteral("1,000"),
                                          QStringLiteral("1,500"), Texts::debtor}));

        // The cash line opens its edit window without waiting; its save builds the statement again
        // with the account's figures, not the voucher's.
        selectRow(w, 1);
        click(w, QStringLiteral("BitBtn1"));
        auto* e = WindowRegistry::current<TF_PD_naghd_virayesh>();
        // The edit window must not be modal: a modal one would hold up the click, and the lines
        // below could not fill it in.
        QVERIFY(e && e->isVisible() && !e->isModal());
        child<QLineEdit>(e, QStringLiteral("mablagh_bes"))->setText(QStringLiteral("1800"));
        click(e, QStringLiteral("ثبت"));
        // The stored totals, debit before credit; the edit replaced 1,000 with 1,800 and did not
        // add to it.
        QCOMPARE(totals(party), QStringLiteral("2500|1800"));
        // 2,500 less 1,800. The window was not clicked again, so the save itself must have rebuilt
        // the statement.
        QCOMPARE(figures(w), (QStringList{QStringLiteral("2,500"), QStringLiteral("1,800"),
                                          QStringLiteral("700"), Texts::debtor}));

        // Deletion builds the statement again and says so once; with no current row nothing happens.
        messages.clear();
        selectRow(w, 0);
        click(w, QStringLiteral("BitBtn6"));
        QCOMPARE(messages.texts().count(Texts::deleted), 1);
        QCOMPARE(w->model()->rowCount(), 1);
        // With the typed line gone, only the credit of 1,800 is left, so the balance changes
        // sides.
        QCOMPARE(figures(w), (QStringList{QStringLiteral("0"), QStringLiteral("1,800"),
                                          QStringLiteral("1,800"), QStringLiteral("بستانکار")}));
        messages.clear();
        // The rebuild after the deletion left no current row, so both calls must return without a
        // message, and the remaining cash line must stay.
        w->deleteCurrent();
        w->editCurrent();
        QVERIFY(messages.texts().isEmpty());
        // The fund's side of the cash voucher followed the edit from 1,000 to 1,800, and deleting
        // the other voucher did not touch it.
        QCOMPARE(totals(fund), QStringLiteral("1800|0"));
        VRN_VERIFY_BOOKS();
    }
};

QTEST_MAIN(TestStatement)
#include "tst_statement.moc"
