// The vouchers, receipts and payments windows with their line, edit, deletion and search windows, as a
// user meets them: controls filled, buttons pressed, rows and totals read, messages shown.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "accounting/AccountHandBack.h"
#include "accounting/Asnad.h"
#include "accounting/Asnad_virayesh.h"
#include "accounting/Books.h"
#include "accounting/BooksTesting.h"
#include "accounting/BooksInvariants.h"
#include "accounting/Daryaft.h"
#include "accounting/Hesabdari.h"
#include "accounting/Jostojoo_asnad.h"
#include "accounting/Jostojoo_hesab.h"
#include "accounting/PD_bank.h"
#include "accounting/PD_bank_virayesh.h"
#include "accounting/PD_naghd.h"
#include "accounting/PD_naghd_virayesh.h"
#include "accounting/Pardakht.h"
#include "accounting/VoucherStore.h"
#include "accounting/VoucherWindow.h"
#include "accounting/WindowTesting.h"
#include "common/AppState.h"
#include "common/Errors.h"
#include "common/TokenRouter.h"
#include "common/WindowRegistry.h"
#include "data/PagedQueryModel.h"
#include "support/MessageRecorder.h"
#include "support/SecondWorkstation.h"
#include "support/TestDatabase.h"
#include "support/TickedGrids.h"
#include "support/Typing.h"

using namespace vrn;
using test::child;
using test::db;
using test::flushDeletes;
using test::hand;
using test::lineCount;
using test::MessageRecorder;
using test::rows;
using test::SecondWorkstation;
using test::TestDatabase;
using test::totals;
using test::whenShown;

namespace {

// These ids match the rows addAccounts inserts, so the literals there and these constants must
// change together. The fund is the exception: addAccounts does not create account 3, and the tests
// count on finding it in a fresh test database.
const qint64 party = 57;
const qint64 other = 59;
const qint64 bank = 58;
const qint64 fund = 3;

namespace Texts {
// The recorder's texts are compared with these strings in full, so a changed word in a window's
// message has to be changed here too. noAmounts belongs to the vouchers window, which has a debit
// and a credit field; noAmount belongs to the cash and bank windows with their single amount.
const QString noSharhSanad = QStringLiteral("شرح سند وارد نشده است!");
const QString noSharhRadif = QStringLiteral("شرح ردیف وارد نشده است!");
const QString wrongAccount = QStringLiteral("نام حساب درست انتخاب نشده است!");
const QString noAmounts = QStringLiteral("مبلغ بدهکاری، بستانکاری وارد نشده است!");
const QString noAmount = QStringLiteral("مبلغ وارد نشده است!");
const QString edited = QStringLiteral("اطلاعات مورد نظر ویرایش گردید!");
const QString deleted = QStringLiteral("سطر مورد نظر حذف گردید");
} // namespace Texts

// Needs a live TestDatabase, so it is called after one is constructed. Both totals start at 0,
// which lets a test state an account's expected totals as nothing more than the sum of what it
// posted.
void addAccounts()
{
    db().exec(QStringLiteral("INSERT INTO hesab (id_hesab, grooh, moin, hesab, name, bed, bes) VALUES "
                             "(57, 60, 1, 1, 'مستاجر', 0, 0), (59, 60, 1, 2, 'موجر', 0, 0), "
                             "(58, 10, 2, 1, 'بانک ملت', 0, 0)"));
}

// Tries a label, then a line edit, then a memo, because the same name can be a different kind of
// control in another window: mablagh_bed is an edit field while bed is a total. If a window held
// both a label and an edit under one name, the label would win.
QString text(QWidget* w, const QString& name)
{
    if (auto* l = w->findChild<QLabel*>(name))
        return l->text();
    if (auto* e = w->findChild<QLineEdit*>(name))
        return e->text();
    return child<QPlainTextEdit>(w, name)->toPlainText();
}

void setMemo(QWidget* w, const QString& name, const QString& value)
{
    child<QPlainTextEdit>(w, name)->setPlainText(value);
}

// setText emits textChanged but not textEdited, and emits nothing when the text is already the
// same. A test that needs the window to react must therefore set a different text; keystrokes that
// have to arrive one by one go through test::typeKeys instead.
void setEdit(QWidget* w, const QString& name, const QString& value)
{
    child<QLineEdit>(w, name)->setText(value);
}

// The click runs the button's handler before it returns. When the handler opens a modal window,
// this call does not come back until that window is closed, so whatever should happen inside it
// must be arranged with whenShown first. A disabled button ignores the click.
void click(QWidget* w, const QString& name)
{
    child<QPushButton>(w, name)->click();
}

// Month and day are passed without a leading zero, as the lists show them: "3" and "7", not "03"
// and "07". In a list that is not editable, setCurrentText leaves the selection alone when no
// entry matches, so a padded value would be dropped without an error.
void setDate(QWidget* w, const QString& year, const QString& month, const QString& day)
{
    child<QComboBox>(w, QStringLiteral("year"))->setCurrentText(year);
    child<QComboBox>(w, QStringLiteral("month"))->setCurrentText(month);
    child<QComboBox>(w, QStringLiteral("day"))->setCurrentText(day);
}

// Joins the three lists as they are shown, so the result is not padded: the window gives
// "1402/3/7" where the asnad table holds "1402/03/07". Compare it with the first form only.
QString date(QWidget* w)
{
    return child<QComboBox>(w, QStringLiteral("year"))->currentText() + QLatin1Char('/') +
           child<QComboBox>(w, QStringLiteral("month"))->currentText() + QLatin1Char('/') +
           child<QComboBox>(w, QStringLiteral("day"))->currentText();
}

// Setting the current index from code does not emit clicked, so the signal is emitted by hand to
// run what the window does on a mouse click, such as filling Label_name_hesab. Both steps are
// needed: one moves the current row, the other tells the window.
void selectRow(VoucherWindow* w, int row)
{
    auto* grid = child<QTableView>(w, QStringLiteral("DBGridEh1"));
    const QModelIndex index = w->model()->index(row, 1);
    grid->setCurrentIndex(index);
    emit grid->clicked(index);
}

// A receipts or payments window ready for a line: texts and a counterparty.
template <typename W> W* treasuryWindow(const QString& token)
{
    W* w = W::open();
    // The token names the window that receives the next picked account. It is set before the
    // account is handed over, and tests that later open the bank window expect to find this same
    // token waiting again once it has closed.
    TokenRouter::setWaiting(token);
    // The voucher description goes in before the line description, because a change of sharh_sanad
    // is copied into sharh_radif. In the opposite order "اجاره" would be overwritten by "سند
    // اجاره".
    setMemo(w, QStringLiteral("sharh_sanad"), QStringLiteral("سند اجاره"));
    setMemo(w, QStringLiteral("sharh_radif"), QStringLiteral("اجاره"));
    hand(token, party);
    setDate(w, QStringLiteral("1402"), QStringLiteral("3"), QStringLiteral("7"));
    return w;
}

// Posts one cash line through the cash window. The callback is registered before the click because
// the window is filled and saved while the click is still running; when postCash returns, the line
// is stored and the caller can check rows and totals at once. The amount is captured by value
// since the callback runs later.
void postCash(QPushButton* button, const QString& amount)
{
    whenShown<TF_PD_naghd>([amount](TF_PD_naghd* w) {
        setEdit(w, QStringLiteral("mablagh_bes"), amount);
        click(w, QStringLiteral("ثبت"));
    });
    button->click();
}

// Where a label's text is drawn: the first and last columns of dark pixels, in window coordinates.
std::pair<int, int> inkSpan(QWidget* window, QLabel* label)
{
    // Works on the drawn picture and not on the label's rectangle, since a wide label can hold its
    // text at either end. Example: for a label that starts at x 200 and has dark pixels in its
    // columns 4 to 30, the result is {204, 230}.
    const QImage image = label->grab().toImage();
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                // Columns are visited from left to right, so the first hit fixes the left edge
                // once and each later hit moves the right edge. One dark pixel is enough for a
                // column, hence the break.
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    // Returned before any mapping: a column of -1 mapped into the window would come out as an
    // ordinary coordinate, and the caller could no longer tell that nothing was drawn.
    if (first < 0)
        return {-1, -1};
    return {label->mapTo(window, QPoint(first, 0)).x(), label->mapTo(window, QPoint(last, 0)).x()};
}

} // namespace

