// The posting service: lines and pairs in their stored shape, totals, voucher numbers, the books lock,
// all-or-nothing operations, refusals, sums, the audit helper and the contract parties' accounts.
#include <limits>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "accounting/Books.h"
#include "accounting/BooksTesting.h"
#include "accounting/BooksInvariants.h"
#include "accounting/ChartStore.h"
#include "accounting/Ledger.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "data/Database.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::admin;
using test::lineCount;
using test::rows;
using test::TestDatabase;
using test::totals;

namespace {

// Each test that goes through this accessor, directly or by addDetail, constructs its local
// TestDatabase first; keep that order when adding tests.
TDatabase& db()
{
    return TDatabase::instance();
}

// A detail account with a chosen id in ledger 60-1.
qint64 addDetail(qint64 id, const QString& name, int number)
{
    // Plain SQL skips Ledger and ChartStore so the id can be fixed in advance. No bed or bes is
    // given; the tests count on both totals starting at 0.
    db().exec(
        QStringLiteral("INSERT INTO hesab (id_hesab, grooh, moin, hesab, name) VALUES (?, 60, 1, ?, ?)"),
        {id, number, name});
    return id;
}

// Asks the server through the admin connection. Only a returned 1 counts as free; a lock in use
// (0), NULL or a failed query all give false.
bool lockFree(const TestDatabase& t)
{
    QSqlQuery q(t.admin());
    q.prepare(QStringLiteral("SELECT IS_FREE_LOCK(?)"));
    q.addBindValue(BooksTransaction::lockName(t.name()));
    return q.exec() && q.next() && q.value(0).toInt() == 1;
}

// Accounts 57 and 58 exist only after addDetail, while 3 is expected to be in the database from
// the start. Expected rows, SQL texts and a trigger repeat these ids as literals, so changing one
// here means changing them there too.
const qint64 party = 57;
const qint64 bank = 58;
const qint64 fund = 3;

// The party is A on the Bes side, so the fund as B gets Bed: an amount of 1000 moves the party's
// totals to 0|1000 and the fund's to 1000|0. Both lines carry the same texts. The voucher number
// is used as passed; choosing it is the caller's job.
PairPosting cashReceipt(qint64 voucher, qint64 amount, const QString& text = QStringLiteral("اجاره"))
{
    const QString line = Books::LineText::sharh_d_naghd + text;
    PairPosting p;
    p.voucher = voucher;
    p.date = QStringLiteral("1402/03/07");
    p.amount = amount;
    p.sideOfA = Side::Bes;
    p.a = {party, QStringLiteral("سند اجاره"), line};
    p.b = {fund, QStringLiteral("سند اجاره"), line};
    p.link = Link::Cash;
    return p;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with the suffix _data supplies rows
// to the slot it is named after. Tests that need the books build their own TestDatabase, so they
// can rely on an empty asnad and on voucher numbers starting at 1. Most post inside an inner block
// and check after it, when the transaction object is gone.
class TestLedger : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and again before each data row. Posted lines and audit stamps carry
    // the user and the time, so both must be fixed for the literal comparisons to hold.
    void init()
    {
        appState().username = QStringLiteral("sara");
        // 28 May 2023 is 1402/03/07 in the Solar Hijri calendar, the date the audit stamps and the
        // new account's date_eft are expected to show.
        Clock::setSource([] { return QDateTime(QDate(2023, 5, 28), QTime(9, 15, 0)); });
    }
    // Runs after failed tests as well, so the fixed time and user never leak into the next one.
    void cleanup()
    {
        Clock::setSource({});
        appState().username.clear();
    }

    void cashReceiptOfOneThousand()
    {
        TestDatabase t;
        addDetail(party, QStringLiteral("مستاجر"), 1);
        PostedPair posted;
        {
            // The block destroys the transaction before the checks below, which expect the lock to
            // be free again.
            BooksTransaction tx;
            Ledger ledger(tx);
            QCOMPARE(ledger.fixedAccount(Books::FixedAccount::fund), fund);
            // The number is read first and then claimed inside the transaction. With no lines
            // stored, the next number is 1 and the claim returns it unchanged, hence shemare_sanad
            // 1 in both rows.
            PairPosting p = cashReceipt(ledger.claimVoucherNumber(Ledger::nextVoucherNumber()), 1000);
            posted = ledger.postPair(p);
            tx.commit();
        }
        const QString text = Books::LineText::sharh_d_naghd + QStringLiteral("اجاره");
        // Each line names the other twice: id_sanad_vabaste holds the other line's id and id_naghd
        // the other line's account, so the party's line has 3 and the fund's has 57. Ordering by
        // id puts A first because it is inserted first.
        QCOMPARE(
            rows(QStringLiteral("SELECT id_asnad, id_sanad_vabaste, id_hesab, shemare_sanad, sharh_sanad, "
                                "sharh_radif, bed, bes, id_naghd, id_bank, serial, id_chek, date, time, "
                                "user_name, log FROM asnad ORDER BY id_asnad")),
            QStringList({QStringLiteral("%1|%2|57|1|سند اجاره|%3|0|1000|3|NULL|NULL|NULL|1402/03/07|09:15:00|"
                                        "sara|NULL")
                             .arg(posted.lineA)
                             .arg(posted.lineB)
                             .arg(text),
                         QStringLiteral("%1|%2|3|1|سند اجاره|%3|1000|0|57|NULL|NULL|NULL|1402/03/07|09:15:00|"
                                        "sara|NULL")
                             .arg(posted.lineB)
                             .arg(posted.lineA)
                             .arg(text)}));
        // The helper gives bed and bes joined by a bar. Posting must raise these stored totals
        // along with writing the lines.
        QCOMPARE(totals(party), QStringLiteral("0|1000"));
        QCOMPARE(totals(fund), QStringLiteral("1000|0"));
        QVERIFY(lockFree(t));
        VRN_VERIFY_BOOKS();
    }

    void pairShapes_data()
    {
        // Enums travel as int, which Qt's meta type system already knows; the test casts them
        // back.
        QTest::addColumn<int>("link");
        QTest::addColumn<int>("sideOfA");
        QTest::addColumn<qint64>("amount");
        // Columns of A then B: bed, bes, id_naghd, id_bank, serial, id_chek.
        QTest::addColumn<QString>("lineA");
        QTest::addColumn<QString>("lineB");
        // A is debited, so B is credited. Each line's id_naghd is the other's account. Serial and
        // cheque id stay NULL although the test passes both.
        QTest::newRow("cash payment")
            << int(Link::Cash) << int(Side::Bed) << qint64(1000) << "1000|0|58|NULL|NULL|NULL"
            << "0|1000|57|NULL|NULL|NULL";
        // A bank link crosses the accounts in id_bank instead of id_naghd and copies the serial to
        // both lines.
        QTest::newRow("bank receipt")
            << int(Link::Bank) << int(Side::Bes) << qint64(1000) << "0|1000|NULL|58|7781|NULL"
            << "1000|0|NULL|57|7781|NULL";
        QTest::newRow("bank payment")
            << int(Link::Bank) << int(Side::Bed) << qint64(2500) << "2500|0|NULL|58|7781|NULL"
            << "0|2500|NULL|57|7781|NULL";
        // A cheque link puts the same cheque id on both lines and names no counter account.
        QTest::newRow("cheque receipt")
            << int(Link::Cheque) << int(Side::Bes) << qint64(5000) << "0|5000|NULL|NULL|NULL|77"
            << "5000|0|NULL|NULL|NULL|77";
        // Without a link none of the four columns is filled, whatever the caller passed.
        QTest::newRow("no links") << int(Link::None) << int(Side::Bed) << qint64(300)
                                  << "300|0|NULL|NULL|NULL|NULL"
                                  << "0|300|NULL|NULL|NULL|NULL";
        QTest::newRow("no links, amount 0")
            << int(Link::None) << int(Side::Bed) << qint64(0) << "0|0|NULL|NULL|NULL|NULL"
            << "0|0|NULL|NULL|NULL|NULL";
    }
    // Each row posts with serial 7781 and cheque id 77 supplied, so the expected NULLs prove that
    // the link kind decides which of them is stored.
    void pairShapes()
    {
        QFETCH(int, link);
        QFETCH(int, sideOfA);
        QFETCH(qint64, amount);
        QFETCH(QString, lineA);
        QFETCH(QString, lineB);
        TestDatabase t;
        addDetail(party, QStringLiteral("طرف"), 1);
        addDetail(bank, QStringLiteral("بانک ملت"), 2);
        PostedPair posted;
        {
            BooksTransaction tx;
            Ledger ledger(tx);
            // Texts may differ between the lines (spending, commission).
            posted = ledger.postPair({.voucher = ledger.takeVoucherNumber(),
                                      .date = QStringLiteral("1402/08/15"),
                                      .amount = amount,
                                      .sideOfA = Side(sideOfA),
                                      .a = {party, QStringLiteral("الف"), QStringLiteral("متن الف")},
                                      .b = {bank, QStringLiteral("ب"), QStringLiteral("متن ب")},
                                      .link = Link(link),
                                      .serial = QStringLiteral("7781"),
                                      .chequeId = 77});
            tx.commit();
        }
        const QString columns =
            QStringLiteral("SELECT bed, bes, id_naghd, id_bank, serial, id_chek FROM asnad "
                           "WHERE id_asnad = ?");
        // value(0) gives an empty string when no row came back, so a missing line fails the
        // comparison instead of stopping the program.
        QCOMPARE(rows(columns, {posted.lineA}).value(0), lineA);
        QCOMPARE(rows(columns, {posted.lineB}).value(0), lineB);
        QCOMPARE(rows(QStringLiteral("SELECT id_hesab, sharh_sanad, sharh_radif, shemare_sanad FROM asnad "
                                     "ORDER BY id_asnad")),
                 QStringList({QStringLiteral("57|الف|متن الف|1"), QStringLiteral("58|ب|متن ب|1")}));
        // A commission of 0 posts its pair and changes no total.
        const qint64 onA = sideOfA == int(Side::Bed) ? amount : 0;
        // onA is the debit part of A, and B mirrors it. For the cheque receipt of 5000 on Bes, onA
        // is 0: the party ends at 0|5000 and the bank at 5000|0.
        QCOMPARE(totals(party), QStringLiteral("%1|%2").arg(onA).arg(amount - onA));
        QCOMPARE(totals(bank), QStringLiteral("%1|%2").arg(amount - onA).arg(onA));
        VRN_VERIFY_BOOKS();
    }

    // A single line may have both sides filled. The amounts are stored and added to the totals as
    // typed, not netted to 2499300, and the line has no partner, so id_sanad_vabaste stays NULL.
    void typedLinesKeepBothAmounts()
    {
        TestDatabase t;
        addDetail(party, QStringLiteral("طرف"), 1);
        {
            BooksTransaction tx;
            Ledger ledger(tx);
            ledger.postLine({.voucher = 4,
                             .date = QStringLiteral("1402/01/01"),
                             .accountId = party,
                             .sharhSanad = QStringLiteral("سند"),
                             .sharhRadif = QStringLiteral("ردیف"),
                             .bed = 2500000,
                             .bes = 700});
            tx.commit();
        }
        QCOMPARE(rows(QStringLiteral("SELECT id_sanad_vabaste, shemare_sanad, bed, bes, id_naghd, user_name "
                                     "FROM asnad")),
                 QStringList{QStringLiteral("NULL|4|2500000|700|NULL|sara")});
        QCOMPARE(totals(party), QStringLiteral("2500000|700"));
        VRN_VERIFY_BOOKS();
    }

    void linksComeFromTheInsertedIds()
    {
        // The newest lines deleted behind the program: a pair still links its own two lines.
        TestDatabase t;
        addDetail(party, QStringLiteral("طرف"), 1);
        // Each call opens and commits its own transaction, so the admin statements between calls
        // see finished postings.
        const auto post = [](qint64 amount) {
            BooksTransaction tx;
            Ledger ledger(tx);
            const PostedPair p = ledger.postPair(cashReceipt(ledger.takeVoucherNumber(), amount));
            tx.commit();
            return p;
        };
        post(100);
        const PostedPair second = post(200);
        admin(t, QStringLiteral("DELETE FROM asnad WHERE id_asnad IN (%1, %2)")
                     .arg(second.lineA)
                     .arg(second.lineB));
        // The raw delete leaves the stored totals untouched, so 200 is taken off both accounts by
        // hand to make them agree with the remaining lines again.
        admin(t, QStringLiteral("UPDATE hesab SET bes = bes - 200 WHERE id_hesab = 57"));
        admin(t, QStringLiteral("UPDATE hesab SET bed = bed - 200 WHERE id_hesab = 3"));
        const PostedPair third = post(300);
        // Deleted ids are not handed out again. If the first two pairs got ids 1 to 4 and 3 and 4
        // were deleted, the highest id plus one would predict 3 while the insert gets 5; a link
        // built on that guess would point nowhere.
        QVERIFY(third.lineA > second.lineB);
        QCOMPARE(db().scalar(QStringLiteral("SELECT id_sanad_vabaste FROM asnad WHERE id_asnad = ?"),
                             {third.lineA})
                     .toLongLong(),
                 third.lineB);
        QCOMPARE(db().scalar(QStringLiteral("SELECT id_sanad_vabaste FROM asnad WHERE id_asnad = ?"),
                             {third.lineB})
                     .toLongLong(),
                 third.lineA);
        // 100 from the first pair and 300 from the third; the 200 was removed.
        QCOMPARE(totals(party), QStringLiteral("0|400"));
        VRN_VERIFY_BOOKS();
    }

    void voucherNumbers()
    {
        TestDatabase t;
        addDetail(party, QStringLiteral("طرف"), 1);
        QCOMPARE(Ledger::nextVoucherNumber(), qint64(1));
        {
            // Nothing is posted or committed here. Taking a number stores nothing, so claiming 1
            // right after taking 1 still succeeds.
            BooksTransaction tx;
            Ledger ledger(tx);
            QCOMPARE(ledger.takeVoucherNumber(), qint64(1));
            QCOMPARE(ledger.claimVoucherNumber(1), qint64(1));
        }
        // Voucher 12, voucher 13, then a line added to the old voucher 12: the newest line's number
        // plus one would repeat 13.
        for (const qint64 voucher : {12, 13, 12}) {
            BooksTransaction tx;
            Ledger ledger(tx);
            SingleLine line;
            line.voucher = voucher;
            line.date = QStringLiteral("1402/01/01");
            line.accountId = party;
            line.bed = 10;
            ledger.postLine(line);
            tx.commit();
        }
        // The highest number in use is 13, although the newest line carries 12.
        QCOMPARE(Ledger::nextVoucherNumber(), qint64(14));
        BooksTransaction tx;
        Ledger ledger(tx);
        QCOMPARE(ledger.takeVoucherNumber(), qint64(14));
        QCOMPARE(ledger.claimVoucherNumber(13), qint64(14)); // shown earlier, taken meanwhile
        QCOMPARE(ledger.claimVoucherNumber(20), qint64(20)); // still free
        // Zero is no voucher number, so the claim falls back to the next free one.
        QCOMPARE(ledger.claimVoucherNumber(0), qint64(14));
    }

    // Each trigger breaks a different step of postPair, so the rollback is tested with a different
    // amount of work already done.
    void failureLeavesNothing_data()
    {
        QTest::addColumn<QString>("trigger");
        // Line A goes in with no partner, since B's id is not known yet; B is inserted with A's
        // id. The condition therefore lets A through and stops B.
        QTest::newRow("line B") << "BEFORE INSERT ON asnad FOR EACH ROW "
                                   "IF NEW.id_sanad_vabaste IS NOT NULL THEN SIGNAL SQLSTATE '45000'; END IF";
        // Once B has an id, A is updated to point to it. That update is the step refused here.
        QTest::newRow("linking A") << "BEFORE UPDATE ON asnad FOR EACH ROW SIGNAL SQLSTATE '45000'";
        // The party's total may change; only the update of the fund, id 3, is refused.
        QTest::newRow("second total") << "BEFORE UPDATE ON hesab FOR EACH ROW "
                                         "IF NEW.id_hesab = 3 THEN SIGNAL SQLSTATE '45000'; END IF";
    }
    void failureLeavesNothing()
    {
        QFETCH(QString, trigger);
        TestDatabase t;
        addDetail(party, QStringLiteral("طرف"), 1);
        {
            // A committed pair of 500 comes first, so the checks can tell undoing the failed
            // posting from wiping everything.
            BooksTransaction tx;
            Ledger ledger(tx);
            ledger.postPair(cashReceipt(1, 500));
            tx.commit();
        }
        // Created only after the first pair is committed, or that pair would fail too. It also
        // needs the block above closed, because MySQL makes a trigger's creation wait for open
        // transactions that used the table.
        admin(t, QStringLiteral("CREATE TRIGGER fail_posting ") + trigger);
        bool failed = false;
        // The exception leaves the block before commit, and destroying the uncommitted transaction
        // undoes its writes and releases the lock.
        try {
            BooksTransaction tx;
            Ledger ledger(tx);
            ledger.postPair(cashReceipt(2, 1000));
            tx.commit();
        } catch (const DbError&) {
            failed = true;
        }
        // Without this flag a trigger that never fired would show up only as odd counts below.
        QVERIFY(failed);
        QCOMPARE(lineCount(), 2);
        QCOMPARE(totals(party), QStringLiteral("0|500"));
        QCOMPARE(totals(fund), QStringLiteral("500|0"));
        QVERIFY(lockFree(t));
        admin(t, QStringLiteral("DROP TRIGGER fail_posting"));
        VRN_VERIFY_BOOKS();
    }

    void refusalsWriteNothing_data()
    {
        // SQL run through the admin connection before posting; an empty text means the accounts
        // stay as they are.
        QTest::addColumn<QString>("behindTheBack");
        QTest::addColumn<qint64>("partyAccount");
        QTest::addColumn<QString>("message");
        // The fixed account is looked up by its name, so renaming row 3 loses it even though the
        // id still exists. The refusal comes from fixedAccount, before any line is written.
        QTest::newRow("fund renamed") << "UPDATE hesab SET name = 'صندوق اصلی' WHERE id_hesab = 3" << party
                                      << "حساب \"صندوق 1\" در جدول حساب ها وجود ندارد!";
        QTest::newRow("account deleted")
            << "DELETE FROM hesab WHERE id_hesab = 57" << party << "نام حساب درست انتخاب نشده است!";
        // Ids 2 and 1 exist in the chart but are not detail accounts. They get the same message as
        // a deleted account.
        QTest::newRow("a ledger") << "" << qint64(2) << "نام حساب درست انتخاب نشده است!";
        QTest::newRow("a group") << "" << qint64(1) << "نام حساب درست انتخاب نشده است!";
    }
    void refusalsWriteNothing()
    {
        QFETCH(QString, behindTheBack);
        QFETCH(qint64, partyAccount);
        QFETCH(QString, message);
        TestDatabase t;
        addDetail(party, QStringLiteral("طرف"), 1);
        if (!behindTheBack.isEmpty())
            admin(t, behindTheBack);
        QString refused;
        try {
            BooksTransaction tx;
            Ledger ledger(tx);
            PairPosting p = cashReceipt(1, 1000);
            p.a.accountId = partyAccount;
            // The lookup stays inside the try because it can refuse as well, as in the renamed
            // fund row.
            p.b.accountId = ledger.fixedAccount(Books::FixedAccount::fund);
            ledger.postPair(p);
            tx.commit();
        } catch (const Refused& r) {
            refused = r.text();
        }
        // If nothing was refused the text is still empty and differs from the expected message.
        QCOMPARE(refused, message);
        QCOMPARE(lineCount(), 0);
        // Bed and bes are added, not subtracted, so a pair posted by mistake cannot cancel itself
        // out to 0.
        QCOMPARE(db().scalar(QStringLiteral("SELECT SUM(bed) + SUM(bes) FROM hesab")).toLongLong(),
                 qint64(0));
        QVERIFY(lockFree(t));
    }

    void lockIsHeldForTheOperation()
    {
        TestDatabase t;
        {
            BooksTransaction outer;
            QVERIFY(!lockFree(t));
            {
                // A nested operation joins the outer one.
                BooksTransaction inner;
                // Neither this commit nor the end of the inner object releases the lock; it
                // belongs to the outermost transaction.
                inner.commit();
            }
            QVERIFY(!lockFree(t));
        }
        // The outer transaction was never committed, so its destruction alone must free the lock.
        QVERIFY(lockFree(t));
    }

    void sumsAreExact()
    {
        TestDatabase t;
        addDetail(party, QStringLiteral("طرف"), 1);
        // 2^53 + 1 and 2: a double would round the sum.
        admin(t, QStringLiteral("INSERT INTO asnad (id_hesab, bed, bes) VALUES (57, 9007199254740993, 1), "
                                "(57, 2, 0), (3, 5, 5)"));
        // The rows were inserted directly and the stored totals in hesab never changed, so this
        // result can only come from the lines. A double would turn 9007199254740993 into
        // 9007199254740992 and end at ...994 instead of ...995. The row of account 3 must not be
        // counted.
        const Totals sums = Ledger::accountSums(party);
        QCOMPARE(sums.bed, qint64(9007199254740995));
        QCOMPARE(sums.bes, qint64(1));
        // An account without lines sums to 0.
        QCOMPARE(Ledger::accountSums(999).bed, qint64(0));
    }

    void auditLinesAppend()
    {
        TestDatabase t;
        addDetail(party, QStringLiteral("طرف"), 1);
        addDetail(bank, QStringLiteral("بانک"), 2);
        // A log beyond TEXT's 64 KB still grows.
        const QString full(70000, QLatin1Char('x'));
        // 70000 characters exceed the 65535 bytes TEXT can hold, so the append works only if the
        // column is larger.
        db().exec(QStringLiteral("UPDATE hesab SET log = ? WHERE id_hesab = ?"), {full, bank});
        {
            BooksTransaction tx;
            Ledger ledger(tx);
            // One call stamps several accounts. With no text given, the entry is built from the
            // clock and the current user; the next call passes its own text, which is appended as
            // it stands.
            ledger.appendAudit(AuditedTable::Hesab, {party, bank});
            ledger.appendAudit(AuditedTable::Hesab, {party},
                               QStringLiteral("1401/12/29***08:00:00***ali\r\n"));
            tx.commit();
        }
        QCOMPARE(db().scalar(QStringLiteral("SELECT log FROM hesab WHERE id_hesab = 57")).toString(),
                 QStringLiteral("1402/03/07***09:15:00***sara\r\n1401/12/29***08:00:00***ali\r\n"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT log FROM hesab WHERE id_hesab = 58")).toString(),
                 full + QStringLiteral("1402/03/07***09:15:00***sara\r\n"));
    }

    void contractPartyAccounts()
    {
        TestDatabase t;
        const qint64 person = db().insert(QStringLiteral("ashkhas"),
                                          {{QStringLiteral("name_ashkhas"), QStringLiteral("رضا کریمی")},
                                           {QStringLiteral("tell_ashkhas"), QStringLiteral("0912")},
                                           {QStringLiteral("code_melli"), QStringLiteral("0012345678")},
                                           {QStringLiteral("sex_ashkhas"), QStringLiteral("مرد")},
                                           {QStringLiteral("emtiyaz_ashkhas"), 4}});
        addDetail(party, QStringLiteral("علی"), 3); // ledger 60-1 holds detail 3
        // Zeros in moin and hesab mark a group, so this row shares the searched name without being
        // a detail account.
        db().exec(QStringLiteral("INSERT INTO hesab (grooh, moin, hesab, name) VALUES (10, 0, 0, 'رضا')"));
        BooksTransaction tx;
        ChartStore chart(tx.db());
        // Found among detail accounts by the first name that matches.
        QCOMPARE(chart.partyAccount(tx, {QStringLiteral("علی"), QStringLiteral("رضا کریمی")}, person), party);
        // A group of that name is no party's account: a new detail from the register, numbered 4.
        const qint64 made =
            chart.partyAccount(tx, {QStringLiteral("رضا"), QStringLiteral("رضا کریمی")}, person);
        // The name comes from the register, not from the first name searched for, and the phone,
        // code, sex and score are copied along. Number 4 follows the highest existing detail, 3.
        // The new account starts with zero totals.
        QCOMPARE(
            rows(QStringLiteral("SELECT grooh, moin, hesab, name, tell, code_melli, sex, emtiyaz, date_eft, "
                                "user_name, bed, bes FROM hesab WHERE id_hesab = ?"),
                 {made}),
            QStringList{QStringLiteral("60|1|4|رضا کریمی|0912|0012345678|مرد|4|1402/03/07|sara|0|0")});
        // The first name still matches no detail account, but the second now matches the one just
        // made, so no duplicate is created.
        QCOMPARE(chart.partyAccount(tx, {QStringLiteral("رضا"), QStringLiteral("رضا کریمی")}, person), made);
        // Without a register name the name box names it.
        QCOMPARE(chart.account(chart.partyAccount(tx, {QStringLiteral("مهسا")}, 0))->fields.name,
                 QStringLiteral("مهسا"));
        tx.commit();
        VRN_VERIFY_BOOKS();

        // Removes the row of ledger 60-1 itself, leaving its details in place. The books are
        // verified before this because the chart is deliberately broken from here on.
        db().exec(QStringLiteral("DELETE FROM hesab WHERE grooh = 60 AND moin = 1 AND hesab = 0"));
        BooksTransaction again;
        // The name matches no account, so one would have to be created, and without its ledger row
        // that is refused.
        QVERIFY_THROWS_EXCEPTION(Refused,
                                 ChartStore(again.db()).partyAccount(again, {QStringLiteral("نو")}, 0));
    }

    void balanceWords_data()
    {
        QTest::addColumn<qint64>("bed");
        QTest::addColumn<qint64>("bes");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("side");
        QTest::newRow("debtor") << qint64(500) << qint64(200) << "300"
                                << "بدهکار";
        // The amount is the size of the difference, 2501000 - 1000, with grouped digits and no
        // sign; the side word tells the direction.
        QTest::newRow("creditor") << qint64(1000) << qint64(2501000) << "2,500,000"
                                  << "بستانکار";
        // Equal sides have no direction, so the word is empty.
        QTest::newRow("equal") << qint64(700) << qint64(700) << "0"
                               << "";
        // The difference is 2^64 - 1, which does not fit in qint64 but does fit in an unsigned
        // 64-bit value. A plain signed subtraction would overflow.
        QTest::newRow("extremes") << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::max()
                                  << "18,446,744,073,709,551,615"
                                  << "بستانکار";
    }
    void balanceWords()
    {
        QFETCH(qint64, bed);
        QFETCH(qint64, bes);
        QFETCH(QString, amount);
        QFETCH(QString, side);
        const Books::Balance b = Books::balance(bed, bes);
        QCOMPARE(b.amount, amount);
        QCOMPARE(b.side, side);
    }

    void chequeWordsRoundTrip()
    {
        // Each stored word must lead back to its own state, so two states sharing a word would
        // fail here.
        for (const Books::ChequeStateWord& s : Books::chequeStates())
            QCOMPARE(Books::chequeStateOf(s.word), std::optional<Books::ChequeState>(s.state));
        for (const Books::ChequeKindWord& k : Books::chequeKinds())
            QCOMPARE(Books::chequeKindOf(k.word), std::optional<Books::ChequeKind>(k.kind));
        // Adding a cheque state means raising this count.
        QCOMPARE(Books::chequeStates().size(), 5);
        // An unknown word gives an empty optional, not a default state.
        QVERIFY(!Books::chequeStateOf(QStringLiteral("نامعلوم")));
    }
};

// Generates main and runs the slots. The moc output is included below because the Q_OBJECT class
// is declared in this source file, and it has to come after the class.
QTEST_MAIN(TestLedger)
#include "tst_ledger.moc"
