// The cheque windows as the office meets them: the cheque run from the receipts window, the register's
// actions, spending from the payments window, the edits and the deletion through the vouchers' dispatch.
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "accounting/Books.h"
#include "accounting/BooksInvariants.h"
#include "accounting/BooksTesting.h"
#include "accounting/ChequeGrid.h"
#include "accounting/ChequeStore.h"
#include "accounting/ChequeTesting.h"
#include "accounting/ChequeWiring.h"
#include "accounting/Chek_bargasht.h"
#include "accounting/Chek_daryafti.h"
#include "accounting/Chek_ersal.h"
#include "accounting/Chek_pardakhti.h"
#include "accounting/Chek_virayesh.h"
#include "accounting/Chek_vosool.h"
#include "accounting/Daryaft.h"
#include "accounting/Hesabdari.h"
#include "accounting/LineDeletion.h"
#include "accounting/PD_chek.h"
#include "accounting/PD_chek_virayesh.h"
#include "accounting/PD_kharj_chek.h"
#include "accounting/Pardakht.h"
#include "accounting/WindowTesting.h"
#include "common/AppState.h"
#include "common/Errors.h"
#include "common/NumberEdit.h"
#include "common/WindowRegistry.h"
#include "data/PagedQueryModel.h"
#include "support/MessageRecorder.h"
#include "support/SecondWorkstation.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::chequeId;
using test::child;
using test::clickRowNumber;
using test::db;
using test::hand;
using test::makeCurrent;
using test::MessageRecorder;
using test::rows;
using test::SecondWorkstation;
using test::TestDatabase;
using test::tick;
using test::tickAllStates;
using test::totals;
using test::typeCheque;
using test::whenShown;

namespace {

// Account ids used through these tests: receipts post to the second figure of totals(party),
// spending a cheque posts to the first figure of totals(payee), and collecting one posts to the
// first figure of totals(bank).
const qint64 party = 57;
const qint64 payee = 59;
const qint64 bank = 58;

// The success text the tests expect from the bounce and collection windows and from a saved cheque
// edit. Sending to the bank and taking back show no such message.
const QString done = QStringLiteral("عملیات با موفقیت انجام شد");

// QPushButton::click() does nothing on a disabled button and returns only after the connected
// handlers have run. A dialog that such a handler runs to its end must therefore be prepared with
// whenShown() before the click.
void click(QWidget* w, const QString& name)
{
    child<QPushButton>(w, name)->click();
}

// setText() replaces the whole text and emits textChanged but not textEdited, so only handlers of
// the former see the value.
void setEdit(QWidget* w, const QString& name, const QString& value)
{
    child<QLineEdit>(w, name)->setText(value);
}

// Opens a receipts or payments window ready for its cheque buttons: both texts filled in, then the
// account handed over. The token set as waiting and the one given to hand() are the same, and it
// is set first, so the account arrives while the window is the one waiting for it.
template <typename W> W* treasuryWindow(const QString& token, qint64 account)
{
    W* w = W::open();
    TokenRouter::setWaiting(token);
    child<QPlainTextEdit>(w, QStringLiteral("sharh_sanad"))->setPlainText(QStringLiteral("سند"));
    child<QPlainTextEdit>(w, QStringLiteral("sharh_radif"))->setPlainText(QStringLiteral("اجاره"));
    hand(token, account);
    return w;
}

// Reads the state from the database, not from a grid, so a check on it holds whether or not a
// window has refreshed.
QString state(qint64 id)
{
    return db().scalar(QStringLiteral("SELECT vaziyat_chek FROM chek WHERE id_chek = ?"), {id}).toString();
}

// Received cheques of 500 without action, one per serial; their ids.
QList<qint64> receiveCheques(const QStringList& serials)
{
    // The ids come back in the order of the serials, and callers index into them by that order.
    // Each id is looked up by its serial, so serials must not repeat within one test database.
    QList<qint64> ids;
    for (const QString& serial : serials) {
        ChequeStore().record(test::treasuryHeader(Treasury::Receipt), {QStringLiteral("ملت"),
                                                                       QStringLiteral("مرکزی"),
                                                                       {},
                                                                       QStringLiteral("1"),
                                                                       serial,
                                                                       QStringLiteral("1402/08/15"),
                                                                       {},
                                                                       500});
        ids << chequeId(serial);
    }
    return ids;
}

} // namespace

