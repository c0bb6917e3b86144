// The cheques: the state machine as a table, and on the database every action from states reached by
// real operations, with the books checked after each step; all-or-nothing batches; the register search.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "accounting/Books.h"
#include "accounting/BooksInvariants.h"
#include "accounting/BooksTesting.h"
#include "accounting/ChequeRules.h"
#include "accounting/ChequeStore.h"
#include "accounting/ChequeWiring.h"
#include "accounting/PD_chek.h"
#include "accounting/WindowTesting.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/DateLists.h"
#include "common/NumberEdit.h"
#include "data/PagedQueryModel.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;
using Books::ChequeKind;
using Books::ChequeState;
using test::admin;
using test::db;
using test::rows;
using test::TestDatabase;
using test::totals;

namespace {

// These ids also appear as literals in the expected rows below ("57|0|5000", "|58", "id_hesab =
// 57"), so changing a constant here means changing those strings too.
const qint64 party = 57;
const qint64 bank = 58;
const qint64 received = 6; // همه چک های دریافتی
const qint64 issued = 9;   // همه چک های پرداختی

const auto addAccounts = test::addTestAccounts;

TreasuryHeader header(Treasury kind, qint64 voucher = 1)
{
    return test::treasuryHeader(kind, voucher);
}

// Fills every field the tests rely on except the info text, which is read back as NULL after
// recording. All cheques made here share one bank and branch, which is what lets a test check that
// a bank name is learned once.
ChequeFields fields(const QString& serial, qint64 amount, const QString& due = QStringLiteral("1402/08/15"))
{
    ChequeFields f;
    f.bankName = QStringLiteral("ملت");
    f.bankShobe = QStringLiteral("مرکزی");
    f.hesabChek = QStringLiteral("1234");
    f.serial = serial;
    f.dateChek = due;
    f.amount = amount;
    return f;
}

// Looking up by serial alone is enough because the store refuses a serial that is already present,
// whether on a received or an issued cheque.
qint64 chequeId(const QString& serial)
{
    return db()
        .scalar(QStringLiteral("SELECT id_chek FROM chek WHERE serial_chek = ?"), {serial})
        .toLongLong();
}

QString state(qint64 id)
{
    // The result is "state word|bank account", for example a cheque sent to account 58 ends in
    // "|58". COALESCE makes an unset bank show as NULL. When the cheque no longer exists, value(0)
    // on the empty list gives an empty string, and the tests use that to recognise a deleted
    // cheque.
    return rows(QStringLiteral(
                    "SELECT vaziyat_chek, COALESCE(bank_vagozari, 'NULL') FROM chek WHERE id_chek = ?"),
                {id})
        .value(0);
}

// Every line of the cheque carries its amount, and the holding account's lines of it net to net.
void verifyCheque(qint64 id, qint64 holding, qint64 net)
{
    // A failing QCOMPARE in this helper marks the test as failed but returns from the helper only,
    // so the caller carries on with its next step.
    const qint64 amount =
        db().scalar(QStringLiteral("SELECT mablagh_chek FROM chek WHERE id_chek = ?"), {id}).toLongLong();
    // A line has its amount on one side and 0 on the other, so bed + bes is the amount whichever
    // side is used. Counting the lines that differ covers the whole cheque in one query.
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM asnad WHERE id_chek = ? AND bed + bes <> ?"),
                         {id, amount})
                 .toInt(),
             0);
    // COALESCE turns the NULL that SUM gives for no lines into 0, and the cast turns the decimal
    // sum into a whole number.
    const qint64 n =
        db().scalar(QStringLiteral("SELECT CAST(COALESCE(SUM(bed - bes), 0) AS SIGNED) FROM asnad "
                                   "WHERE id_chek = ? AND id_hesab = ?"),
                    {id, holding})
            .toLongLong();
    // The sign depends on the kind: a received cheque is held as a debit on account 6 and an
    // issued one as a credit on account 9. Taking the absolute value lets callers pass the plain
    // amount for both.
    QCOMPARE(qAbs(n), net);
}

// Returns the newest line whose text starts with the prefix. Both lines of a pair can share a
// prefix, and then the second one written is returned: for a recorded receipt that is the line on
// account 6, not the one on the party.
qint64 lineWith(qint64 chequeIdValue, const QString& prefix)
{
    return db()
        .scalar(QStringLiteral("SELECT MAX(id_asnad) FROM asnad WHERE id_chek = ? AND sharh_radif LIKE ?"),
                {chequeIdValue, prefix + QStringLiteral("%")})
        .toLongLong();
}

// Runs an action on one cheque as its window would; the deletion takes the cheque's newest line.
void runAction(ChequeStore& store, qint64 id, ChequeAction action)
{
    switch (action) {
    case ChequeAction::Send:
        store.send({id}, bank);
        break;
    case ChequeAction::TakeBack:
        store.takeBack({id});
        break;
    case ChequeAction::Collect:
        store.collect({id}, bank, QStringLiteral("1402/08/01"));
        break;
    case ChequeAction::Bounce:
        store.bounce({id}, QStringLiteral("1402/08/01"));
        break;
    case ChequeAction::Spend:
        store.spend(test::treasuryHeader(Treasury::Payment, 70), {id});
        break;
    // Any action without its own case ends up here and is run as a deletion. The cheque must still
    // have at least one line, because the line that is looked up is dereferenced at once.
    default: {
        const qint64 newest =
            db().scalar(QStringLiteral("SELECT MAX(id_asnad) FROM asnad WHERE id_chek = ?"), {id})
                .toLongLong();
        // The store classifies the line first, and that same classification is passed on to
        // removeLine, so a cheque without later actions goes whole while otherwise only the newest
        // pair goes.
        const ChequeLineDeletion d = store.deletionOf(*VoucherStore().line(newest));
        // deletionOf reports a refusal as a value, while the other actions throw. Throwing Refused
        // here lets the caller treat all actions alike.
        if (d == ChequeLineDeletion::RefusedAtBank || d == ChequeLineDeletion::RefusedOtherLine)
            throw Refused(QStringLiteral("refused"));
        store.removeLine(newest, d);
    }
    }
}

