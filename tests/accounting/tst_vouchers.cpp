// The voucher lines' operations: typed lines, cash and bank pairs, their edits and deletion, the voucher
// number claim, the amount parser, the search and the unbalanced list, and all-or-nothing writes.
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "accounting/Books.h"
#include "accounting/BooksTesting.h"
#include "accounting/BooksInvariants.h"
#include "accounting/Ledger.h"
#include "accounting/VoucherStore.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "data/Database.h"
#include "data/PagedQueryModel.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::admin;
using test::rows;
using test::TestDatabase;
using test::totals;

namespace {

TDatabase& db()
{
    return TDatabase::instance();
}

// Expected rows and several raw statements below spell these ids out as 57, 58, 59 and 3, so
// changing a constant here means changing those literals as well.
const qint64 party = 57;
const qint64 other = 59;
const qint64 bank = 58;
const qint64 fund = 3;

// Needs an open database, so the tests call it right after constructing their TestDatabase.
const auto addAccounts = test::addTestAccounts;

// Everything the books hold, to compare before and after a failed or refused operation.
QStringList books()
{
    // Ordering by id makes two snapshots comparable as plain string lists, and SELECT * also
    // brings in the stamp and log columns, so even a rewrite that keeps the amounts shows up as a
    // difference.
    return rows(QStringLiteral("SELECT * FROM asnad ORDER BY id_asnad")) +
           rows(QStringLiteral("SELECT id_hesab, bed, bes, log FROM hesab ORDER BY id_hesab"));
}

// Edits of a line as stored now, every column as given: what a window that loaded it right before
// sends when all its fields changed.
VoucherStore::Outcome editTyped(qint64 id, const QString& date, const QString& sharhSanad,
                                const QString& sharhRadif, qint64 bed, qint64 bes)
{
    // The line is read immediately before the edit, so the stored values match what is sent as
    // shown. For an id that no longer exists an empty StoredLine is passed instead of
    // dereferencing nothing, which lets the store itself answer Missing.
    VoucherStore store;
    return store.editTyped(id, store.line(id).value_or(StoredLine()),
                           VoucherStore::typedColumns(date, sharhSanad, sharhRadif, bed, bes));
}

VoucherStore::Outcome editPaired(qint64 id, const QString& date, const QString& sharhSanad,
                                 const QString& sharhRadif, const std::optional<QString>& serial,
                                 qint64 amount)
{
    // Same read-then-save as editTyped, but one call rewrites both lines of a pair. The serial is
    // nullopt for cash pairs, which carry none.
    VoucherStore store;
    return store.editPaired(id, store.line(id).value_or(StoredLine()),
                            VoucherStore::pairedColumns(date, sharhSanad, sharhRadif, amount, serial));
}

// The result asks for a number claim unless the caller turns claim off. treasuryPostings compares
// the date and texts that test::treasuryHeader fills in literally, so those defaults cannot change
// alone.
TreasuryHeader header(Treasury kind, qint64 voucher = 1, qint64 partyId = party)
{
    return test::treasuryHeader(kind, voucher, partyId);
}

// Builds a one-sided line: callers give either bed or bes and pass 0 for the other. The date is
// the Persian calendar form of 2023-05-28, the day init() sets on the clock.
SingleLine typed(qint64 account, qint64 bed, qint64 bes, qint64 voucher = 1)
{
    SingleLine l;
    l.voucher = voucher;
    l.date = QStringLiteral("1402/03/07");
    l.accountId = account;
    l.sharhSanad = QStringLiteral("سند عمومی");
    l.sharhRadif = QStringLiteral("ردیف");
    l.bed = bed;
    l.bes = bes;
    return l;
}

// A pair is inserted A first, then B, so right after a pair posting this is B's id and lastLine()
// - 1 is A's. An empty table gives NULL, which converts to 0.
qint64 lastLine()
{
    return db().scalar(QStringLiteral("SELECT MAX(id_asnad) FROM asnad")).toLongLong();
}

// The line of a pair on an account, in a voucher.
qint64 lineOn(qint64 account, qint64 voucher = 1)
{
    // MAX picks the newest line when the voucher has several on the account; the result is 0 when
    // it has none.
    return db()
        .scalar(QStringLiteral("SELECT MAX(id_asnad) FROM asnad WHERE id_hesab = ? AND shemare_sanad = ?"),
                {account, voucher})
        .toLongLong();
}

// Ids come in the model's own row order, so a comparison also checks sorting. Call refresh() on
// the model first.
QList<qint64> listed(PagedQueryModel& m)
{
    QList<qint64> ids;
    for (int r = 0; r < m.rowCount(); ++r)
        ids << m.idAt(r);
    return ids;
}

} // namespace