// Each test builds its own TestDatabase, so no rows pass from one test to another. Waiting tokens
// and open windows live outside it, and init() and cleanup() deal with those.
class TestChequeWindows : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and again before each data row, so the installation of the
    // cheque windows is repeated many times in one process.
    void init()
    {
        TestDatabase::actAs(QStringLiteral("sara"));
        TokenRouter::clearWaiting();
        installChequeWindows();
    }
    // Runs even when a check has failed and left the test early, so windows still open then don't
    // leak into the next test. The test's own locals are already destroyed at this point.
    void cleanup() { test::closeWindows(); }

    // Two cheques in a run, one sent, bounced and collected, its collection undone; the other spent;
    // an amount edited everywhere.
    void officeDay()
    {
        TestDatabase t;
        test::addTestAccounts();
        MessageRecorder messages;

        auto* receipts = treasuryWindow<TF_Daryaft>(QStringLiteral("daryaft"), party);
        // Prepared before the click on the receipts window, because that click returns only when
        // the cheque window is finished with. The checks after it rely on both cheques being
        // stored.
        whenShown<TF_PD_chek>([&messages](TF_PD_chek* w) {
            typeCheque(w, QStringLiteral("100"), QStringLiteral("1,000"));
            click(w, QStringLiteral("BitBtn3"));
            QCOMPARE(w->isVisible(), true);
            // Only the amount is typed for the second cheque. The window has moved the serial on
            // by itself, from 100 to 101, which the lookup of serial 101 below confirms.
            setEdit(w, QStringLiteral("mablagh_chek"), QStringLiteral("2000"));
            // Ends the run: the question whether there is another cheque gets Cancel after the
            // second save. The first save had no prepared answer and left the window open.
            messages.answer(QMessageBox::Cancel);
            click(w, QStringLiteral("BitBtn3"));
        });
        click(receipts, QStringLiteral("BitBtn3"));
        // The question comes once after each save, so two cheques give the same text twice and
        // nothing else.
        QCOMPARE(messages.texts(), QStringList(2, QStringLiteral("چک دیگری هم وجود دارد؟")));
        const qint64 first = chequeId(QStringLiteral("100")), second = chequeId(QStringLiteral("101"));
        QVERIFY(first > 0 && second > 0);
        QCOMPARE(receipts->model()->rowCount(), 2);
        // Both cheques count for the party: 1000 + 2000 = 3000.
        QCOMPARE(totals(party), QStringLiteral("0|3000"));
        VRN_VERIFY_BOOKS();

        // The register from the menu lists both, with their total and the ticked total.
        auto* menu = TF_Hesabdari::open();
        click(menu, QStringLiteral("BitBtn5"));
        auto* reg = WindowRegistry::current<TF_Chek_daryafti>();
        QVERIFY(reg && reg->isVisible());
        QCOMPARE(reg->model()->rowCount(), 2);
        QCOMPARE(child<QLabel>(reg, QStringLiteral("jam_kol"))->text(), QStringLiteral("3,000"));
        // With every state ticked, the cheque stays listed while it is sent, bounced and
        // collected. By default the register lists only cheques without action, so it would vanish
        // after the first step.
        tickAllStates(reg);
        tick(reg, first);
        QCOMPARE(child<QLabel>(reg, QStringLiteral("jam_radif"))->text(), QStringLiteral("1,000"));

        // Send to the bank.
        makeCurrent(reg, first);
        // The first click comes before an account is chosen and must be refused with the window
        // left open. The second follows once the bank has been handed over under this window's own
        // token, and it sends the cheque.
        whenShown<TF_Chek_ersal>([](TF_Chek_ersal* w) {
            click(w, QStringLiteral("BitBtn1"));
            hand(QStringLiteral("chek_ersal"), bank);
            click(w, QStringLiteral("BitBtn1"));
        });
        messages.clear();
        click(reg, QStringLiteral("ersal_bank"));
        // One message in all: the refusal of the first click. The successful send adds none.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("نام حساب درست انتخاب نشده است!")});
        QCOMPARE(state(first), QStringLiteral("ارسال شده به بانک"));
        // The finished window must not leave its token waiting, or an account picked later would
        // be routed to a window that is gone.
        QVERIFY(TokenRouter::waiting() != QStringLiteral("chek_ersal"));

        // Bounce, then collect: the bank is preset from the send.
        makeCurrent(reg, first);
        // A cheque already at the bank can't be sent again but can be taken back. The row is made
        // current anew because the buttons depend on the state of the cheque they would act on.
        QVERIFY(!child<QPushButton>(reg, QStringLiteral("ersal_bank"))->isEnabled());
        QVERIFY(child<QPushButton>(reg, QStringLiteral("pas_bank"))->isEnabled());
        whenShown<TF_Chek_bargasht>([](TF_Chek_bargasht* w) { click(w, QStringLiteral("BitBtn1")); });
        messages.clear();
        click(reg, QStringLiteral("bargasht"));
        QCOMPARE(messages.texts(), QStringList{done});
        QCOMPARE(state(first), QStringLiteral("برگشت شده"));
        makeCurrent(reg, first);
        // A bounced cheque can't bounce twice, yet it can still be collected, as the next step
        // does.
        QVERIFY(!child<QPushButton>(reg, QStringLiteral("bargasht"))->isEnabled());
        whenShown<TF_Chek_vosool>([](TF_Chek_vosool* w) {
            // Nobody picks an account in this window. The name comes from the bank chosen at the
            // send and has survived the bounce in between.
            QCOMPARE(child<QLineEdit>(w, QStringLiteral("name_hesab"))->text(), QStringLiteral("بانک ملت"));
            QCOMPARE(child<QLabel>(w, QStringLiteral("jam_kol"))->text(), QStringLiteral("1,000"));
            click(w, QStringLiteral("BitBtn1"));
        });
        messages.clear();
        click(reg, QStringLiteral("vosool"));
        QCOMPARE(messages.texts(), QStringList{done});
        QCOMPARE(state(first), QStringLiteral("وصول شده"));
        // Only the collection posts to the bank account: 1000 for the first cheque, while the
        // second is untouched.
        QCOMPARE(totals(bank), QStringLiteral("1000|0"));
        makeCurrent(reg, first);
        QVERIFY(!child<QPushButton>(reg, QStringLiteral("vosool"))->isEnabled());
        VRN_VERIFY_BOOKS();

        // Its collection line deleted through the vouchers' deletion: back at the bank.
        const qint64 collected =
            db().scalar(QStringLiteral("SELECT MAX(id_asnad) FROM asnad WHERE id_chek = ? AND id_hesab = ?"),
                        {first, bank})
                .toLongLong();
        messages.clear();
        // The line deleted is the cheque's newest one on the bank account, taken by MAX(id_asnad),
        // which is the one the collection posted.
        QCOMPARE(LineDeletion::run(collected, nullptr), DeletionResult::Deleted);
        // The cheque question is the second message of the deletion, hence index 1. value() gives
        // an empty string when there are fewer messages, so the comparison fails instead of
        // reading past the end.
        QCOMPARE(
            messages.texts().value(1),
            QStringLiteral(
                "نوع سند، چک می باشد و با حذف این سند، سند مرتبط باآن نیز حذف می گردد، آیا مایل به حذف هستید؟"));
        // The cheque goes back to the sent state, although it was marked as bounced just before
        // the collection. The bank account returns to zero with it.
        QCOMPARE(state(first), QStringLiteral("ارسال شده به بانک"));
        QCOMPARE(totals(bank), QStringLiteral("0|0"));
        VRN_VERIFY_BOOKS();

        // Payments: the other cheque spent.
        auto* payments = treasuryWindow<TF_Pardakht>(QStringLiteral("pardakht"), payee);
        whenShown<TF_PD_kharj_chek>([second](TF_PD_kharj_chek* w) {
            auto* upper = child<QTableView>(w, QStringLiteral("DBGridEh1"));
            // Only the second cheque is on offer, since the first is at the bank and so can't be
            // spent.
            QCOMPARE(upper->model()->rowCount(), 1);
            // The row is selected but not ticked, so this takes the path where the button falls
            // back to the selected row.
            upper->selectionModel()->select(upper->model()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            click(w, QStringLiteral("BitBtn1"));
            // The only cheque has already moved to the lower list, so the second click finds
            // nothing left to take. The chosen list must still hold it once, not twice.
            click(w, QStringLiteral("BitBtn1"));
            QCOMPARE(w->chosen(), QList<qint64>{second});
            QCOMPARE(child<QTableView>(w, QStringLiteral("DBGridEh2"))->model()->rowCount(), 1);
            click(w, QStringLiteral("BitBtn3"));
        });
        click(payments, QStringLiteral("BitBtn9"));
        QCOMPARE(state(second), QStringLiteral("خرج شده"));
        QCOMPARE(payments->model()->rowCount(), 1);
        // Spending posts the full amount of the cheque, 2000, to the payee.
        QCOMPARE(totals(payee), QStringLiteral("2000|0"));

        // "ویرایش چک" changes the amount on every line of the cheque.
        reg->reload();
        // The cheque was spent through another window, so the register is reloaded first and the
        // row made current after that.
        makeCurrent(reg, second);
        whenShown<TF_Chek_virayesh>([](TF_Chek_virayesh* w) {
            QCOMPARE(child<QComboBox>(w, QStringLiteral("vaziyat_chek"))->currentText(),
                     QStringLiteral("خرج شده"));
            setEdit(w, QStringLiteral("mablagh_chek"), QStringLiteral("2500"));
            click(w, QStringLiteral("BitBtn3"));
        });
        click(reg, QStringLiteral("virayesh"));
        // Four lines carry the cheque: two from its receipt and two from its spending. An amount
        // stands on one side of a line and zero on the other, so bed + bes gives the amount
        // whichever side it is on.
        QCOMPARE(rows(QStringLiteral("SELECT bed + bes FROM asnad WHERE id_chek = ?"), {second}),
                 QStringList(4, QStringLiteral("2500")));
        QCOMPARE(totals(payee), QStringLiteral("2500|0"));
        VRN_VERIFY_BOOKS();
    }

    // Another workstation saves the cheque while its edit window is open: a field only one side changed
    // keeps its change; one both changed differently is refused with nothing written.
    void chequeEditMeetsAnotherWorkstationsSave_data()
    {
        // Each row names the column and value the other workstation writes, the column and value
        // typed here, and whether the save must be refused. The column names double as the names
        // of the edit controls.
        QTest::addColumn<QString>("theirColumn");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("myColumn");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<bool>("refused");
        const QString account = QStringLiteral("hesab_chek"), amount = QStringLiteral("mablagh_chek");
        QTest::newRow("account changed, amount edited") << account << "999" << amount << "2500" << false;
        QTest::newRow("date changed, account edited")
            << QStringLiteral("date_chek") << "1402/09/01" << account << "888" << false;
        // Both sides changed the field, but to the same value, so there is nothing to choose
        // between and the save goes through.
        QTest::newRow("same account typed at both") << account << "888" << account << "888" << false;
        // The stored amount starts at 500, the other side makes it 700 and this window 2500.
        // Neither equals the starting value nor the other, so the save is refused.
        QTest::newRow("amount edited at both") << amount << "700" << amount << "2500" << true;
        QTest::newRow("account edited at both") << account << "999" << account << "888" << true;
    }
    void chequeEditMeetsAnotherWorkstationsSave()
    {
        QFETCH(QString, theirColumn);
        QFETCH(QString, theirs);
        QFETCH(QString, myColumn);
        QFETCH(QString, mine);
        QFETCH(bool, refused);
        TestDatabase t;
        test::addTestAccounts();
        MessageRecorder messages;
        const qint64 id = receiveCheques({QStringLiteral("7")}).first();
        const auto stored = [&](const QString& column) {
            return rows(QStringLiteral("SELECT %1 FROM chek WHERE id_chek = ?").arg(column), {id}).value(0);
        };
        const QStringList linesBefore =
            rows(QStringLiteral("SELECT bed + bes FROM asnad WHERE id_chek = ?"), {id});
        // The window has to load the cheque before the other workstation writes. Only then does it
        // hold the old values against which both changes are told apart.
        auto* w = TF_Chek_virayesh::create(id);
        w->show();
        {
            // The inner block ends the second workstation before the save here, so its write is
            // complete by then.
            SecondWorkstation other(t);
            other.db().update(QStringLiteral("chek"), {{theirColumn, theirs}}, QStringLiteral("id_chek"), id);
        }
        setEdit(w, myColumn, mine);
        // The answers are prepared before the click, because the save asks its questions while the
        // click is still running.
        messages.answer(QMessageBox::Ok);
        messages.answer(QMessageBox::No);
        click(w, QStringLiteral("BitBtn3"));

        // True in every row: a merged save leaves the other side's field alone, a refused one
        // writes nothing, and where both typed 888 the value is the same.
        QCOMPARE(stored(theirColumn), theirs);
        if (refused) {
            QCOMPARE(messages.texts().last(), ChangedElsewhere().text());
            QCOMPARE(messages.shown().last().icon, MessageIcon::Question);
            QVERIFY(w->isVisible());
            // The typed value stays in the window after a refusal, so the user doesn't lose it.
            // Amounts are shown grouped, 2500 as 2,500, so the commas are removed before
            // comparing.
            QCOMPARE(child<QLineEdit>(w, myColumn)->text().remove(QLatin1Char(',')), mine);
            // The log column is still null, which shows that the refused save left no trace there
            // either.
            QCOMPARE(stored(QStringLiteral("log")), QStringLiteral("NULL"));
            QCOMPARE(rows(QStringLiteral("SELECT bed + bes FROM asnad WHERE id_chek = ?"), {id}),
                     linesBefore);
        } else {
            QCOMPARE(messages.texts().last(), done);
            QCOMPARE(stored(myColumn), mine);
            // An amount has to reach each line of the cheque as well, here from 500 to 2500, or
            // the books would no longer agree with the cheque. An edited account number has no
            // such effect on the amounts.
            if (myColumn == QStringLiteral("mablagh_chek"))
                QCOMPARE(rows(QStringLiteral("SELECT bed + bes FROM asnad WHERE id_chek = ?"), {id}),
                         QStringList(linesBefore.size(), mine));
            VRN_VERIFY_BOOKS();
        }
    }

    // Another workstation changes the cheque line, or the cheque, while the line's edit window is open:
    // what only one side changed keeps its change; what both changed differently, or cheque fields typed
    // while the cheque has since moved on, is refused with nothing written.
    void chequeLineEditMeetsAnotherWorkstationsSave_data()
    {
        QTest::addColumn<QString>("theirs"); // table.column=value, or "collected"
        QTest::addColumn<QString>("myControl");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<bool>("refused");
        QTest::newRow("cheque's account there, amount here") << "chek.hesab_chek=999"
                                                             << "mablagh_chek"
                                                             << "1800" << false;
        QTest::newRow("line text there, amount here") << "asnad.sharh_radif=آنها"
                                                      << "mablagh_chek"
                                                      << "1800" << false;
        QTest::newRow("line text at both") << "asnad.sharh_radif=آنها"
                                           << "sharh_radif"
                                           << "من" << true;
        QTest::newRow("cheque's account at both") << "chek.hesab_chek=999"
                                                  << "hesab_chek"
                                                  << "888" << true;
        // The other side doesn't edit the account number here; it collects the cheque. The
        // cheque's fields are locked from then on, so typing into one is refused even though no
        // single field was typed at both.
        QTest::newRow("cheque collected there, its account edited here") << "collected"
                                                                         << "hesab_chek"
                                                                         << "888" << true;
    }
    void chequeLineEditMeetsAnotherWorkstationsSave()
    {
        QFETCH(QString, theirs);
        QFETCH(QString, myControl);
        QFETCH(QString, mine);
        QFETCH(bool, refused);
        TestDatabase t;
        test::addTestAccounts();
        MessageRecorder messages;
        const qint64 id = receiveCheques({QStringLiteral("7")}).first();
        // The lowest id is the first line the receipt posted for this cheque. The window edits one
        // line but also shows the fields of the cheque behind it.
        const qint64 line =
            db().scalar(QStringLiteral("SELECT MIN(id_asnad) FROM asnad WHERE id_chek = ?"), {id})
                .toLongLong();
        // Opened before the other side writes, so that it holds the old values. The empty callback
        // means this test doesn't ask to be told of the save.
        auto* w = TF_PD_chek_virayesh::create(line, {});
        w->show();
        QString theirTable, theirColumn, theirValue;
        {
            SecondWorkstation other(t);
            if (theirs == QLatin1String("collected")) {
                ChequeStore(other.db()).collect({id}, bank, QStringLiteral("1402/07/15"));
            } else {
                // Splitting at the dot and the equals sign turns "chek.hesab_chek=999" into chek,
                // hesab_chek and 999. A value in the data rows must therefore contain neither
                // character.
                const QStringList parts = theirs.split(QRegularExpression(QStringLiteral("[.=]")));
                theirTable = parts.at(0), theirColumn = parts.at(1), theirValue = parts.at(2);
                const bool cheque = theirTable == QLatin1String("chek");
                other.db().update(theirTable, {{theirColumn, theirValue}},
                                  cheque ? QStringLiteral("id_chek") : QStringLiteral("id_asnad"),
                                  cheque ? id : line);
            }
        }
        // Takes all cheque and voucher rows and the account totals, so that a single comparison
        // shows whether anything at all was written.
        const auto books = [] {
            return rows(QStringLiteral("SELECT * FROM asnad ORDER BY id_asnad")) +
                   rows(QStringLiteral("SELECT * FROM chek ORDER BY id_chek")) +
                   rows(QStringLiteral("SELECT id_hesab, bed, bes FROM hesab ORDER BY id_hesab"));
        };
        // Taken after the other side's write and before the save here, so a difference can come
        // only from this window.
        const QStringList booksThen = books();
        // The line text sits in a QPlainTextEdit and the cheque fields in line edits. findChild()
        // returns null when no memo has that name, which selects the second branch.
        if (auto* memo = w->findChild<QPlainTextEdit*>(myControl))
            memo->setPlainText(mine);
        else
            setEdit(w, myControl, mine);
        messages.answer(QMessageBox::No);
        click(w, QStringLiteral("BitBtn3"));

        if (refused) {
            // The whole list is compared, so the question about the other side's change must be
            // the only message shown.
            QCOMPARE(messages.texts(), QStringList{ChangedElsewhere().text()});
            QCOMPARE(messages.shown().last().icon, MessageIcon::Question);
            QVERIFY(w->isVisible());
            QCOMPARE(books(), booksThen);
            return;
        }
        const auto stored = [&](const QString& table, const QString& column) {
            const bool cheque = table == QLatin1String("chek");
            return db()
                .scalar(
                    QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                        .arg(column, table, cheque ? QStringLiteral("id_chek") : QStringLiteral("id_asnad")),
                    {cheque ? id : line})
                .toString();
        };
        QCOMPARE(stored(theirTable, theirColumn), theirValue);
        // Both rows that are not refused edit the amount, so the value typed here can be checked
        // against mablagh_chek directly.
        QCOMPARE(stored(QStringLiteral("chek"), QStringLiteral("mablagh_chek")), mine);
        // The cheque has only its two receipt lines, and both must follow the amount from 500 to
        // 1800.
        QCOMPARE(rows(QStringLiteral("SELECT bed + bes FROM asnad WHERE id_chek = ?"), {id}),
                 QStringList(2, mine));
        VRN_VERIFY_BOOKS();
    }

    // The spending window's lists take the ticked cheques, in the order ticked, else the selected one.
    void spendingTakesTheTickedCheques()
    {
        TestDatabase t;
        test::addTestAccounts();
        MessageRecorder messages;
        const QList<qint64> ids =
            receiveCheques({QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")});
        auto* w = TF_PD_kharj_chek::create(test::treasuryHeader(Treasury::Payment, 1, payee));
        w->show();
        auto* upper = child<QTableView>(w, QStringLiteral("DBGridEh1"));
        auto* lower = child<QTableView>(w, QStringLiteral("DBGridEh2"));
        // Finds the row through the cheque's id, so the test doesn't depend on how a grid is
        // sorted. The cast holds only while both grids use a PagedQueryModel.
        const auto rowOf = [](QTableView* grid, qint64 id) {
            return static_cast<PagedQueryModel*>(grid->model())->rowOfId(id);
        };
        QCOMPARE(upper->model()->rowCount(), 3);
        // Serial 9 is ticked before serial 7, against the order of receipt, so the next check can
        // tell the order of ticking from the order of the ids.
        clickRowNumber(upper, rowOf(upper, ids.at(2)));
        clickRowNumber(upper, rowOf(upper, ids.at(0)));
        click(w, QStringLiteral("BitBtn1"));
        QCOMPARE(w->chosen(), (QList<qint64>{ids.at(2), ids.at(0)}));
        QCOMPARE(lower->model()->rowCount(), 2);
        // Giving back works the same way from the lower list: 7 is ticked there and leaves the
        // chosen cheques, and 9 stays.
        clickRowNumber(lower, rowOf(lower, ids.at(0)));
        click(w, QStringLiteral("BitBtn2"));
        QCOMPARE(w->chosen(), QList<qint64>{ids.at(2)});
        QVERIFY(messages.texts().isEmpty());
    }

    // Follows one cheque of 500 through the register to show that ticks never outlive the row they
    // stand on, and that actions without a fitting cheque change nothing.
    void registerRefusesIneligibleTicks()
    {
        TestDatabase t;
        test::addTestAccounts();
        MessageRecorder messages;
        ChequeStore store;
        const qint64 id = receiveCheques({QStringLiteral("7")}).at(0);
        auto* reg = TF_Chek_daryafti::open();
        // Nothing is ticked or highlighted yet, so there is no cheque to collect.
        QVERIFY(!child<QPushButton>(reg, QStringLiteral("vosool"))->isEnabled());
        tick(reg, id);
        makeCurrent(reg, id);
        // Not at the bank: taking back finds nothing to take.
        child<QPushButton>(reg, QStringLiteral("pas_bank"))->setEnabled(true);
        // The button was enabled by hand, so the click gets past the button rules and reaches the
        // check of the cheque's state behind them.
        click(reg, QStringLiteral("pas_bank"));
        QCOMPARE(messages.texts(), QStringList{ChequeStore::noEligibleText()});
        // Sent through the store and not through the window, so the register learns of it only on
        // the reload.
        store.send({id}, bank);
        reg->reload();
        // Sent, it left the list of cheques without action and its tick went with it.
        QCOMPARE(reg->model()->ticked(), QList<qint64>{});
        // Listing every state brings the sent cheque back into view, where it can be ticked again
        // and taken back.
        tickAllStates(reg);
        tick(reg, id);
        makeCurrent(reg, id);
        click(reg, QStringLiteral("pas_bank"));
        // Taking back clears the assigned bank as well as the state. COALESCE turns a null bank
        // into visible text, giving "state|NULL" as the expected row.
        QCOMPARE(rows(QStringLiteral("SELECT vaziyat_chek, COALESCE(bank_vagozari, 'NULL') FROM chek")),
                 QStringList{QStringLiteral("بدون اقدام|NULL")});
        // A search that hides a ticked cheque drops its tick.
        tick(reg, id);
        QCOMPARE(child<QLabel>(reg, QStringLiteral("jam_radif"))->text(), QStringLiteral("500"));
        // The filter applies as soon as the text changes; no button is pressed. The ticked total
        // falls from 500 to 0 along with the tick.
        child<QLineEdit>(reg, QStringLiteral("Edit1"))->setText(QStringLiteral("no such text"));
        QCOMPARE(reg->model()->ticked(), QList<qint64>{});
        QCOMPARE(child<QLabel>(reg, QStringLiteral("jam_radif"))->text(), QStringLiteral("0"));
        // The search is removed first, so that the empty list checked next comes from the state
        // boxes and not from the text. Each box was ticked, so one click on each unticks it.
        child<QLineEdit>(reg, QStringLiteral("Edit1"))->clear();
        // Unticking every state empties the list.
        for (QCheckBox* box : reg->findChildren<QCheckBox*>())
            box->click();
        QCOMPARE(reg->model()->rowCount(), 0);
        QCOMPARE(child<QLabel>(reg, QStringLiteral("jam_kol"))->text(), QStringLiteral("0"));
        // The edit on an empty list does nothing.
        QPointer<TF_Chek_virayesh> before = WindowRegistry::current<TF_Chek_virayesh>();
        click(reg, QStringLiteral("virayesh"));
        // The same pointer as before, or null both times, shows that no new edit window was
        // opened.
        QCOMPARE(WindowRegistry::current<TF_Chek_virayesh>(), before.data());

        auto* issued = TF_Chek_pardakhti::open();
        QCOMPARE(issued->windowTitle(), QStringLiteral("چکهای پرداختی"));
        // The register of issued cheques has no sending to the bank, and it offers three states to
        // filter by.
        QVERIFY(!issued->findChild<QPushButton*>(QStringLiteral("ersal_bank")));
        QCOMPARE(issued->findChildren<QCheckBox*>().size(), 3);
    }

    // The actions follow the ticked cheques, or the highlighted one when none is ticked.
    void registerActsOnTicksElseTheCurrentRow()
    {
        TestDatabase t;
        test::addTestAccounts();
        MessageRecorder messages;
        ChequeStore store;
        receiveCheques({QStringLiteral("7"), QStringLiteral("8")});
        const qint64 sent = chequeId(QStringLiteral("7")), collected = chequeId(QStringLiteral("8"));
        store.send({sent}, bank);
        // Sets the state alone, without the lines a real collection posts. The buttons need no
        // more than that, and this test makes no check of the books.
        db().exec(QStringLiteral("UPDATE chek SET vaziyat_chek = ? WHERE id_chek = ?"),
                  {QStringLiteral("وصول شده"), collected});
        auto* reg = TF_Chek_daryafti::open();
        tickAllStates(reg);
        // One digit per button in the order collect, bounce, send, take back. "1101" thus means
        // all but sending, which is what a cheque at the bank allows.
        const auto enabled = [reg] {
            QString on;
            for (const char* name : {"vosool", "bargasht", "ersal_bank", "pas_bank"})
                on +=
                    QLatin1Char(child<QPushButton>(reg, QString::fromLatin1(name))->isEnabled() ? '1' : '0');
            return on;
        };
        makeCurrent(reg, collected);
        QCOMPARE(enabled(), QStringLiteral("0000"));
        // A tick alone offers what the ticked cheque allows, whatever row is highlighted.
        reg->model()->setTicked(sent, true);
        // The collected cheque is still the highlighted row and would allow nothing, so these
        // buttons come from the ticked one.
        QCOMPARE(enabled(), QStringLiteral("1101"));
        reg->model()->setTicked(sent, false);
        // With the tick gone, the highlighted collected cheque decides again.
        QCOMPARE(enabled(), QStringLiteral("0000"));
        // Highlighted and not ticked: the action takes that cheque.
        makeCurrent(reg, sent);
        QCOMPARE(enabled(), QStringLiteral("1101"));
        click(reg, QStringLiteral("pas_bank"));
        QVERIFY(messages.texts().isEmpty());
        // The cheque taken back is the highlighted one, with no tick set at all.
        QCOMPARE(state(sent), QStringLiteral("بدون اقدام"));
    }

    // The receipts window's edit reaches the cheque line edit; the window's figures follow the save.
    void editFromTheReceiptsWindow()
    {
        TestDatabase t;
        test::addTestAccounts();
        MessageRecorder messages;
        auto* receipts = treasuryWindow<TF_Daryaft>(QStringLiteral("daryaft"), party);
        whenShown<TF_PD_chek>([&messages](TF_PD_chek* w) {
            typeCheque(w, QStringLiteral("00123"), QStringLiteral("1500000"));
            messages.answer(QMessageBox::Cancel);
            click(w, QStringLiteral("BitBtn3"));
        });
        click(receipts, QStringLiteral("BitBtn3"));
        auto* grid = child<QTableView>(receipts, QStringLiteral("DBGridEh1"));
        const QModelIndex first = receipts->model()->index(0, 1);
        // setCurrentIndex() doesn't emit clicked(), so the signal is sent by hand to run what a
        // real click on the row would.
        grid->setCurrentIndex(first);
        emit grid->clicked(first);
        whenShown<TF_PD_chek_virayesh>([](TF_PD_chek_virayesh* w) {
            setEdit(w, QStringLiteral("mablagh_chek"), QStringLiteral("1800000"));
            click(w, QStringLiteral("BitBtn3"));
        });
        click(receipts, QStringLiteral("BitBtn7"));
        // The label shows the new amount without a reload by the test, so the window refreshed
        // itself after the save. The party's total follows from 1500000 to 1800000.
        QCOMPARE(child<QLabel>(receipts, QStringLiteral("bes"))->text(), QStringLiteral("1,800,000"));
        QCOMPARE(totals(party), QStringLiteral("0|1800000"));
        QCOMPARE(rows(QStringLiteral("SELECT mablagh_chek FROM chek")),
                 QStringList{QStringLiteral("1800000")});
        VRN_VERIFY_BOOKS();
    }

    // Edits one cheque twice from its line: first while it is without action, when the amount may
    // change, then after its collection, when only the voucher data may.
    void chequeLineEdit()
    {
        TestDatabase t;
        test::addTestAccounts();
        MessageRecorder messages;
        ChequeStore store;
        const ChequeFields f{QStringLiteral("ملت"), QStringLiteral("مرکزی"),      {}, QStringLiteral("1"),
                             QStringLiteral("8"),   QStringLiteral("1402/08/15"), {}, 1500000};
        store.record(test::treasuryHeader(Treasury::Receipt), f);
        const qint64 id = chequeId(QStringLiteral("8"));
        const qint64 line =
            db().scalar(QStringLiteral("SELECT MIN(id_asnad) FROM asnad WHERE id_chek = ?"), {id})
                .toLongLong();

        qint64 savedVoucher = 0;
        // The callback writes to a local variable by reference, so it may run only while this test
        // does. Starting from 0, the value 1 shows that it ran and passed the voucher's number.
        auto* w = TF_PD_chek_virayesh::create(line, [&savedVoucher](qint64 v) { savedVoucher = v; });
        w->show();
        QCOMPARE(child<NumberEdit>(w, QStringLiteral("mablagh_chek"))->text(), QStringLiteral("1,500,000"));
        QVERIFY(child<NumberEdit>(w, QStringLiteral("mablagh_chek"))->isEnabled());
        setEdit(w, QStringLiteral("mablagh_chek"), QStringLiteral("1800000"));
        click(w, QStringLiteral("BitBtn3"));
        QCOMPARE(savedVoucher, qint64(1));
        QCOMPARE(totals(party), QStringLiteral("0|1800000"));
        QCOMPARE(rows(QStringLiteral("SELECT mablagh_chek FROM chek")),
                 QStringList{QStringLiteral("1800000")});
        VRN_VERIFY_BOOKS();

        // Collected: the cheque group is locked.
        store.collect({id}, bank, QStringLiteral("1402/07/15"));
        // A second window is created because this one must load the cheque in its collected state.
        auto* again = TF_PD_chek_virayesh::create(line, {});
        again->show();
        QVERIFY(!child<NumberEdit>(again, QStringLiteral("mablagh_chek"))->isEnabled());
        QVERIFY(!child<QComboBox>(again, QStringLiteral("bank_name"))->isEnabled());
        // Only the voucher data changes: both lines of the pair, not the cheque nor any amount.
        const QStringList chequeBefore = rows(QStringLiteral("SELECT * FROM chek"));
        child<QPlainTextEdit>(again, QStringLiteral("sharh_radif"))->setPlainText(QStringLiteral("شرح تازه"));
        click(again, QStringLiteral("BitBtn3"));
        // The search is by the new text, so it finds just the lines that were changed: the two of
        // the receipt. The lines of the collection keep their own text.
        QCOMPARE(rows(QStringLiteral("SELECT bed + bes FROM asnad WHERE sharh_radif = 'شرح تازه'")),
                 QStringList(2, QStringLiteral("1800000")));
        // The whole row is compared, so a save that only touches the cheque's record without
        // changing its amount would show up too.
        QCOMPARE(rows(QStringLiteral("SELECT * FROM chek")), chequeBefore);
        VRN_VERIFY_BOOKS();
    }
};

// QTEST_MAIN supplies main() with an application object, which widgets need. The class with
// Q_OBJECT is defined in this source file, so its moc output has to be included after it.
QTEST_MAIN(TestChequeWindows)
#include "tst_cheque_windows.moc"