// Drives the accounting windows through their controls and checks three things after each action:
// the messages recorded, the rows and totals the window shows, and the lines and account totals in
// the database. Each test builds its own TestDatabase first, then the accounts it needs, then a
// MessageRecorder, and only then opens windows. Modal windows are handled by callbacks registered
// with whenShown before the button that opens them is pressed. The waiting token and the registry
// of open windows outlive a single test, so init and cleanup reset them between tests.
class TestVoucherWindows : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row. It clears the
    // token because TokenRouter keeps it in static state, where a test that stopped halfway would
    // leave its own value for the next one.
    void init()
    {
        TestDatabase::actAs(QStringLiteral("sara"));
        TokenRouter::clearWaiting();
    }
    // Runs after the test function has returned, also when a failed check returned early, so
    // windows left open by one test or data row cannot be found by the next through
    // WindowRegistry::current. By then the test's local database and recorder are already gone.
    void cleanup() { test::closeWindows(); }

    void menuOpensTheWindowsWithTheNextNumber()
    {
        TestDatabase t;
        MessageRecorder messages;
        TF_Hesabdari* menu = TF_Hesabdari::open();
        // The order matters: button, window and caption are matched by position in the three
        // lists, so a fourth window would need an entry in each of them and a new bound in the
        // loop.
        const QStringList buttons = {QStringLiteral("BitBtn2"), QStringLiteral("BitBtn3"),
                                     QStringLiteral("BitBtn4")};
        for (const QString& b : buttons)
            click(menu, b);
        QList<QWidget*> windows = {WindowRegistry::current<TF_Daryaft>(),
                                   WindowRegistry::current<TF_Pardakht>(),
                                   WindowRegistry::current<TF_Asnad>()};
        const QStringList captions = {QStringLiteral("دریافت"), QStringLiteral("پرداخت"),
                                      QStringLiteral("اسناد")};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(windows[i] && windows[i]->isVisible());
            QCOMPARE(windows[i]->windowTitle(), captions[i]);
            // All three windows show 1 while they are open side by side, so opening a window does
            // not use up a number. The number is only a proposal until a line is posted.
            QCOMPARE(text(windows[i], QStringLiteral("shemare_sanad")), QStringLiteral("1"));
        }
        // The line is written past the windows to show that the next number comes from the stored
        // lines: with 41 as the highest, opening the vouchers window again must give 41 + 1 = 42,
        // although it showed 1 a moment ago.
        db().exec(QStringLiteral("INSERT INTO asnad (id_hesab, shemare_sanad) VALUES (3, 41)"));
        QCOMPARE(text(TF_Asnad::open(), QStringLiteral("shemare_sanad")), QStringLiteral("42"));
        QVERIFY(messages.texts().isEmpty());
    }

    // The number is drawn right beside its caption "شماره سند:", not at the far end of its cell.
    void voucherNumberStandsByItsCaption()
    {
        TestDatabase t;
        MessageRecorder messages;
        for (VoucherWindow* w :
             QList<VoucherWindow*>{TF_Daryaft::open(), TF_Pardakht::open(), TF_Asnad::open()}) {
            // As wide as it opens on an office screen, where the grid has room to spare.
            w->resize(1000, w->height());
            // The resize takes effect through layout and paint events. Without letting the event
            // loop run, the labels would be measured at their old places.
            QTest::qWait(20);
            // The window reads from right to left, so the number lies to the left of its caption.
            // What counts is the caption's first dark column and the number's last one; the other
            // two ends are not compared.
            const auto [captionInk, captionEnd] = inkSpan(w, child<QLabel>(w, QStringLiteral("Label5")));
            const auto [numberStart, numberInk] =
                inkSpan(w, child<QLabel>(w, QStringLiteral("shemare_sanad")));
            // Both must be checked. If neither label drew anything, both values would be -1 and
            // the gap -1 - (-1) = 0 would pass as a perfect fit.
            QVERIFY(numberInk >= 0 && captionInk >= 0);
            const int gap = captionInk - numberInk;
            // With the number's ink ending at 880 and the caption's starting at 890 the gap is 10
            // and passes. A negative gap means the two overlap or stand in the wrong order; 40 or
            // more means the number has drifted towards the far end of its cell.
            QVERIFY2(gap >= 0 && gap < 40, qPrintable(QStringLiteral("%1 px apart").arg(gap)));
        }
    }

    // Each row spoils one input and leaves the other two good, so the message seen can only come
    // from the check for that input.
    void treasuryChecksInOrder_data()
    {
        QTest::addColumn<QString>("sanad");
        QTest::addColumn<QString>("radif");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("message");
        QTest::newRow("no voucher text, the rest filled") << ""
                                                          << "اجاره" << true << Texts::noSharhSanad;
        QTest::newRow("no line text") << "سند"
                                      << "" << true << Texts::noSharhRadif;
        QTest::newRow("name typed, never picked") << "سند"
                                                  << "اجاره" << false << Texts::wrongAccount;
    }
    void treasuryChecksInOrder()
    {
        QFETCH(QString, sanad);
        QFETCH(QString, radif);
        QFETCH(bool, picked);
        QFETCH(QString, message);
        TestDatabase t;
        addAccounts();
        MessageRecorder messages;
        for (bool payments : {false, true}) {
            // The two windows have different types, so one branch is cast to their common base to
            // give the conditional expression a single type.
            VoucherWindow* w =
                payments ? static_cast<VoucherWindow*>(TF_Pardakht::open()) : TF_Daryaft::open();
            const QString token = payments ? QStringLiteral("pardakht") : QStringLiteral("daryaft");
            TokenRouter::setWaiting(token);
            // The two branches differ in how the account name gets there. Handing over an account
            // also sets its id; typing only puts letters in the field, and a name without a chosen
            // account must be refused even when it is the beginning of an existing one.
            if (picked)
                hand(token, party);
            else
                setEdit(w, QStringLiteral("name_hesab"), QStringLiteral("مستا"));
            // Voucher text first, line text second: the copy from sharh_sanad would otherwise fill
            // the line text again, and the row with an empty line text would test nothing.
            setMemo(w, QStringLiteral("sharh_sanad"), sanad);
            setMemo(w, QStringLiteral("sharh_radif"), radif);
            // Cleared here so that only what the three buttons say is compared, not anything that
            // came up while the fields were being filled.
            messages.clear();
            for (const QString& b :
                 {QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"), QStringLiteral("BitBtn3")})
                click(w, b);
            // The cash, bank and cheque buttons share the same checks, so each gives the same
            // single message. The null registry entries below show that the checks come before an
            // entry window is opened.
            QCOMPARE(messages.texts(), QStringList({message, message, message}));
            QVERIFY(!WindowRegistry::current<TF_PD_naghd>());
            QVERIFY(!WindowRegistry::current<TF_PD_bank>());
        }
        QCOMPARE(lineCount(), 0);
    }

    void cashAndBankFromReceiptsAndPayments()
    {
        TestDatabase t;
        addAccounts();
        MessageRecorder messages;
        TF_Daryaft* receipts = treasuryWindow<TF_Daryaft>(QStringLiteral("daryaft"));
        // The line description follows the voucher description until it is changed on its own.
        setMemo(receipts, QStringLiteral("sharh_sanad"), QStringLiteral("سند خرداد"));
        // The copy replaces even the "اجاره" that treasuryWindow had put there, which is why the
        // line description is set once more right after this check.
        QCOMPARE(text(receipts, QStringLiteral("sharh_radif")), QStringLiteral("سند خرداد"));
        setMemo(receipts, QStringLiteral("sharh_radif"), QStringLiteral("اجاره"));
        // An empty amount is refused and the window stays; then 1,000 posts.
        bool savedByEnter = false;
        // A failed check inside the callback returns from the callback only and the test goes on
        // after the click. The outcome of the Enter key is therefore carried out in a variable and
        // checked again outside.
        whenShown<TF_PD_naghd>([&messages, &savedByEnter](TF_PD_naghd* w) {
            click(w, QStringLiteral("ثبت"));
            QCOMPARE(messages.texts(), QStringList{Texts::noAmount});
            QCOMPARE(text(w, QStringLiteral("mablagh_bes")), QStringLiteral("0"));
            QVERIFY(w->isVisible());
            QCOMPARE(lineCount(), 0);
            setEdit(w, QStringLiteral("mablagh_bes"), QStringLiteral("1000"));
            QCOMPARE(text(w, QStringLiteral("mablagh_bes")), QStringLiteral("1,000"));
            // Enter in the amount saves as "ثبت" does.
            QTest::keyClick(child<QLineEdit>(w, QStringLiteral("mablagh_bes")), Qt::Key_Return);
            // If Enter did not save, the window is still open and the click that opened it is
            // still waiting. Pressing the button below closes it, so the test fails at the check
            // on savedByEnter and does not hang.
            savedByEnter = !w->isVisible();
            if (!savedByEnter)
                click(w, QStringLiteral("ثبت"));
        });
        click(receipts, QStringLiteral("BitBtn1"));
        QVERIFY(savedByEnter);
        QCOMPARE(receipts->model()->rowCount(), 1); // the fund's line is not listed
        QCOMPARE(receipts->model()
                     ->data(receipts->model()->index(0, receipts->model()->columnOf("bes")))
                     .toString(),
                 QStringLiteral("1,000"));
        QCOMPARE(text(receipts, QStringLiteral("bes")), QStringLiteral("1,000"));
        // The totals read debit|credit. Cash received credits the party and debits the fund by the
        // same amount, so one receipt of 1,000 gives 0|1000 here and 1000|0 there.
        QCOMPARE(totals(party), QStringLiteral("0|1000"));
        QCOMPARE(totals(fund), QStringLiteral("1000|0"));
        // The lists hold 3 and 7, and the stored text has them padded to two digits.
        QCOMPARE(db().scalar(QStringLiteral("SELECT DISTINCT date FROM asnad")).toString(),
                 QStringLiteral("1402/03/07"));

        // A bank receipt into the bank account, under the same voucher.
        whenShown<TF_PD_bank>([](TF_PD_bank* w) {
            // While the bank window is open it has its own token waiting, so a picked account goes
            // into its field and not into the receipts window behind it.
            QCOMPARE(TokenRouter::waiting(), QStringLiteral("PD_bank"));
            setEdit(w, QStringLiteral("mablagh_bes"), QStringLiteral("700"));
            // The amount is already filled in, so the missing account is the one thing this save
            // can be refused for. The refusal leaves the window open, and the same window is then
            // completed and saved.
            click(w, QStringLiteral("ثبت")); // no bank account picked
            QVERIFY(w->isVisible());
            setEdit(w, QStringLiteral("name_hesab"), QStringLiteral("بانک"));
            QVERIFY(WindowRegistry::current<TF_Jostojoo_hesab>()->isVisible());
            hand(QStringLiteral("PD_bank"), bank);
            QCOMPARE(text(w, QStringLiteral("id_hesab")), QStringLiteral("58"));
            setEdit(w, QStringLiteral("serial"), QStringLiteral("7781"));
            click(w, QStringLiteral("ثبت"));
        });
        // Drops the message about the empty cash amount, so that the list after the click holds
        // just the one refusal from the bank window.
        messages.clear();
        click(receipts, QStringLiteral("BitBtn2"));
        QCOMPARE(messages.texts(), QStringList{Texts::wrongAccount});
        QCOMPARE(TokenRouter::waiting(), QStringLiteral("daryaft"));
        QCOMPARE(receipts->model()->rowCount(), 2);
        // The cash and the bank receipt add up in the same voucher: 1,000 + 700 = 1,700. The bank
        // account takes the debit of 700, so the fund's total is not touched by it.
        QCOMPARE(text(receipts, QStringLiteral("bes")), QStringLiteral("1,700"));
        QCOMPARE(totals(bank), QStringLiteral("700|0"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT shemare_sanad) FROM asnad")).toInt(), 1);

        // The same in the payments window: its own voucher, debit side listed.
        TF_Pardakht* payments = treasuryWindow<TF_Pardakht>(QStringLiteral("pardakht"));
        // Number 1 is taken by the receipts posted above, so the payments window proposes the next
        // one.
        QCOMPARE(text(payments, QStringLiteral("shemare_sanad")), QStringLiteral("2"));
        postCash(child<QPushButton>(payments, QStringLiteral("BitBtn1")), QStringLiteral("400"));
        QCOMPARE(payments->model()->rowCount(), 1);
        QCOMPARE(text(payments, QStringLiteral("bed")), QStringLiteral("400"));
        // A payment goes the other way: 400 is debited to the party and credited to the fund. The
        // earlier credits of 1,000 and 700 stay as they were, since the two sides are kept apart
        // and not netted.
        QCOMPARE(totals(party), QStringLiteral("400|1700"));
        QCOMPARE(totals(fund), QStringLiteral("1000|400"));
        // "چک" and "خرج چک" pass the checks and open nothing yet.
        messages.clear();
        click(payments, QStringLiteral("BitBtn3"));
        click(payments, QStringLiteral("BitBtn9"));
        QVERIFY(messages.texts().isEmpty());
        // "خرج چک" exists in the payments window only. The search starts at the parent of a button
        // that is known to exist and covers everything below it.
        QVERIFY(!child<QWidget>(receipts, QStringLiteral("BitBtn1"))
                     ->parentWidget()
                     ->findChild<QPushButton*>(QStringLiteral("BitBtn9")));
        VRN_VERIFY_BOOKS();
    }

    void bankWindowGivesTheTokenBack()
    {
        TestDatabase t;
        addAccounts();
        MessageRecorder messages;
        TF_Daryaft* receipts = treasuryWindow<TF_Daryaft>(QStringLiteral("daryaft"));
        // The callback sets this flag, and it is checked after the click. Without it the test
        // would also pass if the bank window had never appeared, because the token would simply
        // have stayed where it was.
        bool shownWithItsToken = false;
        whenShown<TF_PD_bank>([&shownWithItsToken](TF_PD_bank* w) {
            QCOMPARE(TokenRouter::waiting(), QStringLiteral("PD_bank"));
            shownWithItsToken = true;
            w->activateWindow();
            // The key press is meant for an active window, and activation happens through the
            // window system some time after it is asked for.
            QVERIFY(QTest::qWaitForWindowActive(w));
            QTest::keyClick(w, Qt::Key_Escape);
            // The result of Escape is noted first, then the window is closed if it is still open,
            // and only then is the result checked. Checking first would return from the callback
            // with the modal loop still running.
            const bool closed = !w->isVisible();
            if (!closed)
                w->close(); // ends the modal loop
            QVERIFY(closed);
        });
        click(receipts, QStringLiteral("BitBtn2"));
        QVERIFY(shownWithItsToken);
        // Leaving with Escape must hand the token back just as saving does; otherwise the next
        // picked account would still be meant for a window that is closed.
        QCOMPARE(TokenRouter::waiting(), QStringLiteral("daryaft"));
        QCOMPARE(lineCount(), 0);
        QVERIFY(messages.texts().isEmpty());
    }

    void settlementPrefill()
    {
        TestDatabase t;
        addAccounts();
        MessageRecorder messages;
        const QString text = QStringLiteral("دریافت بابت حق کمیسیون قرارداد شماره 12");
        // Created without being shown, so the fields are filled before the user sees the window.
        // The local variable text hides the helper of the same name, hence the ::text calls below.
        TF_Daryaft* w = TF_Daryaft::create();
        w->prefill(QStringLiteral("مستاجر"), party, text);
        w->show();
        // A name typed into this field brings up the account picker. The prefill writes the same
        // field with the account already known, so no picker may appear.
        QVERIFY(!WindowRegistry::current<TF_Jostojoo_hesab>());
        QCOMPARE(::text(w, QStringLiteral("name_hesab")), QStringLiteral("مستاجر"));
        QCOMPARE(::text(w, QStringLiteral("id_hesab")), QStringLiteral("57"));
        QCOMPARE(::text(w, QStringLiteral("sharh_sanad")), text);
        QCOMPARE(::text(w, QStringLiteral("sharh_radif")), text);
        QCOMPARE(::text(w, QStringLiteral("shemare_sanad")), QStringLiteral("1"));
        TokenRouter::setWaiting(QStringLiteral("daryaft"));
        postCash(child<QPushButton>(w, QStringLiteral("BitBtn1")), QStringLiteral("250"));
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(totals(party), QStringLiteral("0|250"));
    }

    void vouchersWindowLines()
    {
        TestDatabase t;
        addAccounts();
        MessageRecorder messages;
        TF_Asnad* w = TF_Asnad::open();
        TokenRouter::setWaiting(QStringLiteral("asnad"));
        setDate(w, QStringLiteral("1402"), QStringLiteral("11"), QStringLiteral("7"));
        // One press of "ثبت" and its first message. value(0) gives an empty string when nothing
        // was shown, so comparing the result with QString() means the line was accepted without a
        // word.
        const auto add = [&] {
            messages.clear();
            click(w, QStringLiteral("ثبت"));
            return messages.texts().value(0);
        };
        // The checks run in a fixed order: voucher text, line text, account, amount. Each step
        // below repairs just the fault reported last, so the next message proves which check comes
        // after it.
        QCOMPARE(add(), Texts::noSharhSanad);
        setMemo(w, QStringLiteral("sharh_sanad"), QStringLiteral("سند عمومی"));
        setMemo(w, QStringLiteral("sharh_radif"), QString());
        QCOMPARE(add(), Texts::noSharhRadif);
        setMemo(w, QStringLiteral("sharh_radif"), QStringLiteral("ردیف"));
        setEdit(w, QStringLiteral("name_hesab"), QStringLiteral("مستا")); // typed: the picker opens
        TF_Jostojoo_hesab* picker = WindowRegistry::current<TF_Jostojoo_hesab>();
        QVERIFY(picker && picker->isVisible());
        QCOMPARE(add(), Texts::wrongAccount);
        hand(QStringLiteral("asnad"), party); // written back: no picker opens again
        QCOMPARE(WindowRegistry::current<TF_Jostojoo_hesab>(), picker);
        setEdit(w, QStringLiteral("mablagh_bed"), QString());
        QCOMPARE(add(), Texts::noAmounts); // both "0", the empty one too
        QCOMPARE(text(w, QStringLiteral("mablagh_bed")), QStringLiteral("0"));
        setEdit(w, QStringLiteral("mablagh_bed"), QStringLiteral("1.5"));
        QCOMPARE(add(), Texts::noAmounts); // no whole number
        // Five attempts have been refused by now, and none may have left a line behind.
        QCOMPARE(lineCount(), 0);

        setEdit(w, QStringLiteral("mablagh_bed"), QStringLiteral("2500000"));
        QCOMPARE(add(), QString());
        QCOMPARE(text(w, QStringLiteral("bed")), QStringLiteral("2,500,000"));
        QCOMPARE(text(w, QStringLiteral("bes")), QStringLiteral("0"));
        // tafavot is the gap between the voucher's two sides: 2,500,000 - 0 after this debit. It
        // returns to 0 below when the same amount is posted as a credit.
        QCOMPARE(text(w, QStringLiteral("tafavot")), QStringLiteral("2,500,000"));
        QCOMPARE(totals(party), QStringLiteral("2500000|0"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT date FROM asnad")).toString(),
                 QStringLiteral("1402/11/07"));
        // The account part is reset; the voucher part stays.
        for (const auto& [name, value] : QList<QPair<QString, QString>>{{"name_hesab", ""},
                                                                        {"mablagh_bed", "0"},
                                                                        {"mablagh_bes", "0"},
                                                                        {"id_hesab", "شناسه حساب"},
                                                                        {"mande_hesab", ""},
                                                                        {"besbed", ""},
                                                                        {"bed_hesab", "بدهکاری حساب"},
                                                                        {"bes_hesab", "بستانکاری حساب"},
                                                                        {"sharh_sanad", "سند عمومی"},
                                                                        {"sharh_radif", "ردیف"}})
            QCOMPARE(text(w, name), value);
        // The date belongs to the voucher part and is kept for the next line. The lists still show
        // the plain 7, although the stored date has 07.
        QCOMPARE(date(w), QStringLiteral("1402/11/7"));

        // A new account from the chart: totals "0".
        hand(QStringLiteral("asnad"), other, AccountChoice::From::NewAccount);
        // A chosen account shows its totals, and for an empty one these are "0". The reset above
        // put the captions "بدهکاری حساب" and "بستانکاری حساب" back instead, so the two states can
        // be told apart.
        QCOMPARE(text(w, QStringLiteral("bed_hesab")), QStringLiteral("0"));
        QCOMPARE(text(w, QStringLiteral("mande_hesab")), QStringLiteral("0"));
        // The amount is entered with its separators this time, and it must count as the same
        // number as the plain digits used for the debit.
        setEdit(w, QStringLiteral("mablagh_bes"), QStringLiteral("2,500,000"));
        QCOMPARE(add(), QString());
        QCOMPARE(text(w, QStringLiteral("bes")), QStringLiteral("2,500,000"));
        QCOMPARE(text(w, QStringLiteral("tafavot")), QStringLiteral("0"));
        QCOMPARE(w->model()->rowCount(), 2);
        VRN_VERIFY_BOOKS();
    }

    void searchLoadsAnOldVoucher()
    {
        TestDatabase t;
        addAccounts();
        MessageRecorder messages;
        VoucherStore store;
        // Vouchers 1 to 11 get one credit line each and so stay unbalanced. Voucher 12 gets a
        // debit of 1,500 here and its matching credit after the loop, which makes 12 + 1 = 13
        // lines in all.
        for (qint64 v = 1; v <= 12; ++v) {
            SingleLine l{v,
                         QStringLiteral("1402/03/07"),
                         v == 12 ? party : other,
                         QStringLiteral("سند %1").arg(v),
                         QStringLiteral("ردیف %1").arg(v),
                         v == 12 ? 1500 : 0,
                         v == 12 ? 0 : 1500};
            store.postTyped(l, false);
        }
        store.postTyped({12, QStringLiteral("1402/03/07"), other, QStringLiteral("سند 12"),
                         QStringLiteral("مقابل"), 0, 1500},
                        false);
        TF_Asnad* w = TF_Asnad::open();
        TokenRouter::setWaiting(QStringLiteral("asnad"));
        whenShown<TF_Jostojoo_asnad>([](TF_Jostojoo_asnad* s) {
            QCOMPARE(s->windowTitle(), QStringLiteral("جستجو اسناد"));
            QCOMPARE(s->model()->rowCount(), 13); // an empty text lists every line
            // Typing narrows the list once the keys pause.
            test::typeKeys(child<QLineEdit>(s, QStringLiteral("Edit1")), QStringLiteral("ردیف 12"));
            // Still the full list right after the last key, because the search waits for a pause.
            // The next check polls until the single line with "ردیف 12" is left; the other line of
            // voucher 12 has a different line text and does not match.
            QCOMPARE(s->model()->rowCount(), 13);
            QTRY_COMPARE(s->model()->rowCount(), 1);
            auto* grid = child<QTableView>(s, QStringLiteral("DBGridEh1"));
            grid->setCurrentIndex(s->model()->index(0, 1));
            QTest::keyClick(grid, Qt::Key_Return);
        });
        click(w, QStringLiteral("BitBtn8"));
        // Enter on the found row closes the search and loads the line with its whole voucher: the
        // fields show the chosen line, while the grid lists both lines of voucher 12 and their
        // difference, 1,500 - 1,500 = 0.
        QCOMPARE(text(w, QStringLiteral("shemare_sanad")), QStringLiteral("12"));
        QCOMPARE(text(w, QStringLiteral("name_hesab")), QStringLiteral("مستاجر"));
        QCOMPARE(text(w, QStringLiteral("id_hesab")), QStringLiteral("57"));
        QCOMPARE(text(w, QStringLiteral("sharh_sanad")), QStringLiteral("سند 12"));
        QCOMPARE(text(w, QStringLiteral("sharh_radif")), QStringLiteral("ردیف 12"));
        QCOMPARE(text(w, QStringLiteral("mablagh_bed")), QStringLiteral("1,500"));
        QCOMPARE(text(w, QStringLiteral("mablagh_bes")), QStringLiteral("0"));
        QCOMPARE(text(w, QStringLiteral("mande_hesab")), QStringLiteral("1,500"));
        QCOMPARE(text(w, QStringLiteral("besbed")), QStringLiteral("بدهکار"));
        QCOMPARE(w->model()->rowCount(), 2);
        QCOMPARE(text(w, QStringLiteral("tafavot")), QStringLiteral("0"));
        // Loading writes the account name into the field as well, and this must not be taken for
        // typing.
        QVERIFY(!WindowRegistry::current<TF_Jostojoo_hesab>());
        // Adding at once copies the line into voucher 12, which keeps its number.
        click(w, QStringLiteral("ثبت"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM asnad WHERE shemare_sanad = 12")).toInt(),
                 3);
        // The debit has been copied, so voucher 12 now has 3,000 against 1,500 and is out of
        // balance by 1,500.
        QCOMPARE(text(w, QStringLiteral("tafavot")), QStringLiteral("1,500"));

        // From the receipts window the search lists receipt lines only.
        TF_Daryaft* receipts = TF_Daryaft::open();
        bool searched = false;
        whenShown<TF_Jostojoo_asnad>([&searched](TF_Jostojoo_asnad* s) {
            QCOMPARE(s->model()->rowCount(), 0); // no receipt lines
            // By now all 14 stored lines, 11 from the first vouchers and 3 from voucher 12, belong
            // to unbalanced vouchers, yet the list stays empty: the button keeps to the kind of
            // lines the search was opened for.
            click(s, QStringLiteral("BitBtn1")); // the unbalanced voucher 12
            QCOMPARE(s->model()->rowCount(), 0);
            searched = true;
            s->close();
        });
        click(receipts, QStringLiteral("BitBtn8"));
        QVERIFY(searched);

        // There a choice only closes the search.
        store.postCash(test::treasuryHeader(Treasury::Receipt, 13), 250);
        receipts = TF_Daryaft::open();
        // The number is remembered and compared afterwards, so the test does not depend on which
        // number the window proposes.
        const QString number = text(receipts, QStringLiteral("shemare_sanad"));
        bool closedByTheChoice = false;
        whenShown<TF_Jostojoo_asnad>([&closedByTheChoice](TF_Jostojoo_asnad* s) {
            QVERIFY(s->model()->rowCount() > 0);
            // The window may be deleted as it closes, and the QPointer then turns null. Reading s
            // directly after the key press could touch freed memory.
            QPointer<TF_Jostojoo_asnad> search(s);
            auto* grid = child<QTableView>(s, QStringLiteral("DBGridEh1"));
            grid->setCurrentIndex(s->model()->index(0, 1));
            QTest::keyClick(grid, Qt::Key_Return);
            closedByTheChoice = !search || !search->isVisible();
        });
        click(receipts, QStringLiteral("BitBtn8"));
        QVERIFY(closedByTheChoice);
        QCOMPARE(text(receipts, QStringLiteral("name_hesab")), QString());
        QCOMPARE(text(receipts, QStringLiteral("shemare_sanad")), number);
        QVERIFY(messages.texts().isEmpty());
        VRN_VERIFY_BOOKS();
    }

    // The lines of the vouchers, receipts and payments windows are ticked by their row numbers.
    void linesTickedByRowNumber_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("vouchers") << QStringLiteral("asnad");
        QTest::newRow("receipts") << QStringLiteral("daryaft");
        QTest::newRow("payments") << QStringLiteral("pardakht");
    }
    void linesTickedByRowNumber()
    {
        QFETCH(QString, window);
        TestDatabase t;
        addAccounts();
        MessageRecorder messages;
        const bool vouchers = window == QStringLiteral("asnad");
        const bool receipts = window == QStringLiteral("daryaft");
        VoucherWindow* w = vouchers   ? static_cast<VoucherWindow*>(TF_Asnad::open())
                           : receipts ? static_cast<VoucherWindow*>(TF_Daryaft::open())
                                      : TF_Pardakht::open();
        // The lines are posted under the number the window is showing, since its grid lists the
        // lines of that voucher.
        const qint64 number = w->voucherNumber();
        VoucherStore store;
        for (qint64 amount : {100, 200}) {
            if (vouchers)
                store.postTyped({number, QStringLiteral("1402/03/07"), party, QStringLiteral("سند"),
                                 QStringLiteral("ردیف"), amount, 0},
                                false);
            else {
                TreasuryHeader header =
                    test::treasuryHeader(receipts ? Treasury::Receipt : Treasury::Payment, number, party);
                header.claim = amount == 100; // the second line joins the first one's voucher
                store.postCash(header, amount);
            }
        }
        // The lines went straight to the store, so the window has to be told to read them. Two
        // rows are expected in all three cases: for receipts and payments the fund's side of each
        // posting is not listed.
        w->reload();
        QCOMPARE(w->model()->rowCount(), 2);
        auto* grid = child<QTableView>(w, QStringLiteral("DBGridEh1"));
        // Rows count from 0, so this clicks the second line. One click has to do two things: tick
        // that row alone and make it the current one.
        test::clickRowNumber(grid, 1);
        // The tick is not a column of the table. The model keeps it as the check state of the
        // vertical header, so it is read through headerData.
        const auto tick = [&](int row) {
            return w->model()->headerData(row, Qt::Vertical, Qt::CheckStateRole).toInt();
        };
        QCOMPARE(tick(0), int(Qt::Unchecked));
        QCOMPARE(tick(1), int(Qt::Checked));
        QCOMPARE(grid->currentIndex().row(), 1);
        QVERIFY(messages.texts().isEmpty());
    }

    // "نمایش همه اسناد تراز نشده" pressed while typed text waits for the keys to pause: its list stays.
    void unbalancedListOutlastsAWaitingTypedSearch()
    {
        TestDatabase t;
        addAccounts();
        MessageRecorder messages;
        VoucherStore store;
        // Three unbalanced vouchers with one line each, and below them voucher 4, balanced with
        // two lines: 5 rows when everything is listed, 3 when only unbalanced ones are.
        for (qint64 v = 1; v <= 3; ++v)
            store.postTyped({v, QStringLiteral("1402/03/07"), other, QStringLiteral("سند %1").arg(v),
                             QStringLiteral("ردیف %1").arg(v), 0, 1500},
                            false);
        store.postTyped({4, QStringLiteral("1402/03/07"), party, QStringLiteral("سند 4"),
                         QStringLiteral("ردیف 4"), 1500, 0},
                        false);
        store.postTyped({4, QStringLiteral("1402/03/07"), other, QStringLiteral("سند 4"),
                         QStringLiteral("مقابل"), 0, 1500},
                        false);
        auto* s = TF_Jostojoo_asnad::create(SearchScope::All, QString(), {});
        s->show();
        QCOMPARE(s->model()->rowCount(), 5);
        test::typeKeys(child<QLineEdit>(s, QStringLiteral("Edit1")), QStringLiteral("ردیف 4"));
        QCOMPARE(s->model()->rowCount(), 5); // the typed search waits
        click(s, QStringLiteral("BitBtn1"));
        QCOMPARE(s->model()->rowCount(), 3);
        // Waits well past the typing pause. Had the button left the pending search running, it
        // would have fired by now and cut the list down to the one line with "ردیف 4".
        QTest::qWait(3 * TypingSearch::pauseMs);
        QCOMPARE(s->model()->rowCount(), 3);
        // Typing again searches the text again.
        test::typeKeys(child<QLineEdit>(s, QStringLiteral("Edit1")), QStringLiteral(" "));
        // The added blank makes a text that no line contains, so the list goes to 0. Had the
        // unbalanced list still been in force, it would have stayed at 3.
        QTRY_COMPARE(s->model()->rowCount(), 0);
        QVERIFY(messages.texts().isEmpty());
        s->close();
    }

    void editsReportToTheirOpener()
    {
        TestDatabase t;
        addAccounts();
        MessageRecorder messages;
        VoucherStore store;
        store.postTyped({1, QStringLiteral("1402/03/07"), party, QStringLiteral("سند"),
                         QStringLiteral("ردیف"), 1000000, 0},
                        false);
        TF_Asnad* w = TF_Asnad::open();
        TokenRouter::setWaiting(QStringLiteral("asnad"));
        w->loadLine(1);
        selectRow(w, 0);
        QCOMPARE(text(w, QStringLiteral("Label_name_hesab")), QStringLiteral("مستاجر"));
        // The edit window opened from the vouchers window is handled in a callback, because the
        // click below returns only after it has been closed. The message and the new totals can
        // then be checked straight away.
        whenShown<TF_Asnad_virayesh>([](TF_Asnad_virayesh* e) {
            QCOMPARE(date(e), QStringLiteral("1402/3/7"));
            QCOMPARE(text(e, QStringLiteral("mablagh_bed")), QStringLiteral("1,000,000"));
            setEdit(e, QStringLiteral("mablagh_bed"), QStringLiteral("1200000"));
            click(e, QStringLiteral("ثبت"));
        });
        click(w, QStringLiteral("BitBtn7"));
        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        QCOMPARE(text(w, QStringLiteral("bed")), QStringLiteral("1,200,000"));
        QCOMPARE(totals(party), QStringLiteral("1200000|0"));

        // A cash line edited from the payments window, which stays usable: figures of the whole voucher.
        TF_Pardakht* payments = treasuryWindow<TF_Pardakht>(QStringLiteral("pardakht"));
        postCash(child<QPushButton>(payments, QStringLiteral("BitBtn1")), QStringLiteral("1000"));
        selectRow(payments, 0);
        click(payments, QStringLiteral("BitBtn7"));
        // The cash edit window is not modal, so the click has already returned and the open window
        // is fetched from the registry. No whenShown is needed here.
        auto* e = WindowRegistry::current<TF_PD_naghd_virayesh>();
        QVERIFY(e && e->isVisible() && !e->isModal());
        QCOMPARE(date(e), QStringLiteral("1402/3/7"));
        setEdit(e, QStringLiteral("mablagh_bes"), QStringLiteral("1500"));
        messages.clear();
        click(e, QStringLiteral("ثبت"));
        // Unlike the typed line above, a saved cash line is not announced with a message. The
        // payments window has to show the change by itself.
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(text(payments, QStringLiteral("bed")), QStringLiteral("1,500"));
        // One edit moves both lines of the pair: the party's debit and the fund's credit become
        // 1,500. The grid lists the debit side only, but the totals cover the whole voucher, so
        // the difference is 0.
        QCOMPARE(text(payments, QStringLiteral("bes")), QStringLiteral("1,500"));
        QCOMPARE(text(payments, QStringLiteral("tafavot")), QStringLiteral("0"));
        // The edit replaces the old amount and does not add to it: the fund's credit goes from
        // 1,000 to 1,500, not to 2,500.
        QCOMPARE(totals(fund), QStringLiteral("0|1500"));
        VRN_VERIFY_BOOKS();
    }

    void bankLineEditFromReceipts()
    {
        TestDatabase t;
        addAccounts();
        MessageRecorder messages;
        TF_Daryaft* w = treasuryWindow<TF_Daryaft>(QStringLiteral("daryaft"));
        // The header is taken from the window, so the line posted through the store gets the
        // voucher number, date, texts and party shown there, and the refresh afterwards finds it.
        TreasuryHeader h = w->header();
        VoucherStore().postBank(h, bank, QStringLiteral("7781"), 1000);
        w->dbgrid_refresh();
        selectRow(w, 0);
        whenShown<TF_PD_bank_virayesh>([](TF_PD_bank_virayesh* e) {
            QCOMPARE(text(e, QStringLiteral("serial")), QStringLiteral("7781"));
            QCOMPARE(text(e, QStringLiteral("id_bank")), QStringLiteral("58"));
            // isVisibleTo asks whether the label would be seen once its window is shown, so the
            // answer depends on the label being hidden and not on the state of the window.
            QVERIFY(!child<QLabel>(e, QStringLiteral("shemare_sanad"))->isVisibleTo(e));
            QCOMPARE(text(e, QStringLiteral("mablagh_bes")), QStringLiteral("1,000"));
            setEdit(e, QStringLiteral("serial"), QStringLiteral("99"));
            setEdit(e, QStringLiteral("mablagh_bes"), QString());
            click(e, QStringLiteral("ثبت")); // an emptied amount counts as "0"
            QVERIFY(e->isVisible());
            setEdit(e, QStringLiteral("mablagh_bes"), QStringLiteral("1200"));
            click(e, QStringLiteral("ثبت"));
        });
        click(w, QStringLiteral("BitBtn7"));
        QCOMPARE(messages.texts(), QStringList{Texts::noAmount});
        // Both lines of the pair must carry the new serial. If one had kept the old one, the
        // result would list 7781 beside 99.
        QCOMPARE(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT serial) FROM asnad")).toString(),
                 QStringLiteral("99"));
        QCOMPARE(text(w, QStringLiteral("bes")), QStringLiteral("1,200"));
        QCOMPARE(totals(bank), QStringLiteral("1200|0"));
        VRN_VERIFY_BOOKS();
    }

    // Another workstation saves the line while its edit window is open: a field only one side changed
    // keeps its change and the totals follow both; one both changed differently is refused with nothing
    // written, and the clerk may load what is stored.
    void lineEditMeetsAnotherWorkstationsSave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("theirColumn");
        QTest::addColumn<QVariant>("theirs");
        QTest::addColumn<QString>("myControl");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("reload");
        // The reload flag defaults to false and means something only in the refused rows: true
        // answers the question with Yes, false with No. theirs is a QVariant because the other
        // side changes an amount in some rows and a text in others.
        const auto row = [](const char* name, const char* kind, const char* theirColumn,
                            const QVariant& theirs, const char* myControl, const QString& mine, bool refused,
                            bool reload = false) {
            QTest::newRow(name) << QString::fromLatin1(kind) << QString::fromLatin1(theirColumn) << theirs
                                << QString::fromLatin1(myControl) << mine << refused << reload;
        };
        const QString text = QStringLiteral("شرح من");
        row("typed: amount there, text here", "typed", "bed", 1500, "sharh_radif", text, false);
        row("typed: text there, amount here", "typed", "sharh_sanad", QStringLiteral("شرح آنها"),
            "mablagh_bed", QStringLiteral("1200"), false);
        // Refusal needs the same field changed to two different values, here 1,500 there and 1,200
        // here. In the two rows before it each side changes a field of its own, and both changes
        // are kept.
        row("typed: amount at both", "typed", "bed", 1500, "mablagh_bed", QStringLiteral("1200"), true);
        row("typed: text at both, loaded again", "typed", "sharh_radif", QStringLiteral("شرح آنها"),
            "sharh_radif", text, true, true);
        // For cash and bank lines the other workstation changes "amount" and not a column, since
        // the one value is written to both lines of the pair, on opposite sides.
        row("cash: amount there, text here", "cash", "amount", 1500, "sharh_radif", text, false);
        row("cash: text there, amount here", "cash", "sharh_sanad", QStringLiteral("شرح آنها"), "mablagh_bes",
            QStringLiteral("1200"), false);
        row("cash: amount at both, loaded again", "cash", "amount", 1500, "mablagh_bes",
            QStringLiteral("1200"), true, true);
        row("bank: serial there, amount here", "bank", "serial", QStringLiteral("99"), "mablagh_bes",
            QStringLiteral("1200"), false);
        row("bank: serial at both", "bank", "serial", QStringLiteral("99"), "serial", QStringLiteral("88"),
            true);
    }
    void lineEditMeetsAnotherWorkstationsSave()
    {
        QFETCH(QString, kind);
        QFETCH(QString, theirColumn);
        QFETCH(QVariant, theirs);
        QFETCH(QString, myControl);
        QFETCH(QString, mine);
        QFETCH(bool, refused);
        QFETCH(bool, reload);
        TestDatabase t;
        addAccounts();
        MessageRecorder messages;
        VoucherStore store;
        const bool typed = kind == QLatin1String("typed");
        if (typed)
            store.postTyped({1, QStringLiteral("1402/03/07"), party, QStringLiteral("سند"),
                             QStringLiteral("ردیف"), 1000, 0},
                            false);
        else if (kind == QLatin1String("cash"))
            store.postCash(test::treasuryHeader(Treasury::Receipt), 1000);
        else
            store.postBank(test::treasuryHeader(Treasury::Receipt), bank, QStringLiteral("7781"), 1000);
        // A cash or bank posting stores two lines. Filtering by the party picks its own line and
        // leaves out the fund's or the bank's.
        const qint64 id =
            db().scalar(QStringLiteral("SELECT MIN(id_asnad) FROM asnad WHERE id_hesab = ?"), {party})
                .toLongLong();
        // This copy is the starting point for both sides: the edit window is built from it, and
        // the other workstation saves against it. That is what makes the window's copy out of date
        // when "ثبت" is pressed.
        const StoredLine line = *store.line(id);
        QPointer<QWidget> w = typed ? static_cast<QWidget*>(TF_Asnad_virayesh::create(line, {}))
                              : kind == QLatin1String("cash")
                                  ? static_cast<QWidget*>(TF_PD_naghd_virayesh::create(line, {}))
                                  : TF_PD_bank_virayesh::create(line, {});
        w->show();
        {
            // The inner block ends the second connection before the clerk saves. Its change has to
            // succeed, otherwise there would be nothing to collide with.
            SecondWorkstation other(t);
            VoucherStore theirStore(other.db());
            const Row change = {{theirColumn, theirs}};
            QCOMPARE(typed ? theirStore.editTyped(id, line, change) : theirStore.editPaired(id, line, change),
                     VoucherStore::Outcome::Done);
        }
        // Turns the control's name into the column of the party's line. The typed line is a debit,
        // so its amount is in bed; a receipt credits the party, so the amount is in bes. The text
        // and serial controls are named like their columns.
        const QString myColumn = myControl.startsWith(QLatin1String("mablagh_"))
                                     ? (typed ? QStringLiteral("bed") : QStringLiteral("bes"))
                                     : myControl;
        const QString storedColumn =
            theirColumn == QLatin1String("amount") ? QStringLiteral("bes") : theirColumn;
        const auto stored = [&](const QString& column) {
            return db()
                .scalar(QStringLiteral("SELECT %1 FROM asnad WHERE id_asnad = ?").arg(column), {id})
                .toString();
        };
        // Takes all lines together with the account totals, so a refused save that had moved only
        // a total would be noticed too.
        const auto books = [] {
            return rows(QStringLiteral("SELECT * FROM asnad ORDER BY id_asnad")) +
                   rows(QStringLiteral("SELECT id_hesab, bed, bes FROM hesab ORDER BY id_hesab"));
        };
        // Taken after the other workstation's save and before the clerk's, so the comparison below
        // shows what the clerk's save alone did.
        const QStringList booksThen = books();
        const auto type = [&] {
            if (auto* memo = w->findChild<QPlainTextEdit*>(myControl))
                memo->setPlainText(mine);
            else
                setEdit(w, myControl, mine);
        };
        type();
        // The answer is queued before the click because the question is asked and answered while
        // the click is running. The rows that save cleanly ask nothing.
        messages.answer(reload ? QMessageBox::Yes : QMessageBox::No);
        click(w, QStringLiteral("ثبت"));

        // Holds in every row: a refused save must not overwrite the other side's value, and an
        // accepted one concerns another field.
        QCOMPARE(stored(storedColumn), theirs.toString());
        if (refused) {
            QCOMPARE(messages.texts(), QStringList{ChangedElsewhere().text()});
            QCOMPARE(messages.shown().last().icon, MessageIcon::Question);
            QVERIFY(w->isVisible());
            QCOMPARE(books(), booksThen);
            // No keeps what the clerk typed; Yes shows what is stored.
            const QString shown = text(w, myControl).remove(QLatin1Char(','));
            // Separators are removed first, since an amount field shows 1,200 for a typed 1200.
            // After Yes the field holds the other side's 1500, after No the clerk's own 1200.
            QCOMPARE(shown, reload ? theirs.toString() : mine);
            if (reload) {
                // Saved again, the stored record takes the clerk's next change.
                type();
                click(w, QStringLiteral("ثبت"));
                // After loading, the window starts from what is stored now, so the same change
                // that was refused before is an ordinary edit and goes through.
                QCOMPARE(stored(myColumn), mine);
            }
        } else {
            QCOMPARE(stored(myColumn), mine);
        }
        VRN_VERIFY_BOOKS();
    }

    void deletionFromTheWindow()
    {
        TestDatabase t;
        addAccounts();
        MessageRecorder messages;
        TF_Daryaft* w = treasuryWindow<TF_Daryaft>(QStringLiteral("daryaft"));
        postCash(child<QPushButton>(w, QStringLiteral("BitBtn1")), QStringLiteral("1000"));
        postCash(child<QPushButton>(w, QStringLiteral("BitBtn1")), QStringLiteral("400"));
        QCOMPARE(w->model()->rowCount(), 2);
        selectRow(w, 1);
        // Cancel at either question changes nothing.
        for (int answers = 1; answers <= 2; ++answers) {
            messages.clear();
            for (int i = 1; i < answers; ++i)
                messages.answer(QMessageBox::Ok);
            messages.answer(QMessageBox::Cancel);
            click(w, QStringLiteral("BitBtn6"));
            QCOMPARE(messages.texts().size(), answers);
            QCOMPARE(lineCount(), 4);
        }
        messages.clear();
        click(w, QStringLiteral("BitBtn6"));
        // No answers are queued here, and the deletion still goes ahead. The three messages are
        // the two questions and the notice that the line is gone.
        QCOMPARE(messages.texts().size(), 3);
        QCOMPARE(messages.texts().last(), Texts::deleted);
        QCOMPARE(w->model()->rowCount(), 1);
        QCOMPARE(totals(party), QStringLiteral("0|1000"));
        // Deleting the party's line takes the fund's line with it: both accounts drop by 400 and
        // are left with the first receipt of 1,000.
        QCOMPARE(totals(fund), QStringLiteral("1000|0"));
        // No current line after the reload: the buttons do nothing.
        messages.clear();
        click(w, QStringLiteral("BitBtn6"));
        click(w, QStringLiteral("BitBtn7"));
        QVERIFY(messages.texts().isEmpty());
        // A line deleted meanwhile elsewhere.
        selectRow(w, 0);
        // The line is removed behind the window's back, so the grid still shows it as current. The
        // delete button must then report it missing as the only message, without asking first, and
        // read the list again, which is now empty.
        QCOMPARE(VoucherStore().remove(w->currentLineId()), VoucherStore::Outcome::Done);
        click(w, QStringLiteral("BitBtn6"));
        QCOMPARE(messages.texts(), QStringList{VoucherStore::missingText()});
        QCOMPARE(w->model()->rowCount(), 0);
        VRN_VERIFY_BOOKS();
    }
};

// Supplies main with a QApplication, which the widgets need. The class is declared in this source
// file, so its moc output has to be included here, after the declaration.
QTEST_MAIN(TestVoucherWindows)
#include "tst_voucher_windows.moc"