QStringList books()
{
    // A snapshot of all lines, all cheques and the account totals, compared before and after an
    // operation that must write nothing. The ORDER BY clauses make two snapshots of the same data
    // equal as lists, and SELECT * brings in the log column too.
    return rows(QStringLiteral("SELECT * FROM asnad ORDER BY id_asnad")) +
           rows(QStringLiteral("SELECT * FROM chek ORDER BY id_chek")) +
           rows(QStringLiteral("SELECT id_hesab, bed, bes FROM hesab ORDER BY id_hesab"));
}

} // namespace

class TestCheques : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test runs this before every test function and before each data row, so every run
        // starts with a user set and the same time.
        TestDatabase::actAs(QStringLiteral("sara"));
        // 28 May 2023 is 1402/03/07 in the Persian calendar. That is the "today" expected below as
        // the recording date of a cheque and as the date of a re-receipt, so moving this clock
        // changes those expected rows.
        Clock::setSource([] { return QDateTime(QDate(2023, 5, 28), QTime(9, 15, 0)); });
    }
    void cleanup()
    {
        // Runs after failed tests as well, where a QCOMPARE has returned early, so open windows,
        // the fixed clock and the user name do not carry over into the next test.
        test::closeWindows();
        Clock::setSource({});
        appState().username.clear();
    }

    void stateMachine_data()
    {
        // The enums travel as int so that Qt Test can store them without registering them as meta
        // types; stateMachine() casts them back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("action");
        // Tells whether the cheque had gone to the bank before. The state alone does not say so,
        // yet undoing a collection depends on it.
        QTest::addColumn<bool>("sent");
        // "-" refused; otherwise the end state word index (or "deleted") and the pairs.
        QTest::addColumn<QString>("expected");
        using A = ChequeAction;
        const int R = int(ChequeKind::Received), I = int(ChequeKind::Issued);
        const int N = int(ChequeState::NoAction), B = int(ChequeState::AtBank),
                  C = int(ChequeState::Collected), X = int(ChequeState::Bounced), S = int(ChequeState::Spent);
        const auto row = [](const char* name, int k, int s, ChequeAction a, bool sent, const char* e) {
            QTest::newRow(name) << k << s << int(a) << sent << QString::fromLatin1(e);
        };
        row("R send new", R, N, A::Send, false, "AtBank:");
        // Bouncing moved the amount back to the counterparty, so a bounced cheque has to be
        // received again before it can go to the bank. A new cheque is still held and needs no
        // pair.
        row("R send bounced", R, X, A::Send, false, "AtBank:ReReceipt");
        row("R send at bank", R, B, A::Send, false, "-");
        row("I send", I, N, A::Send, false, "-");
        row("R take back", R, B, A::TakeBack, true, "NoAction:");
        row("R take back new", R, N, A::TakeBack, false, "-");
        row("R collect new", R, N, A::Collect, false, "Collected:Collection");
        row("R collect at bank", R, B, A::Collect, true, "Collected:Collection");
        // Two pairs in this order: the re-receipt puts the amount back on the holding account, and
        // the collection then takes it out again. The order in the expected string is checked as
        // well.
        row("R collect bounced", R, X, A::Collect, false, "Collected:ReReceipt,Collection");
        row("R collect collected", R, C, A::Collect, false, "-");
        row("R collect spent", R, S, A::Collect, false, "-");
        row("I collect new", I, N, A::Collect, false, "Collected:Collection");
        row("I collect bounced", I, X, A::Collect, false, "Collected:ReReceipt,Collection");
        row("I collect at bank", I, B, A::Collect, false, "-");
        row("R bounce new", R, N, A::Bounce, false, "Bounced:Bounce");
        row("R bounce at bank", R, B, A::Bounce, true, "Bounced:Bounce");
        row("R bounce bounced", R, X, A::Bounce, false, "-");
        row("I bounce new", I, N, A::Bounce, false, "Bounced:Bounce");
        row("I bounce bounced", I, X, A::Bounce, false, "-");
        row("R spend new", R, N, A::Spend, false, "Spent:Spending");
        row("R spend at bank", R, B, A::Spend, true, "-");
        row("I spend", I, N, A::Spend, false, "-");
        // With no later action on the cheque, deleting any of its lines removes the whole cheque,
        // so even the "other line" action is allowed here. Once the cheque is collected, the same
        // action is refused.
        row("delete new cheque", R, N, A::DeleteOtherLine, false, "deleted");
        row("delete at bank", R, B, A::DeleteNewestPair, true, "-");
        // The sent flag decides where the undo ends: a collected cheque that had been sent goes
        // back to the bank, and one collected straight from hand goes back to no action, as in the
        // next row.
        row("delete collection, sent", R, C, A::DeleteNewestPair, true, "AtBank:");
        row("delete collection", I, C, A::DeleteNewestPair, false, "NoAction:");
        row("delete bounce", R, X, A::DeleteNewestPair, false, "NoAction:");
        row("delete spending", R, S, A::DeleteNewestPair, false, "NoAction:");
        row("delete older line", R, C, A::DeleteOtherLine, true, "-");
        // Editing is allowed after the cheque has moved on, and it leaves the state as it was and
        // writes no pairs.
        row("edit line collected", R, C, A::EditLine, false, "Collected:");
        row("edit cheque spent", R, S, A::EditCheque, false, "Spent:");
    }
    void stateMachine()
    {
        QFETCH(int, kind);
        QFETCH(int, from);
        QFETCH(int, action);
        QFETCH(bool, sent);
        QFETCH(QString, expected);
        const ChequeStep s = chequeStep(ChequeKind(kind), ChequeState(from), ChequeAction(action), sent);
        // Both lists are indexed by the enum's integer value, so their order must follow the
        // declarations of ChequeState and ChequePair.
        static const QStringList stateNames = {"NoAction", "AtBank", "Collected", "Bounced", "Spent"};
        static const QStringList pairNames = {"ReReceipt", "Collection", "Bounce", "Spending"};
        QString got = QStringLiteral("-");
        // Deletion is handled before the end state is read, because s.next is dereferenced in the
        // other branch and a deleted cheque has no end state to show.
        if (s.allowed && s.deletesCheque) {
            got = QStringLiteral("deleted");
        } else if (s.allowed) {
            QStringList p;
            for (ChequePair x : s.pairs)
                p << pairNames[int(x)];
            // Builds the same notation as the table: a bounced cheque being collected gives
            // "Collected:ReReceipt,Collection", and a step without pairs ends in the bare colon,
            // such as "AtBank:".
            got = stateNames[int(*s.next)] + QLatin1Char(':') + p.join(QLatin1Char(','));
        }
        QCOMPARE(got, expected);
        // On a collected cheque a line edit may change the lines but must leave the cheque row
        // alone. The notation cannot show this flag, so it is checked separately.
        if (ChequeAction(action) == ChequeAction::EditLine)
            QCOMPARE(s.writesCheque, false);
    }

    // Every action from every state a real cheque reaches, on the books: what the state machine allows
    // happens with its pairs and bank account, what it refuses writes nothing.
    void stateMachineOnTheBooks()
    {
        // One database serves all combinations, so the books check after each action also covers
        // every cheque left behind by the earlier ones.
        TestDatabase t;
        addAccounts();
        ChequeStore store;
        const QList<ChequeState> states = {ChequeState::NoAction, ChequeState::AtBank, ChequeState::Collected,
                                           ChequeState::Bounced, ChequeState::Spent};
        const QList<ChequeAction> actions = {ChequeAction::Send,    ChequeAction::TakeBack,
                                             ChequeAction::Collect, ChequeAction::Bounce,
                                             ChequeAction::Spend,   ChequeAction::DeleteNewestPair};
        // Each state is one action away from a newly recorded cheque. NoAction has no entry
        // because recording already gives it, and the loop skips the preparing action for it.
        const QHash<ChequeState, ChequeAction> reaching = {{ChequeState::AtBank, ChequeAction::Send},
                                                           {ChequeState::Collected, ChequeAction::Collect},
                                                           {ChequeState::Bounced, ChequeAction::Bounce},
                                                           {ChequeState::Spent, ChequeAction::Spend}};
        // Raised for every combination, since all cheques stay in one database and a serial
        // already stored would be refused.
        int serial = 1000;
        for (ChequeKind kind : {ChequeKind::Received, ChequeKind::Issued}) {
            const Treasury treasury = kind == ChequeKind::Received ? Treasury::Receipt : Treasury::Payment;
            const qint64 holding = kind == ChequeKind::Received ? received : issued;
            for (ChequeState start : states) {
                if (kind == ChequeKind::Issued &&
                    (start == ChequeState::AtBank || start == ChequeState::Spent))
                    continue; // no way there
                for (ChequeAction action : actions) {
                    // Kind, start state and action as numbers, attached to the checks so that a
                    // failure inside the loops says which combination it came from.
                    const QString name =
                        QStringLiteral("%1 %2 %3").arg(int(kind)).arg(int(start)).arg(int(action));
                    const QString s = QString::number(++serial);
                    store.record(header(treasury, 50), fields(s, 700));
                    const qint64 id = chequeId(s);
                    if (start != ChequeState::NoAction)
                        runAction(store, id, reaching.value(start));
                    // Makes sure the preparing action really led to the intended state; otherwise
                    // the comparison with the state machine would be about a different start.
                    QVERIFY2(state(id).startsWith(Books::word(start)), qPrintable(name));
                    // Only the AtBank start has been sent. The other states are reached directly
                    // from a new cheque, so "sent" is false for them.
                    const ChequeStep step = chequeStep(kind, start, action, start == ChequeState::AtBank);
                    // Everything after the first separator is the bank account, so a state ending
                    // in "|58" gives "58". It is the expected value when the step neither sets nor
                    // clears the bank.
                    const QString bankBefore = state(id).section(QLatin1Char('|'), 1);
                    // Both snapshots are taken after the start state is reached, so the checks
                    // below measure the tested action alone.
                    const int linesBefore = test::lineCount();
                    const QStringList before = books();
                    bool refused = false;
                    try {
                        runAction(store, id, action);
                    } catch (const Refused&) {
                        refused = true;
                    }
                    // Checked in both directions: a forbidden action must be refused, and an
                    // allowed one must go through.
                    QVERIFY2(refused == !step.allowed, qPrintable(name));
                    VRN_VERIFY_BOOKS();
                    if (refused) {
                        QVERIFY2(books() == before, qPrintable(name));
                        continue;
                    }
                    if (step.deletesCheque) {
                        QVERIFY2(state(id).isEmpty() && store.lineCount(id) == 0, qPrintable(name));
                        continue;
                    }
                    const QString bankAfter = step.setsBank     ? QString::number(bank)
                                              : step.clearsBank ? QStringLiteral("NULL")
                                                                : bankBefore;
                    QCOMPARE(state(id), Books::word(*step.next) + QLatin1Char('|') + bankAfter);
                    // Each pair is two lines: collecting a bounced cheque adds 2 * 2 = 4, while
                    // sending a new one adds none. Deletion is left out because it removes lines
                    // instead of adding them.
                    if (action != ChequeAction::DeleteNewestPair)
                        QVERIFY2(test::lineCount() == linesBefore + 2 * step.pairs.size(), qPrintable(name));
                    // The holding account carries the full 700 while the cheque is in hand or at
                    // the bank. Once collected, bounced or spent, its lines there cancel out to 0.
                    const bool holds =
                        *step.next == ChequeState::NoAction || *step.next == ChequeState::AtBank;
                    verifyCheque(id, holding, holds ? 700 : 0);
                }
            }
        }
    }

    void serials()
    {
        QCOMPARE(nextSerial(QStringLiteral("100")), QStringLiteral("101"));
        // Leading zeros are dropped, not kept as padding: "0099" becomes "100" and "00123" becomes
        // "124".
        QCOMPARE(nextSerial(QStringLiteral("0099")), QStringLiteral("100"));
        QCOMPARE(nextSerial(QStringLiteral("00123")), QStringLiteral("124"));
        QCOMPARE(nextSerial(QStringLiteral("000")), QStringLiteral("1"));
        // Twenty-three digits are far beyond a 64-bit integer, so the next serial has to be worked
        // out without converting to one, and the carry runs through all digits to add a new one.
        QCOMPARE(nextSerial(QStringLiteral("99999999999999999999999")),
                 QStringLiteral("100000000000000000000000"));
        QCOMPARE(serialAsNumber(QStringLiteral("00123")), QStringLiteral("123"));
        // Stripping the zeros must leave one digit, so an all-zero serial becomes "0" and not an
        // empty string.
        QCOMPARE(serialAsNumber(QStringLiteral("000")), QStringLiteral("0"));
    }

    void recordReceiptAndPayment()
    {
        TestDatabase t;
        addAccounts();
        ChequeStore store;
        // record returns the number of the voucher it wrote to.
        QCOMPARE(store.record(header(Treasury::Receipt), fields(QStringLiteral("421"), 5000)), qint64(1));
        const qint64 id = chequeId(QStringLiteral("421"));
        // The second date is the day of recording from the fixed clock; the first is the due date
        // printed on the cheque.
        QCOMPARE(rows(QStringLiteral("SELECT vaziyat_chek, type_chek, mablagh_chek, date_chek, date, "
                                     "COALESCE(info_chek, 'NULL'), shobe_code FROM chek")),
                 QStringList{QStringLiteral("بدون اقدام|دریافتی|5000|1402/08/15|1402/03/07|NULL|")});
        const QString text =
            Books::LineText::sharh_d_chek + QStringLiteral(" به تاریخ 1402/08/15 به سریال 421: اجاره");
        // The counterparty's line comes first and the holding account's second, with the same
        // amount on opposite sides and the same text. Other tests rely on this order when they
        // pick a line by newest id.
        QCOMPARE(rows(QStringLiteral(
                     "SELECT id_hesab, bed, bes, id_chek, sharh_radif FROM asnad ORDER BY id_asnad")),
                 (QStringList{QStringLiteral("57|0|5000|%1|%2").arg(id).arg(text),
                              QStringLiteral("6|5000|0|%1|%2").arg(id).arg(text)}));
        QCOMPARE(totals(party), QStringLiteral("0|5000"));
        QCOMPARE(totals(received), QStringLiteral("5000|0"));
        // The names were learned once.
        QCOMPARE(store.bankNames(), QStringList{QStringLiteral("ملت")});

        store.record(header(Treasury::Payment, 1), fields(QStringLiteral("422"), 700));
        // value(1) is the second line, the one on the issued cheques account. A payment credits
        // it, and its text puts an extra phrase before the note that the receipt's text does not
        // have.
        QCOMPARE(rows(QStringLiteral("SELECT id_hesab, bed, bes, sharh_radif FROM asnad WHERE id_chek = ? "
                                     "ORDER BY id_asnad"),
                      {chequeId(QStringLiteral("422"))})
                     .value(1),
                 QStringLiteral("9|0|700|") + Books::LineText::sharh_p_chek +
                     QStringLiteral(" به تاریخ 1402/08/15 به سریال 422 به شرح: اجاره"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM setting")).toInt(), 1);

        // A serial stored on either kind is refused whole.
        const QStringList before = books();
        // Serial 421 belongs to a received cheque, and trying it on a payment shows that
        // uniqueness holds across both kinds.
        QVERIFY_THROWS_EXCEPTION(Refused,
                                 store.record(header(Treasury::Payment), fields(QStringLiteral("421"), 9)));
        QCOMPARE(books(), before);
        VRN_VERIFY_BOOKS();
    }

    // A received cheque through send, bounce, collection and the deletions that undo them.
    void lifeOfAReceivedCheque()
    {
        TestDatabase t;
        addAccounts();
        ChequeStore store;
        store.record(header(Treasury::Receipt), fields(QStringLiteral("77"), 3000000));
        const qint64 id = chequeId(QStringLiteral("77"));
        verifyCheque(id, received, 3000000);

        QCOMPARE(store.send({id}, bank), 1);
        QCOMPARE(state(id), QStringLiteral("ارسال شده به بانک|58"));
        // Sending changes only the state and the bank account on the cheque row; the two lines
        // from the receipt remain the only ones.
        QCOMPARE(test::lineCount(), 2);
        QCOMPARE(store.deletionOf(*VoucherStore().line(lineWith(id, Books::LineText::sharh_d_chek))),
                 ChequeLineDeletion::RefusedAtBank);

        QCOMPARE(store.bounce({id}, QStringLiteral("1402/07/01")), 1);
        // The bank account stays on the cheque after the bounce, so it is still known later that
        // the cheque had been sent.
        QCOMPARE(state(id), QStringLiteral("برگشت شده|58"));
        QCOMPARE(totals(party), QStringLiteral("3000000|3000000"));
        verifyCheque(id, received, 0);
        VRN_VERIFY_BOOKS();

        // Bounced: collection re-receives (today) then collects, two vouchers.
        QCOMPARE(store.collect({id}, bank, QStringLiteral("1402/07/15")), 1);
        QCOMPARE(state(id), QStringLiteral("وصول شده|58"));
        QCOMPARE(
            rows(QStringLiteral("SELECT shemare_sanad, id_hesab, bed, bes, date, sharh_radif FROM asnad "
                                "WHERE id_asnad > 4 ORDER BY id_asnad")),
            (QStringList{
                QStringLiteral("3|57|0|3000000|1402/03/07|باز دریافت چک به تاریخ 1402/08/15 به سریال 77"),
                QStringLiteral("3|6|3000000|0|1402/03/07|باز دریافت چک به تاریخ 1402/08/15 به سریال 77"),
                QStringLiteral("4|58|3000000|0|1402/07/15|وصول چک به تاریخ 1402/08/15 به سریال 77"),
                QStringLiteral("4|6|0|3000000|1402/07/15|وصول چک به تاریخ 1402/08/15 به سریال 77")}));
        verifyCheque(id, received, 0);
        VRN_VERIFY_BOOKS();

        // The older bounce pair may not go: only the newest pair is undone.
        const qint64 bounceLine = lineWith(id, Books::LineText::chequeBounced);
        QCOMPARE(store.deletionOf(*VoucherStore().line(bounceLine)), ChequeLineDeletion::RefusedOtherLine);
        test::MessageRecorder recorder;
        // Where the store reports a refused deletion, this function returns Cancelled and leaves
        // the cheque unchanged.
        QCOMPARE(deleteChequeLine(*VoucherStore().line(bounceLine), nullptr), DeletionResult::Cancelled);
        QCOMPARE(state(id), QStringLiteral("وصول شده|58"));

        // The collection line goes with its partner; the cheque is back at the bank.
        const qint64 collected = lineWith(id, Books::LineText::chequeCollected);
        QCOMPARE(deleteChequeLine(*VoucherStore().line(collected), nullptr), DeletionResult::Deleted);
        QCOMPARE(state(id), QStringLiteral("ارسال شده به بانک|58"));
        // Eight lines less the collection pair. The receipt, the bounce and the re-receipt remain,
        // and on account 6 they net to 3000000 - 3000000 + 3000000.
        QCOMPARE(test::lineCount(), 6);
        verifyCheque(id, received, 3000000);
        VRN_VERIFY_BOOKS();

        // Taking back, then deleting any line removes the cheque with all its lines.
        QCOMPARE(store.takeBack({id}), 1);
        QCOMPARE(state(id), QStringLiteral("بدون اقدام|NULL"));
        QVERIFY_THROWS_EXCEPTION(Refused, store.takeBack({id}));
        // The same line that was refused earlier as an older one. With the cheque back to no
        // action, deleting it takes the cheque and all six lines.
        QCOMPARE(deleteChequeLine(*VoucherStore().line(bounceLine), nullptr), DeletionResult::Deleted);
        QCOMPARE(test::lineCount(), 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM chek")).toInt(), 0);
        QCOMPARE(totals(party), QStringLiteral("0|0"));
        QCOMPARE(totals(bank), QStringLiteral("0|0"));
        VRN_VERIFY_BOOKS();
    }

    void issuedCollectionLineCanBeUndone()
    {
        TestDatabase t;
        addAccounts();
        ChequeStore store;
        store.record(header(Treasury::Payment), fields(QStringLiteral("5"), 1200));
        const qint64 id = chequeId(QStringLiteral("5"));
        store.bounce({id}, QStringLiteral("1402/04/01"));
        store.collect({id}, bank, QStringLiteral("1402/04/02"));
        // An issued cheque is collected the other way round: the bank is credited, because the
        // money leaves it, and the issued cheques account is debited.
        QCOMPARE(rows(QStringLiteral(
                          "SELECT id_hesab, bed, bes FROM asnad WHERE sharh_radif LIKE ? ORDER BY id_asnad"),
                      {Books::LineText::issuedChequeCollected + QStringLiteral("%")}),
                 (QStringList{QStringLiteral("58|0|1200"), QStringLiteral("9|1200|0")}));
        // On account 9 the payment, the bounce, the re-receipt and the collection alternate
        // between the two sides with 1200 each, so they cancel out.
        verifyCheque(id, issued, 0);
        const qint64 line = lineWith(id, Books::LineText::issuedChequeCollected);
        QCOMPARE(store.deletionOf(*VoucherStore().line(line)), ChequeLineDeletion::Pair);
        QCOMPARE(store.removeLine(line, ChequeLineDeletion::Pair), VoucherStore::Outcome::Done);
        // The undo goes to no action, not back to bounced: the re-receipt written by the
        // collection stays, so the cheque counts as held again.
        QCOMPARE(state(id), QStringLiteral("بدون اقدام|NULL"));
        // A second workstation deleting the same line finds it gone and subtracts nothing.
        const QStringList before = books();
        QCOMPARE(store.removeLine(line, ChequeLineDeletion::Pair), VoucherStore::Outcome::Missing);
        QCOMPARE(books(), before);
        VRN_VERIFY_BOOKS();
    }

    void spending()
    {
        TestDatabase t;
        addAccounts();
        ChequeStore store;
        store.record(header(Treasury::Receipt), fields(QStringLiteral("00123"), 3000));
        store.record(header(Treasury::Receipt), fields(QStringLiteral("124"), 4500));
        store.record(header(Treasury::Receipt), fields(QStringLiteral("125"), 100));
        const qint64 a = chequeId(QStringLiteral("00123")), b = chequeId(QStringLiteral("124")),
                     c = chequeId(QStringLiteral("125"));
        store.send({c}, bank);
        // c is at the bank: left out; a chosen twice is spent once.
        QCOMPARE(store.spend(header(Treasury::Payment, 9), {a, b, a, c}), qint64(9));
        QCOMPARE(state(a), QStringLiteral("خرج شده|NULL"));
        QCOMPARE(state(c), QStringLiteral("ارسال شده به بانک|58"));
        const QString head =
            Books::LineText::sharh_p_kharj_chek + QStringLiteral(" به تاریخ 1402/08/15 به سریال ");
        // The two lines of a pair show the serial differently: the counterparty's line keeps
        // "00123" as typed, while the holding account's line shows it as the number 123.
        QCOMPARE(
            rows(QStringLiteral("SELECT id_hesab, bed, bes, sharh_radif FROM asnad WHERE shemare_sanad = 9 "
                                "ORDER BY id_asnad")),
            (QStringList{QStringLiteral("57|3000|0|") + head + QStringLiteral("00123: اجاره"),
                         QStringLiteral("6|0|3000|") + head + QStringLiteral("123 به شرح: اجاره"),
                         QStringLiteral("57|4500|0|") + head + QStringLiteral("124: اجاره"),
                         QStringLiteral("6|0|4500|") + head + QStringLiteral("124 به شرح: اجاره")}));
        // Debits come from the spending, 3000 + 4500. Credits come from the three receipts, 3000 +
        // 4500 + 100, since the cheque at the bank was received but not spent.
        QCOMPARE(totals(party), QStringLiteral("7500|7600"));
        verifyCheque(a, received, 0);
        VRN_VERIFY_BOOKS();
        // Nothing eligible left: refused, nothing written.
        const QStringList before = books();
        try {
            store.spend(header(Treasury::Payment, 2), {a, c});
            QFAIL("spent");
        } catch (const Refused& r) {
            QCOMPARE(r.text(), QStringLiteral("چک مناسبی انتخاب نشده است"));
        }
        QCOMPARE(books(), before);
        // Undoing the spending returns the cheque.
        QCOMPARE(store.removeLine(lineWith(a, Books::LineText::sharh_p_kharj_chek), ChequeLineDeletion::Pair),
                 VoucherStore::Outcome::Done);
        QCOMPARE(state(a), QStringLiteral("بدون اقدام|NULL"));
        verifyCheque(a, received, 3000);
        VRN_VERIFY_BOOKS();
    }

    void editCheque()
    {
        TestDatabase t;
        addAccounts();
        ChequeStore store;
        store.record(header(Treasury::Receipt), fields(QStringLiteral("9"), 2000000));
        store.record(header(Treasury::Receipt), fields(QStringLiteral("10"), 5));
        const qint64 id = chequeId(QStringLiteral("9"));
        store.collect({id}, bank, QStringLiteral("1402/07/15"));
        ChequeFields f = fields(QStringLiteral("10"), 2500000, QStringLiteral("1402/03/05"));
        // Serial 10 belongs to the other cheque, so the edit is refused although the cheque being
        // edited has a different id.
        QVERIFY_THROWS_EXCEPTION(Refused,
                                 store.editCheque(id, store.cheque(id)->fields, ChequeStore::columns(f)));
        f.serial = QStringLiteral("9");
        // Keeping its own serial is no conflict. The cheque is already collected, so the new
        // amount has to reach all four lines, including the one on the bank account.
        store.editCheque(id, store.cheque(id)->fields, ChequeStore::columns(f));
        QCOMPARE(rows(QStringLiteral("SELECT bed + bes FROM asnad WHERE id_chek = ?"), {id}),
                 QStringList(4, QStringLiteral("2500000")));
        QCOMPARE(
            db().scalar(QStringLiteral("SELECT COUNT(*) FROM asnad WHERE id_chek = ? AND log LIKE '%***%'"),
                        {id})
                .toInt(),
            4);
        // The 5 comes from the second cheque, which must stay as it was: 2500000 + 5 on the
        // party's credit side.
        QCOMPARE(totals(party), QStringLiteral("0|2500005"));
        QCOMPARE(totals(received), QStringLiteral("2500005|2500000"));
        QCOMPARE(totals(bank), QStringLiteral("2500000|0"));
        QCOMPARE(rows(QStringLiteral("SELECT date_chek, mablagh_chek FROM chek WHERE id_chek = ?"), {id}),
                 QStringList{QStringLiteral("1402/03/05|2500000")});
        verifyCheque(id, received, 0);
        VRN_VERIFY_BOOKS();
    }

    void editLine()
    {
        TestDatabase t;
        addAccounts();
        ChequeStore store;
        store.record(header(Treasury::Receipt), fields(QStringLiteral("31"), 1500000));
        const qint64 id = chequeId(QStringLiteral("31"));
        const qint64 line = lineWith(id, Books::LineText::sharh_d_chek);
        // An edit of what is stored now.
        const auto edit = [&](const Row& lineChanges, const Row& chequeChanges) {
            ChequeLineEdit e;
            e.line = *VoucherStore().line(line);
            e.cheque = store.cheque(id)->fields;
            e.lineChanges = lineChanges;
            e.chequeChanges = chequeChanges;
            return e;
        };
        ChequeLineEdit e =
            edit(VoucherStore::pairedColumns(QStringLiteral("1402/03/09"), QStringLiteral("سند"),
                                             QStringLiteral("ردیف"), 1800000),
                 {});
        // Editing one line changes its partner as well, and while the cheque has no later action
        // the amount and date go to the cheque row too. The returned value is the voucher number.
        QCOMPARE(store.editLine(line, e), std::optional<qint64>(1));
        QCOMPARE(totals(party), QStringLiteral("0|1800000"));
        QCOMPARE(totals(received), QStringLiteral("1800000|0"));
        QCOMPARE(rows(QStringLiteral("SELECT mablagh_chek, date FROM chek")),
                 QStringList{QStringLiteral("1800000|1402/03/09")});
        VRN_VERIFY_BOOKS();

        // Collected: the amount belongs to other lines too and the cheque row stays.
        store.collect({id}, bank, QStringLiteral("1402/07/15"));
        QVERIFY(!store.lineAmountEditable(*VoucherStore().line(line)));
        // The collection pair carries the same amount, so changing it on the receipt's line alone
        // would make the cheque's lines disagree.
        QVERIFY_THROWS_EXCEPTION(Refused,
                                 store.editLine(line, edit({{QStringLiteral("amount"), 1900000}}, {})));
        // Cheque fields typed before it moved on are not written, and neither is the rest of the edit.
        const QStringList collected = books();
        // The text change alone would be accepted, as shown further down. Together with a cheque
        // field on a collected cheque the whole edit is refused, so neither half is written.
        QVERIFY_THROWS_EXCEPTION(
            ChangedElsewhere,
            store.editLine(line, edit({{QStringLiteral("sharh_radif"), QStringLiteral("تازه")}},
                                      {{QStringLiteral("bank_name"), QStringLiteral("تجارت")}})));
        QCOMPARE(books(), collected);
        e = edit({{QStringLiteral("sharh_radif"), QStringLiteral("تازه")}}, {});
        QVERIFY(store.editLine(line, e));
        QCOMPARE(rows(QStringLiteral("SELECT bank_name FROM chek")), QStringList{QStringLiteral("ملت")});
        // Two lines, because the text goes to the edited line and its partner; the collection pair
        // keeps its own text.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM asnad WHERE sharh_radif = 'تازه'")),
                 QStringList{QStringLiteral("2")});

        // The partner gone meanwhile: nothing written.
        admin(t, QStringLiteral("DELETE FROM asnad WHERE id_sanad_vabaste = %1").arg(line));
        const QStringList before = books();
        QCOMPARE(store.editLine(line, e), std::nullopt);
        QCOMPARE(books(), before);
    }

    // Without a line on a counterparty the bounce and the re-receipt are refused, naming the serial.
    void counterpartyMissing()
    {
        TestDatabase t;
        addAccounts();
        ChequeStore store;
        store.record(header(Treasury::Receipt), fields(QStringLiteral("61"), 800));
        store.record(header(Treasury::Receipt), fields(QStringLiteral("62"), 900));
        const qint64 a = chequeId(QStringLiteral("61")), b = chequeId(QStringLiteral("62"));
        // Unlinks the party's line from the second cheque, so the line still exists but no
        // counterparty can be found through the cheque.
        admin(t,
              QStringLiteral("UPDATE asnad SET id_chek = NULL WHERE id_chek = %1 AND id_hesab = 57").arg(b));
        const QStringList before = books();
        try {
            // The first cheque could be bounced on its own. It is put in the batch to show that
            // one unusable cheque stops the others as well.
            store.bounce({a, b}, QStringLiteral("1402/07/01"));
            QFAIL("bounced");
        } catch (const Refused& r) {
            QVERIFY(r.text().contains(QStringLiteral("62")));
        }
        QCOMPARE(books(), before);
    }

    // A failure on the nth line of a batch leaves nothing of the batch.
    void batchesAreWhole_data()
    {
        QTest::addColumn<bool>("spend");
        QTest::newRow("collection") << false;
        QTest::newRow("spending") << true;
    }
    void batchesAreWhole()
    {
        QFETCH(bool, spend);
        TestDatabase t;
        addAccounts();
        ChequeStore store;
        QList<qint64> ids;
        for (const char* s : {"1", "2", "3"}) {
            store.record(header(Treasury::Receipt), fields(QString::fromLatin1(s), 1000));
            ids << chequeId(QString::fromLatin1(s));
        }
        // The fifth line written from now on fails: the third cheque's first line.
        admin(t, QStringLiteral("CREATE TRIGGER fail_nth BEFORE INSERT ON asnad FOR EACH ROW "
                                "BEGIN IF (SELECT COUNT(*) FROM asnad) >= 10 THEN "
                                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'test failure'; END IF; END"));
        const QStringList before = books();
        test::MessageRecorder recorder;
        bool failed = false;
        try {
            if (spend)
                store.spend(header(Treasury::Payment, 2), ids);
            else
                store.collect(ids, bank, QStringLiteral("1402/07/15"));
        } catch (const DbError&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(books(), before);
        // The store throws and shows nothing itself; telling the user is left to the caller.
        QVERIFY(recorder.texts().isEmpty());
        VRN_VERIFY_BOOKS();
    }

    void registerSearch()
    {
        TestDatabase t;
        addAccounts();
        ChequeStore store;
        ChequeFields odd = fields(QStringLiteral("1"), 100);
        // Holds the characters with a special meaning in SQL strings and in LIKE patterns: both
        // quotes, the percent sign and the backslash.
        odd.info = QStringLiteral("a\"b%c'd\\e");
        store.record(header(Treasury::Receipt), odd);
        store.record(header(Treasury::Receipt), fields(QStringLiteral("2"), 250));
        store.record(header(Treasury::Payment), fields(QStringLiteral("3"), 999));
        PagedQueryModel m;
        m.setSource(QStringLiteral("chek"), QStringLiteral("id_chek"));
        m.setColumns(ChequeStore::columns(true));
        for (const QString& text : {QStringLiteral("\""), QStringLiteral("%"), QStringLiteral("'"),
                                    QStringLiteral("\\"), QStringLiteral("b%c'd\\")}) {
            // Search text must be matched literally. If "%" acted as a wildcard, both received
            // cheques would be found, giving two rows and a sum of 350 instead of one row and 100.
            ChequeStore::setRegister(m, ChequeKind::Received, {ChequeState::NoAction}, text);
            m.refresh();
            QCOMPARE(m.rowCount(), 1);
            // The sum has to use the same filter as the list, so each search checks the two
            // against each other.
            QCOMPARE(store.registerSum(ChequeKind::Received, {ChequeState::NoAction}, text), qint64(100));
        }
        // Empty text means no text filter: both received cheques appear, 100 + 250, and the issued
        // one of 999 stays out because of its kind.
        ChequeStore::setRegister(m, ChequeKind::Received, {ChequeState::NoAction}, QString());
        m.refresh();
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(store.registerSum(ChequeKind::Received, {ChequeState::NoAction}, QString()), qint64(350));
        // No states chosen finds nothing; an empty selection is not read as "all states".
        ChequeStore::setRegister(m, ChequeKind::Received, {}, QString());
        m.refresh();
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(store.registerSum(ChequeKind::Received, {}, QString()), qint64(0));
    }

    // The cheque window's run: OK advances the serial and the month into the next year.
    void chequeWindowRun()
    {
        TestDatabase t;
        addAccounts();
        test::MessageRecorder recorder;
        // Created without a parent, so no other widget owns it; cleanup() closes the windows after
        // the test.
        auto* w = new TF_PD_chek(header(Treasury::Receipt), nullptr);
        w->show();
        auto* date = w->findChild<DateLists*>();
        date->setStoredText(QStringLiteral("1402/12/10"));
        test::child<QComboBox>(w, QStringLiteral("bank_name"))->setEditText(QStringLiteral("ملی"));
        test::child<QComboBox>(w, QStringLiteral("bank_shobe"))->setEditText(QStringLiteral("بازار"));
        test::child<QLineEdit>(w, QStringLiteral("hesab_chek"))->setText(QStringLiteral("55"));
        test::child<QLineEdit>(w, QStringLiteral("serial_chek"))->setText(QStringLiteral("100"));
        auto* amount = test::child<NumberEdit>(w, QStringLiteral("mablagh_chek"));
        // Only zeros and a separator: the field is not empty, yet the amount counts as missing,
        // and nothing may be written.
        amount->setText(QStringLiteral("0,000"));
        test::child<QPushButton>(w, QStringLiteral("BitBtn3"))->click();
        QCOMPARE(recorder.texts(), QStringList{QStringLiteral("مبلغ وارد نشده است!")});
        QCOMPARE(test::lineCount(), 0);
        // Drops the first message so that the next comparison sees only what the second click
        // produces.
        recorder.clear();
        amount->setText(QStringLiteral("5000"));
        test::child<QPushButton>(w, QStringLiteral("BitBtn3"))->click();
        // The window asks whether there is another cheque and then prepares its fields for it
        // instead of starting over.
        QCOMPARE(recorder.texts(), QStringList{QStringLiteral("چک دیگری هم وجود دارد؟")});
        QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("serial_chek"))->text(), QStringLiteral("101"));
        // One month after 1402/12/10 is month 1 of the next year with the day kept.
        QCOMPARE(date->storedText(), QStringLiteral("1403/01/10"));
        // The amount is cleared for the next cheque, while the bank name stays because a run of
        // cheques usually comes from one bank.
        QCOMPARE(amount->text(), QStringLiteral("0"));
        QCOMPARE(test::child<QComboBox>(w, QStringLiteral("bank_name"))->currentText(),
                 QStringLiteral("ملی"));
        QCOMPARE(w->postedVoucher(), std::optional<qint64>(1));
        VRN_VERIFY_BOOKS();
    }
};

// With Qt Widgets included, this main creates a QApplication, which the window test needs. The moc
// include after it is required because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestCheques)
#include "tst_cheques.moc"