// Tests that touch the books create a TestDatabase as a local, so no rows carry over from one data
// row to the next. What they do share is the clock and the signed-in user, which init() and
// cleanup() set and reset around each run.
class TestVouchers : public QObject
{
    Q_OBJECT

private slots:
    // Posted lines are stamped with this user and time, and the expectations contain them
    // literally as 09:15:00 and sara.
    void init()
    {
        appState().username = QStringLiteral("sara");
        Clock::setSource([] { return QDateTime(QDate(2023, 5, 28), QTime(9, 15, 0)); });
    }
    // Some tests replace the clock source and user halfway through and do not put them back.
    // QtTest calls this even after a failed comparison, so those changes cannot reach the next
    // test.
    void cleanup()
    {
        Clock::setSource({});
        appState().username.clear();
    }

    // Line A belongs to the party and line B to the fund or bank account. Each names the other as
    // its counterpart, in id_naghd for cash and in id_bank for bank. A cash receipt of 1000
    // therefore gives 57|0|1000|3 and 3|1000|0|57: the party is credited and the fund debited.
    void treasuryPostings_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("isBank");
        // Columns of A then B: id_hesab, bed, bes, id_naghd, id_bank, serial, sharh_radif.
        QTest::addColumn<QString>("lineA");
        QTest::addColumn<QString>("lineB");
        QTest::addColumn<QString>("otherTotals");
        const QString dn = Books::LineText::sharh_d_naghd + QStringLiteral("اجاره");
        const QString pn = Books::LineText::sharh_p_naghd + QStringLiteral("اجاره");
        // The trailing underscore keeps this local from hiding the db() function.
        const QString db_ = Books::LineText::sharh_d_bank + QStringLiteral("اجاره");
        const QString pb = Books::LineText::sharh_p_bank + QStringLiteral("اجاره");
        QTest::newRow("cash receipt") << int(Treasury::Receipt) << false << "57|0|1000|3|NULL|NULL|" + dn
                                      << "3|1000|0|57|NULL|NULL|" + dn << "1000|0";
        QTest::newRow("cash payment") << int(Treasury::Payment) << false << "57|1000|0|3|NULL|NULL|" + pn
                                      << "3|0|1000|57|NULL|NULL|" + pn << "0|1000";
        QTest::newRow("bank receipt") << int(Treasury::Receipt) << true << "57|0|1000|NULL|58|7781|" + db_
                                      << "58|1000|0|NULL|57|7781|" + db_ << "1000|0";
        QTest::newRow("bank payment") << int(Treasury::Payment) << true << "57|1000|0|NULL|58|7781|" + pb
                                      << "58|0|1000|NULL|57|7781|" + pb << "0|1000";
    }
    void treasuryPostings()
    {
        // The enum travels through the data table as a plain int and is cast back below, which
        // spares registering it as a metatype.
        QFETCH(int, kind);
        QFETCH(bool, isBank);
        QFETCH(QString, lineA);
        QFETCH(QString, lineB);
        QFETCH(QString, otherTotals);
        TestDatabase t;
        addAccounts();
        VoucherStore store;
        const TreasuryHeader h = header(Treasury(kind));
        const qint64 used =
            isBank ? store.postBank(h, bank, QStringLiteral("7781"), 1000) : store.postCash(h, 1000);
        // The books hold no voucher yet, so the claimed number 1 is free and comes back unchanged.
        QCOMPARE(used, qint64(1));
        QCOMPARE(rows(QStringLiteral(
                     "SELECT id_hesab, bed, bes, id_naghd, id_bank, serial, sharh_radif FROM asnad "
                     "ORDER BY id_asnad")),
                 QStringList({lineA, lineB}));
        // DISTINCT folds the two lines into one row only if number, voucher text, date, time and
        // user agree on both, so a single expected row proves that the pair shares them.
        QCOMPARE(rows(QStringLiteral(
                     "SELECT DISTINCT shemare_sanad, sharh_sanad, date, time, user_name FROM asnad")),
                 QStringList({QStringLiteral("1|سند اجاره|1402/03/07|09:15:00|sara")}));
        // The party's side depends on the direction alone: a receipt credits it and a payment
        // debits it, whether cash or bank.
        const QString partyTotals =
            kind == int(Treasury::Receipt) ? QStringLiteral("0|1000") : QStringLiteral("1000|0");
        QCOMPARE(totals(party), partyTotals);
        QCOMPARE(totals(isBank ? bank : fund), otherTotals);
        VRN_VERIFY_BOOKS();
    }

    // A refused posting has to throw Refused with the message meant for the user and leave both
    // lines and totals as they were.
    void bankRefusals()
    {
        TestDatabase t;
        addAccounts();
        VoucherStore store;
        const QStringList before = books();
        // No bank account picked, or a group picked (12 is a group of the seeded chart).
        for (qint64 wrong : {qint64(0), qint64(12)}) {
            // Reset on each pass, so a refusal of the first id cannot hide an accepted second one.
            bool refused = false;
            try {
                store.postBank(header(Treasury::Receipt), wrong, QStringLiteral("7781"), 1000);
            } catch (const Refused& r) {
                // Comparing the text ties the refusal to the account choice; a Refused thrown for
                // another reason leaves the flag false and fails the test.
                refused = r.text() == QStringLiteral("نام حساب درست انتخاب نشده است!");
            }
            QVERIFY(refused);
        }
        QCOMPARE(books(), before);
    }

    void voucherNumberClaim()
    {
        TestDatabase t;
        addAccounts();
        VoucherStore store;
        // Two windows showed 1; the first takes it, the second gets the next number.
        QCOMPARE(store.postCash(header(Treasury::Receipt, 1), 100), qint64(1));
        // The second argument asks for a claim. Number 1 now belongs to the cash receipt above, so
        // this line is moved to 2.
        QCOMPARE(store.postTyped(typed(party, 5, 0, 1), true), qint64(2));
        // Later postings of a window, and a voucher loaded by the search, keep their number.
        QCOMPARE(store.postTyped(typed(party, 5, 0, 1), false), qint64(1));
        // Number 2 is already carried by the typed line above; with claim off the posting joins
        // that voucher instead of being moved on.
        TreasuryHeader later = header(Treasury::Payment, 2);
        later.claim = false;
        QCOMPARE(store.postCash(later, 100), qint64(2));
        // A shown number no line carries stays.
        QCOMPARE(store.postTyped(typed(party, 5, 0, 9), true), qint64(9));
        // Voucher 9 holds a single debit of 5 and this check must still pass, so it does not
        // demand that vouchers balance.
        VRN_VERIFY_BOOKS();
    }

    void parseAmount_data()
    {
        QTest::addColumn<QString>("text");
        // -1 can stand for a refusal because a text with a sign is itself refused, so no accepted
        // amount is negative.
        QTest::addColumn<qint64>("value"); // -1: refused
        // An empty field counts as zero and is not refused.
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("zeros") << "0000" << qint64(0);
        QTest::newRow("grouped") << "2,500,000" << qint64(2500000);
        QTest::newRow("persian digits") << "۱,۵۰۰" << qint64(1500);
        // This is the maximum of qint64, so the parser must accept the full range without
        // overflowing on the last digit.
        QTest::newRow("largest") << "9,223,372,036,854,775,807" << qint64(9223372036854775807LL);
        // One more than the maximum but with the same 19 digits, so counting digits is not enough
        // to catch the overflow.
        QTest::newRow("too long") << "9223372036854775808" << qint64(-1);
        QTest::newRow("dot") << "1.5" << qint64(-1);
        QTest::newRow("dot alone") << "." << qint64(-1);
        QTest::newRow("sign") << "-5" << qint64(-1);
        QTest::newRow("plus") << "+5" << qint64(-1);
        // Surrounding space is refused, not trimmed.
        QTest::newRow("space") << " 5" << qint64(-1);
    }
    void parseAmount()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        const std::optional<qint64> parsed = VoucherStore::parseAmount(text);
        // Mapping an empty result to -1 keeps a refusal distinct from a valid 0.
        QCOMPARE(parsed.value_or(-1), value);
    }

    void deletion_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("left"); // accounts of the lines left, by id
        QTest::addColumn<QString>("partyTotals");
        QTest::addColumn<QString>("fundTotals");
        QTest::addColumn<QString>("bankTotals");
        // The fixture: voucher 1 holds cash receipts of 1000 and 400 from the party, a bank receipt of 700
        // and a typed line of 250 on the other account.
        QTest::newRow("typed line") << "typed" << QStringList{"57", "3", "57", "3", "57", "58"} << "0|2100"
                                    << "1400|0"
                                    << "700|0";
        // Both lines of the 1000 pair go: the party falls from 2100 to 1100 and the fund from 1400
        // to 400. The 400 pair sits in the same voucher on the same accounts and must stay, so
        // finding the partner by voucher and account alone would not be enough.
        QTest::newRow("cash from the party's line")
            << "cash A" << QStringList{"57", "3", "57", "58", "59"} << "0|1100"
            << "400|0"
            << "700|0";
        // Same expectations as the row before, because deleting either line of a pair removes
        // both.
        QTest::newRow("cash from the fund's line")
            << "cash B" << QStringList{"57", "3", "57", "58", "59"} << "0|1100"
            << "400|0"
            << "700|0";
        // Starts from the bank's line: 700 leaves the party (2100 to 1400) and the bank account
        // drops to zero, while the fund keeps its 1400.
        QTest::newRow("bank pair") << "bank B" << QStringList{"57", "3", "57", "3", "59"} << "0|1400"
                                   << "1400|0"
                                   << "0|0";
    }
    void deletion()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, left);
        QFETCH(QString, partyTotals);
        QFETCH(QString, fundTotals);
        QFETCH(QString, bankTotals);
        TestDatabase t;
        addAccounts();
        VoucherStore store;
        TreasuryHeader h = header(Treasury::Receipt);
        store.postCash(h, 1000);
        // Read now, while the first pair is still the newest; the later postings move lastLine()
        // on.
        const qint64 cashA = lastLine() - 1;
        // Without this the later postings would find number 1 taken and land in other vouchers,
        // and the fixture needs them all in voucher 1.
        h.claim = false;
        store.postCash(h, 400);
        store.postBank(h, bank, QStringLiteral("1"), 700);
        store.postTyped(typed(other, 250, 0), false);
        // Built after the last posting, so lastLine() is the typed line here.
        const QHash<QString, qint64> ids = {
            {QStringLiteral("typed"), lastLine()},
            {QStringLiteral("cash A"), cashA},
            {QStringLiteral("cash B"), cashA + 1},
            {QStringLiteral("bank B"), lineOn(bank)},
        };
        QCOMPARE(store.remove(ids.value(chosen)), VoucherStore::Outcome::Done);
        QCOMPARE(rows(QStringLiteral("SELECT id_hesab FROM asnad ORDER BY id_asnad")), left);
        QCOMPARE(totals(party), partyTotals);
        QCOMPARE(totals(fund), fundTotals);
        QCOMPARE(totals(bank), bankTotals);
        // The typed line is the only one on this account, so its total changes in that data row
        // alone.
        QCOMPARE(totals(other),
                 chosen == QStringLiteral("typed") ? QStringLiteral("0|0") : QStringLiteral("250|0"));
        // Deleted meanwhile: nothing more happens.
        const QStringList before = books();
        QCOMPARE(store.remove(ids.value(chosen)), VoucherStore::Outcome::Missing);
        QCOMPARE(books(), before);
        VRN_VERIFY_BOOKS();
    }

    // A line whose partner has vanished must still be deletable, and only its own account may be
    // corrected.
    void deletionWithoutPartner()
    {
        TestDatabase t;
        addAccounts();
        VoucherStore store;
        store.postCash(header(Treasury::Receipt), 1000);
        const qint64 a = lastLine() - 1;
        // The fund's line went behind the program's back, with its amount.
        admin(t, QStringLiteral("DELETE FROM asnad WHERE id_asnad = %1").arg(a + 1));
        // The receipt had put 1000 on the fund's debit side; taking it off by hand keeps the
        // fund's total in step with its lines, which are now none.
        admin(t, QStringLiteral("UPDATE hesab SET bed = 0 WHERE id_hesab = 3"));
        QCOMPARE(store.remove(a), VoucherStore::Outcome::Done);
        QCOMPARE(totals(party), QStringLiteral("0|0"));
        // If the deletion also took off the missing partner's 1000, the fund would end below zero
        // here.
        QCOMPARE(totals(fund), QStringLiteral("0|0"));
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM asnad")), QStringList{"0"});
        VRN_VERIFY_BOOKS();
    }

    // Deleting a line that belongs to a cheque changes nothing, yet the outcome is Done. A caller
    // therefore cannot read Done as proof that the line is gone.
    void chequeLinesStay()
    {
        TestDatabase t;
        addAccounts();
        {
            // The pair is posted directly through the Ledger, which works inside an open
            // transaction. The block ends that transaction before the books are read and the store
            // starts its own work.
            BooksTransaction tx;
            Ledger ledger(tx);
            ledger.postPair({.voucher = 1,
                             .date = QStringLiteral("1402/03/07"),
                             .amount = 300,
                             .sideOfA = Side::Bes,
                             .a = {party, QStringLiteral("چک"), QStringLiteral("چک")},
                             .b = {6, QStringLiteral("چک"), QStringLiteral("چک")},
                             .link = Link::Cheque,
                             .serial = {},
                             .chequeId = 1});
            tx.commit();
        }
        const QStringList before = books();
        QCOMPARE(VoucherStore().remove(lastLine()), VoucherStore::Outcome::Done);
        QCOMPARE(books(), before);
    }

    void typedEdit()
    {
        TestDatabase t;
        addAccounts();
        VoucherStore store;
        store.postTyped(typed(party, 1000000, 0), true);
        store.postTyped(typed(other, 0, 1000000), false);
        // Typed lines are single rows, so the party's line, posted first, is one below the last
        // id.
        const qint64 id = lastLine() - 1;
        // A new time and user make the stamp of this edit distinguishable from the one given at
        // posting.
        Clock::setSource([] { return QDateTime(QDate(2023, 5, 29), QTime(10, 0, 0)); });
        appState().username = QStringLiteral("reza");
        QCOMPARE(editTyped(id, QStringLiteral("1402/03/08"), QStringLiteral("سند"), QStringLiteral("ردیف نو"),
                           1200000, 0),
                 VoucherStore::Outcome::Done);
        // Only the difference of 200000 moves, and only on the edited account; the other line of
        // the voucher keeps its 1000000, so a typed edit may leave the voucher unbalanced.
        QCOMPARE(totals(party), QStringLiteral("1200000|0"));
        QCOMPARE(totals(other), QStringLiteral("0|1000000"));
        // Unchanged a second time: a new stamp, the previous one in the log, no change of totals.
        Clock::setSource([] { return QDateTime(QDate(2023, 5, 30), QTime(11, 30, 0)); });
        appState().username = QStringLiteral("sara");
        QCOMPARE(editTyped(id, QStringLiteral("1402/03/08"), QStringLiteral("سند"), QStringLiteral("ردیف نو"),
                           1200000, 0),
                 VoucherStore::Outcome::Done);
        QCOMPARE(totals(party), QStringLiteral("1200000|0"));
        // Each edit appends the stamp it replaces, as date, time and user joined by three
        // asterisks and ended by CR LF. Two edits thus log sara at 09:15 and then reza at 10:00,
        // and the row itself shows the third stamp. The date is the one entered for the line,
        // while the time comes from the clock.
        QCOMPARE(
            rows(QStringLiteral("SELECT id_hesab, shemare_sanad, sharh_sanad, sharh_radif, bed, bes, date, "
                                "time, user_name, log FROM asnad WHERE id_asnad = ?"),
                 {id}),
            QStringList{QStringLiteral("57|1|سند|ردیف نو|1200000|0|1402/03/08|11:30:00|sara|"
                                       "1402/03/07***09:15:00***sara\r\n1402/03/08***10:00:00***reza\r\n")});
        // A line gone is refused.
        db().exec(QStringLiteral("DELETE FROM asnad WHERE id_asnad = ?"), {id});
        // The deleted line was the party's only one, so its total is zeroed by hand to keep the
        // final check of the books valid.
        db().exec(QStringLiteral("UPDATE hesab SET bed = 0 WHERE id_hesab = 57"));
        // The helper sends an empty StoredLine here, and the answer must be Missing and not the
        // ChangedElsewhere exception.
        QCOMPARE(
            editTyped(id, QStringLiteral("1402/03/08"), QStringLiteral("سند"), QStringLiteral("ر"), 1, 0),
            VoucherStore::Outcome::Missing);
        VRN_VERIFY_BOOKS();
    }

    void pairedEdit_data()
    {
        // Chooses which line of the pair the edit starts from: A, the party's, or B, one id
        // higher. The outcome must be the same.
        QTest::addColumn<bool>("fromPartner");
        QTest::addColumn<bool>("isBank");
        QTest::newRow("cash, party's line") << false << false;
        QTest::newRow("cash, fund's line") << true << false;
        QTest::newRow("bank, party's line") << false << true;
    }
    void pairedEdit()
    {
        QFETCH(bool, fromPartner);
        QFETCH(bool, isBank);
        TestDatabase t;
        addAccounts();
        VoucherStore store;
        TreasuryHeader h = header(Treasury::Receipt);
        store.postCash(h, 5000); // another pair of the voucher stays as it is
        h.claim = false;
        isBank ? store.postBank(h, bank, QStringLiteral("7781"), 1000) : store.postCash(h, 1000);
        const qint64 a = lastLine() - 1;
        const qint64 otherAccount = isBank ? bank : fund;
        const QString before = totals(otherAccount);
        // Kept as the view of a window opened before the first edit; it still says 1000 when it is
        // used further down.
        const StoredLine shownBefore = *store.line(a);
        Clock::setSource([] { return QDateTime(QDate(2023, 5, 29), QTime(10, 0, 0)); });
        const QString text = QStringLiteral("اجاره خرداد"); // the fixed beginning removed
        QCOMPARE(editPaired(fromPartner ? a + 1 : a, QStringLiteral("1402/04/01"), QStringLiteral("سند نو"),
                            text, isBank ? std::optional<QString>(QStringLiteral("99")) : std::nullopt, 1500),
                 VoucherStore::Outcome::Done);
        // The line text is stored exactly as given, with no fixed beginning put back. The log
        // stays NULL after a paired edit, unlike after a typed one.
        QCOMPARE(rows(QStringLiteral(
                          "SELECT id_hesab, bed, bes, serial, sharh_sanad, sharh_radif, date, time, log "
                          "FROM asnad WHERE id_asnad IN (?, ?) ORDER BY id_asnad"),
                      {a, a + 1}),
                 QStringList({QStringLiteral("57|0|1500|%1|سند نو|%2|1402/04/01|10:00:00|NULL")
                                  .arg(isBank ? "99" : "NULL", text),
                              QStringLiteral("%1|1500|0|%2|سند نو|%3|1402/04/01|10:00:00|NULL")
                                  .arg(otherAccount)
                                  .arg(isBank ? "99" : "NULL", text)}));
        // The untouched pair of 5000 plus the edited 1500.
        QCOMPARE(totals(party), QStringLiteral("0|6500"));
        // The 5000 pair is on the fund, so only the cash rows include it; the bank account has
        // just the 1500.
        QCOMPARE(totals(otherAccount), isBank ? QStringLiteral("1500|0") : QStringLiteral("6500|0"));
        QVERIFY(totals(otherAccount) != before);
        // A second edit window that read 1000 at its showing saves 2000: refused, nothing written; loaded
        // again, it saves, corrected from what is stored.
        const QStringList edited = books();
        // The shown amount is 1000 but 1500 is stored by now, so saving must throw instead of
        // overwriting the first edit.
        QVERIFY_THROWS_EXCEPTION(ChangedElsewhere,
                                 store.editPaired(a, shownBefore, {{QStringLiteral("amount"), 2000}}));
        QCOMPARE(books(), edited);
        // Only the amount is sent, and the total is corrected from the stored 1500, not from the
        // 1000 once shown: 6500 - 1500 + 2000 = 7000.
        QCOMPARE(store.editPaired(a, *store.line(a), {{QStringLiteral("amount"), 2000}}),
                 VoucherStore::Outcome::Done);
        QCOMPARE(totals(party), QStringLiteral("0|7000"));
        // The amount unchanged, a new date and texts: both lines rewritten, no total changes.
        Clock::setSource([] { return QDateTime(QDate(2023, 5, 30), QTime(11, 0, 0)); });
        const QString partyTotals = totals(party);
        const QString otherTotals = totals(otherAccount);
        QCOMPARE(editPaired(a + 1, QStringLiteral("1402/04/02"), QStringLiteral("سند دیگر"),
                            QStringLiteral("ردیف دیگر"), std::nullopt, 2000),
                 VoucherStore::Outcome::Done);
        // One line has the amount in bed and the other in bes, so bed + bes is 2000 on both and
        // DISTINCT leaves a single row only if both lines were rewritten alike.
        QCOMPARE(
            rows(QStringLiteral("SELECT DISTINCT bed + bes, sharh_sanad, sharh_radif, date, time FROM asnad "
                                "WHERE id_asnad IN (?, ?)"),
                 {a, a + 1}),
            QStringList{QStringLiteral("2000|سند دیگر|ردیف دیگر|1402/04/02|11:00:00")});
        QCOMPARE(totals(party), partyTotals);
        QCOMPARE(totals(otherAccount), otherTotals);
        VRN_VERIFY_BOOKS();
    }

    // Editing a line that lost its partner succeeds and corrects its own account only: the party
    // goes from 1000 to 1500 while the fund stays at zero.
    void pairedEditWithoutPartner()
    {
        TestDatabase t;
        addAccounts();
        VoucherStore store;
        store.postCash(header(Treasury::Payment), 1000);
        const qint64 a = lastLine() - 1;
        admin(t, QStringLiteral("DELETE FROM asnad WHERE id_asnad = %1").arg(a + 1));
        admin(t, QStringLiteral("UPDATE hesab SET bes = 0 WHERE id_hesab = 3"));
        QCOMPARE(editPaired(a, QStringLiteral("1402/03/07"), QStringLiteral("س"), QStringLiteral("ر"),
                            std::nullopt, 1500),
                 VoucherStore::Outcome::Done);
        QCOMPARE(totals(party), QStringLiteral("1500|0"));
        QCOMPARE(totals(fund), QStringLiteral("0|0"));
        // The vanished partner's own id gives Missing, even though the other line of the pair
        // still exists.
        QCOMPARE(editPaired(a + 1, QStringLiteral("1402/03/07"), QStringLiteral("س"), QStringLiteral("ر"),
                            std::nullopt, 1500),
                 VoucherStore::Outcome::Missing);
        // The orphan goes alone, and the books hold again.
        QCOMPARE(store.remove(a), VoucherStore::Outcome::Done);
        QCOMPARE(totals(party), QStringLiteral("0|0"));
        VRN_VERIFY_BOOKS();
    }

    void search_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found"); // sharh_radif of the lines found, in line-id order
        const QString d = Books::LineText::sharh_d_naghd;
        const QString p = Books::LineText::sharh_p_naghd;
        const QString b = Books::LineText::sharh_d_bank;
        // The receipt matches through its amount 1500 and the bank receipt through its serial
        // S500. Both lines of a pair match, so each text appears twice. The typed line "5000" also
        // contains the text but is no receipt, so the scope keeps it out.
        QTest::newRow("receipts, 500")
            << int(SearchScope::Receipts) << "500" << QStringList{d + "a", d + "a", b + "b", b + "b"};
        QTest::newRow("payments, 500")
            << int(SearchScope::Payments) << "500" << QStringList{p + "c", p + "c"};
        // An empty text filters nothing: three pairs and six typed lines give twelve rows.
        QTest::newRow("all, empty") << int(SearchScope::All) << ""
                                    << QStringList{d + "a", d + "a",      b + "b",       b + "b",
                                                   p + "c", p + "c",      "50% off",     "x_y",
                                                   "it's",  "say \"hi\"", "back\\slash", "5000"};
        // The sign must be matched literally; taken as an SQL wildcard it would return all twelve
        // lines.
        QTest::newRow("percent") << int(SearchScope::All) << "%" << QStringList{"50% off"};
        // Also a wildcard in LIKE, for any single character, so it too has to be escaped to find
        // just this line.
        QTest::newRow("underscore") << int(SearchScope::All) << "_" << QStringList{"x_y"};
        QTest::newRow("quote") << int(SearchScope::All) << "'" << QStringList{"it's"};
        QTest::newRow("double quote") << int(SearchScope::All) << "\"" << QStringList{"say \"hi\""};
        QTest::newRow("backslash") << int(SearchScope::All) << "\\" << QStringList{"back\\slash"};
        // No line contains this character, so the result must be empty.
        QTest::newRow("bang") << int(SearchScope::All) << "!" << QStringList{};
    }
    void search()
    {
        QFETCH(int, scope);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        TestDatabase t;
        addAccounts();
        VoucherStore store;
        TreasuryHeader h = header(Treasury::Receipt);
        h.sharhRadif = QStringLiteral("a");
        store.postCash(h, 1500); // "500" in the amount
        h.claim = false;
        h.sharhRadif = QStringLiteral("b");
        store.postBank(h, bank, QStringLiteral("S500"), 20); // "500" in the serial
        TreasuryHeader pay = header(Treasury::Payment);
        pay.claim = false;
        pay.sharhRadif = QStringLiteral("c");
        store.postCash(pay, 500);
        // Typed lines with an amount of 1 in voucher 2, so that their numbers cannot match the
        // searched texts by accident.
        for (const QString& r :
             {QStringLiteral("50% off"), QStringLiteral("x_y"), QStringLiteral("it's"),
              QStringLiteral("say \"hi\""), QStringLiteral("back\\slash"), QStringLiteral("5000")}) {
            SingleLine l = typed(other, 1, 0, 2);
            l.sharhRadif = r;
            store.postTyped(l, false);
        }
        PagedQueryModel m;
        m.setSource(QStringLiteral("asnad"), QStringLiteral("id_asnad"));
        // Only the line text is loaded as a column, yet the search also looks at amounts and
        // serials, so it does not depend on which columns the model shows.
        m.setColumns({{QStringLiteral("sharh_radif"), QStringLiteral("t")}});
        VoucherStore::setSearch(m, SearchScope(scope), text);
        m.refresh();
        QStringList texts;
        for (int r = 0; r < m.rowCount(); ++r)
            texts << m.value(r, 0).toString();
        QCOMPARE(texts, found);
    }

    // In a fresh database the ids run 1 and 2 for the cash pair, 3 and 4 for voucher 2, and 5 and
    // 6 for voucher 3. The list shows every line of a voucher whose sums differ, here 700 against
    // 500.
    void unbalanced()
    {
        TestDatabase t;
        addAccounts();
        VoucherStore store;
        store.postCash(header(Treasury::Receipt, 1), 1000); // voucher 1 balances
        store.postTyped(typed(party, 700, 0, 2), true);     // voucher 2 does not
        store.postTyped(typed(other, 0, 500, 2), false);
        store.postTyped(typed(party, 300, 0, 3), true); // voucher 3 balances
        store.postTyped(typed(other, 0, 300, 3), false);
        PagedQueryModel m;
        m.setSource(QStringLiteral("asnad"), QStringLiteral("id_asnad"));
        m.setColumns({{QStringLiteral("shemare_sanad"), QStringLiteral("n")}});
        VoucherStore::setUnbalanced(m, SearchScope::All);
        m.refresh();
        QCOMPARE(listed(m), QList<qint64>({3, 4}));
        // The unbalanced voucher consists of typed lines only, so the receipts scope finds
        // nothing.
        VoucherStore::setUnbalanced(m, SearchScope::Receipts);
        m.refresh();
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(store.voucherSums(2).bed, qint64(700));
        QCOMPARE(store.voucherSums(2).bes, qint64(500));
        // The fund's debit of 1000 is in the same voucher but is left out: the receipts side
        // counts the party's credit line only, otherwise bed would be 1000 too.
        QCOMPARE(store.voucherSums(1, VoucherSide::Receipts).bes, qint64(1000));
        QCOMPARE(store.voucherSums(1, VoucherSide::Receipts).bed, qint64(0));
    }

    void failureLeavesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("posting") << "post";
        QTest::newRow("cash edit") << "edit";
        QTest::newRow("typed edit") << "edit typed";
        QTest::newRow("deletion") << "delete";
    }
    void failureLeavesNothing()
    {
        QFETCH(QString, operation);
        TestDatabase t;
        addAccounts();
        VoucherStore store;
        store.postCash(header(Treasury::Receipt), 1000);
        const qint64 a = lastLine() - 1;
        // The trigger below fires for the fund alone, so the typed edit needs a line on that
        // account to reach it.
        store.postTyped(typed(fund, 10, 0), false);
        const QStringList before = books();
        // The fund's totals are written last in every operation here.
        admin(t, QStringLiteral("CREATE TRIGGER fail_fund BEFORE UPDATE ON hesab FOR EACH ROW "
                                "IF NEW.id_hesab = 3 THEN SIGNAL SQLSTATE '45000'; END IF"));
        bool failed = false;
        try {
            // Each branch has to change the fund's total to hit the trigger: the paired edit goes
            // from 1000 to 2000, the typed one from 10 to 20, and deleting the party's line takes
            // the fund's line with it.
            if (operation == QStringLiteral("post"))
                store.postCash(header(Treasury::Receipt), 300);
            else if (operation == QStringLiteral("edit"))
                editPaired(a, QStringLiteral("1402/03/09"), QStringLiteral("س"), QStringLiteral("ر"),
                           std::nullopt, 2000);
            else if (operation == QStringLiteral("edit typed"))
                editTyped(lastLine(), QStringLiteral("1402/03/09"), QStringLiteral("س"), QStringLiteral("ر"),
                          20, 0);
            else
                store.remove(a);
        } catch (const DbError&) {
            failed = true;
        }
        // Without this, an operation that never reached the trigger and wrote nothing would pass
        // the comparison below.
        QVERIFY(failed);
        admin(t, QStringLiteral("DROP TRIGGER fail_fund"));
        // Lines inserted, changed or deleted before the failing update must have been rolled back,
        // including their stamps and logs.
        QCOMPARE(books(), before);
        VRN_VERIFY_BOOKS();
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestVouchers)
#include "tst_vouchers.moc"
