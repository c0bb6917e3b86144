// The commission voucher on the books: the parties' accounts, the four lines and their texts, links and
// totals, the voucher number, and what a refusal or a failing line leaves.
#include <QtTest>

#include "accounting/BooksInvariants.h"
#include "accounting/BooksTesting.h"
#include "accounting/Ledger.h"
#include "contracts/CommissionVoucher.h"
#include "contracts/ContractFixture.h"
#include "support/TestDatabase.h"

using namespace vrn;
using namespace vrn::test;

namespace {

const qint64 commissionAccount = 14; // "حق کمیسیون" of the default chart

// A voucher of contract n between the owner and the applicant persons, with their register names in
// the name boxes.
CommissionInput input(qint64 n, qint64 owner, qint64 applicant, qint64 ownerFee, qint64 applicantFee)
{
    const auto name = [](qint64 person) {
        return cell(QStringLiteral("SELECT name_ashkhas FROM ashkhas WHERE id_ashkhas = ?"), {person})
            .toString();
    };
    return {n,
            owner,
            applicant,
            name(owner),
            name(applicant),
            ownerFee,
            applicantFee,
            QStringLiteral("1402/03/02")};
}

// A detail account of ledger 60-1 with the given number.
qint64 addPartyAccount(const QString& name, int number)
{
    return contractDb().insert(QStringLiteral("hesab"), {{QStringLiteral("grooh"), 60},
                                                         {QStringLiteral("moin"), 1},
                                                         {QStringLiteral("hesab"), number},
                                                         {QStringLiteral("name"), name}});
}

int accountCount()
{
    return count(QStringLiteral("hesab"));
}

} // namespace

class CommissionVoucherTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { fixToday(); }
    void cleanup() { Clock::setSource({}); }

    // Two parties without accounts: two new details of 60-1 numbered after the highest, four lines under
    // voucher 1 with the texts, links and totals; the next contract reuses both and takes voucher 2.
    void twoNewParties()
    {
        TestDatabase t;
        const Parties p = addParties(QStringLiteral("فروش"), QStringLiteral("فروش"));
        // Numbered after the highest detail, not after the count (detail 3 of 60-1 stands alone).
        addPartyAccount(QStringLiteral("دیگری"), 3);
        const int before = accountCount();

        const PostedCommission posted = CommissionVoucher().post(input(7, p.owner, p.applicant, 1500, 2000));
        QCOMPARE(posted.voucher, 1);
        QCOMPARE(accountCount(), before + 2);
        QCOMPARE(
            rows(QStringLiteral("SELECT id_hesab, grooh, moin, hesab, name, code_melli, tell, date_eft, "
                                "user_name, bed, bes FROM hesab WHERE id_hesab IN (?, ?) ORDER BY hesab"),
                 {posted.ownerAccount, posted.applicantAccount}),
            QStringList(
                {QStringLiteral("%1|60|1|4|علی|111|0912|1402/03/07|sara|1500|0").arg(posted.ownerAccount),
                 QStringLiteral("%1|60|1|5|رضا|NULL|0935|1402/03/07|sara|2000|0")
                     .arg(posted.applicantAccount)}));
        QCOMPARE(posted.ownerAccountName, QStringLiteral("علی"));
        QCOMPARE(posted.applicantAccountName, QStringLiteral("رضا"));

        const QStringList lines =
            rows(QStringLiteral("SELECT id_asnad, id_sanad_vabaste, id_hesab, shemare_sanad, sharh_sanad, "
                                "sharh_radif, bed, bes, id_naghd, id_bank, serial, id_chek, date, time, "
                                "user_name FROM asnad ORDER BY id_asnad"));
        QCOMPARE(lines.size(), 4);
        const QStringList ids = rows(QStringLiteral("SELECT id_asnad FROM asnad ORDER BY id_asnad"));
        const auto line = [&](int i, int partner, qint64 account, const QString& text, const char* bed,
                              const char* bes) {
            return QStringList{ids[i],
                               ids[partner],
                               QString::number(account),
                               QStringLiteral("1"),
                               text,
                               text,
                               QString::fromLatin1(bed),
                               QString::fromLatin1(bes),
                               QStringLiteral("NULL"),
                               QStringLiteral("NULL"),
                               QStringLiteral("NULL"),
                               QStringLiteral("NULL"),
                               QStringLiteral("1402/03/02"),
                               QStringLiteral("09:15:00"),
                               QStringLiteral("sara")}
                .join(QLatin1Char('|'));
        };
        QCOMPARE(
            lines,
            QStringList(
                {line(0, 1, posted.ownerAccount, QStringLiteral("بابت حق کمیسیون قرارداد شماره 7"), "1500",
                      "0"),
                 line(1, 0, commissionAccount,
                      QStringLiteral("بابت دریافت حق کمیسیون قرارداد شماره 7 از علی"), "0", "1500"),
                 line(2, 3, posted.applicantAccount, QStringLiteral("بابت حق کمیسیون شماره 7"), "2000", "0"),
                 line(3, 2, commissionAccount,
                      QStringLiteral("بابت دریافت حق کمیسیون قرارداد شماره 7 از رضا"), "0", "2000")}));
        QCOMPARE(totals(commissionAccount), QStringLiteral("0|3500"));
        VRN_VERIFY_BOOKS();

        // The next contract of the same parties, the applicant's commission 0: no new account, voucher 2,
        // and a pair of 0 that changes no total.
        const PostedCommission next = CommissionVoucher().post(input(8, p.owner, p.applicant, 500, 0));
        QCOMPARE(next.voucher, 2);
        QCOMPARE(next.ownerAccount, posted.ownerAccount);
        QCOMPARE(next.applicantAccount, posted.applicantAccount);
        QCOMPARE(accountCount(), before + 2);
        QCOMPARE(
            rows(QStringLiteral("SELECT id_hesab, bed, bes, sharh_radif FROM asnad WHERE shemare_sanad = 2 "
                                "ORDER BY id_asnad")),
            QStringList({QStringLiteral("%1|500|0|بابت حق کمیسیون قرارداد شماره 8").arg(next.ownerAccount),
                         QStringLiteral("14|0|500|بابت دریافت حق کمیسیون قرارداد شماره 8 از علی"),
                         QStringLiteral("%1|0|0|بابت حق کمیسیون شماره 8").arg(next.applicantAccount),
                         QStringLiteral("14|0|0|بابت دریافت حق کمیسیون قرارداد شماره 8 از رضا")}));
        QCOMPARE(totals(posted.ownerAccount), QStringLiteral("2000|0"));
        QCOMPARE(totals(posted.applicantAccount), QStringLiteral("2000|0"));
        QCOMPARE(totals(commissionAccount), QStringLiteral("0|4000"));
        VRN_VERIFY_BOOKS();
    }

    // Which account the owner's lines land on: a detail named like the name box, else like the register
    // name, else a new one named after the register name (the name box when the person has none). A group
    // or ledger of that name is never taken.
    void ownerAccount_data()
    {
        QTest::addColumn<QString>("nameBox");
        QTest::addColumn<QVariant>("registerName"); // null: no person row
        QTest::addColumn<QStringList>("details");   // details of 60-1 before the voucher
        QTest::addColumn<QString>("account");       // the name of the account debited
        QTest::addColumn<bool>("made");

        const QString box = QStringLiteral("علی آقا");
        const QString reg = QStringLiteral("علی کریمی");
        QTest::newRow("by the name box") << box << QVariant(reg) << QStringList{box} << box << false;
        QTest::newRow("by the register name") << box << QVariant(reg) << QStringList{reg} << reg << false;
        QTest::newRow("the name box first") << box << QVariant(reg) << QStringList{reg, box} << box << false;
        QTest::newRow("neither: the register name")
            << box << QVariant(reg) << QStringList{QStringLiteral("علی")} << reg << true;
        QTest::newRow("no person: the name box") << box << QVariant() << QStringList{} << box << true;
        QTest::newRow("named like a group")
            << QStringLiteral("درآمدها") << QVariant(reg) << QStringList{} << reg << true;
        QTest::newRow("named like a ledger")
            << QStringLiteral("طرف های قرارداد") << QVariant(reg) << QStringList{} << reg << true;
    }
    void ownerAccount()
    {
        QFETCH(QString, nameBox);
        QFETCH(QVariant, registerName);
        QFETCH(QStringList, details);
        QFETCH(QString, account);
        QFETCH(bool, made);
        TestDatabase t;
        int number = 0;
        for (const QString& name : details)
            addPartyAccount(name, ++number);
        const qint64 owner = registerName.isNull() ? 999 : addPerson(registerName.toString());
        const qint64 applicant = addPerson(QStringLiteral("رضا"));
        const int before = accountCount();

        CommissionInput in = input(3, owner, applicant, 100, 200);
        in.ownerName = nameBox;
        const PostedCommission posted = CommissionVoucher().post(in);
        QCOMPARE(rows(QStringLiteral("SELECT name, grooh, moin, bed FROM hesab WHERE id_hesab = ?"),
                      {posted.ownerAccount}),
                 QStringList{account + QStringLiteral("|60|1|100")});
        QCOMPARE(posted.ownerAccountName, account);
        // The applicant's new account and, when made, the owner's.
        QCOMPARE(accountCount(), before + 1 + (made ? 1 : 0));
        // Group and ledger rows keep their totals.
        QCOMPARE(
            cell(QStringLiteral("SELECT COUNT(*) FROM hesab WHERE hesab = 0 AND (bed <> 0 OR bes <> 0)")),
            QVariant(0));
        QCOMPARE(rows(QStringLiteral("SELECT sharh_radif FROM asnad WHERE id_hesab = 14 ORDER BY id_asnad"))
                     .value(0),
                 QStringLiteral("بابت دریافت حق کمیسیون قرارداد شماره 3 از ") + nameBox);
        VRN_VERIFY_BOOKS();
    }

    // A party's name held by a bank, the fund or an expense account is never debited: the voucher is
    // refused naming that account and writes nothing. A party account of the name is taken before it.
    void namesakeOfAnotherKind_data()
    {
        QTest::addColumn<QString>("behindTheBack");
        QTest::addColumn<QString>("message"); // empty: the party's own account is debited
        const auto refusal = [](const char* name, const char* number, const char* ledger) {
            return QStringLiteral("نام «%1» متعلق به حساب %2 «%1» در معین «%3» است، نه حساب طرف قرارداد.\n"
                                  "سند حسابداری کمیسیون صادر نشد؛ نام طرف قرارداد یا نام آن حساب را تغییر "
                                  "دهید.")
                .arg(QString::fromUtf8(name), QString::fromLatin1(number), QString::fromUtf8(ledger));
        };
        QTest::newRow("a bank named like the applicant")
            << "INSERT INTO hesab (grooh, moin, hesab, name) VALUES (10, 2, 1, 'رضا')"
            << refusal("رضا", "10-2-1", "بانک ها");
        QTest::newRow("the fund named like the owner")
            << "UPDATE hesab SET name = 'علی' WHERE id_hesab = 3" << refusal("علی", "10-1-1", "موجودی نقد");
        QTest::newRow("an expense named like the owner")
            << "INSERT INTO hesab (grooh, moin, hesab, name) VALUES (50, 1, 1, 'علی')"
            << refusal("علی", "50-1-1", "هزینه های دفتر");
        QTest::newRow("a bank and a party account of the name")
            << "INSERT INTO hesab (grooh, moin, hesab, name) VALUES (10, 2, 1, 'علی'), (60, 1, 1, 'علی')"
            << QString();
    }
    void namesakeOfAnotherKind()
    {
        QFETCH(QString, behindTheBack);
        QFETCH(QString, message);
        TestDatabase t;
        const Parties p = addParties(QStringLiteral("فروش"), QStringLiteral("فروش"));
        admin(t, behindTheBack);
        const QStringList accounts = rows(QStringLiteral("SELECT * FROM hesab ORDER BY id_hesab"));
        QString thrown;
        try {
            const PostedCommission posted =
                CommissionVoucher().post(input(5, p.owner, p.applicant, 1500, 2000));
            QCOMPARE(rows(QStringLiteral("SELECT grooh, moin, hesab, bed FROM hesab WHERE id_hesab = ?"),
                          {posted.ownerAccount}),
                     QStringList{QStringLiteral("60|1|1|1500")});
        } catch (const Refused& e) {
            thrown = e.text();
        }
        QCOMPARE(thrown, message);
        if (!message.isEmpty()) {
            QCOMPARE(lineCount(), 0);
            QCOMPARE(rows(QStringLiteral("SELECT * FROM hesab ORDER BY id_hesab")), accounts);
        }
        VRN_VERIFY_BOOKS();
    }

    // A refused or failing voucher writes nothing: no line, no account, no total, and the books lock is
    // released.
    void failureLeavesNothing_data()
    {
        QTest::addColumn<QString>("behindTheBack");
        QTest::addColumn<QString>("message"); // empty: a database error
        QTest::newRow("no commission account")
            << "UPDATE hesab SET name = 'کمیسیون' WHERE id_hesab = 14"
            << QStringLiteral("حساب \"حق کمیسیون\" در جدول حساب ها وجود ندارد!");
        QTest::newRow("no ledger 60-1") << "DELETE FROM hesab WHERE id_hesab = 18"
                                        << QStringLiteral("معین 60-1 در جدول حساب ها وجود ندارد!");
        // The applicant's name box and register name are a group's name: no detail can take it.
        QTest::newRow("a party's only name is a group's")
            << "UPDATE hesab SET name = 'رضا' WHERE id_hesab = 17"
            << QStringLiteral("این نام قبلا ثبت شده است!");
        QTest::newRow("the fourth line refused")
            << "CREATE TRIGGER fourth_line BEFORE INSERT ON asnad FOR EACH ROW "
               "IF (SELECT COUNT(*) FROM asnad) >= 3 THEN SIGNAL SQLSTATE '45000'; END IF"
            << QString();
    }
    void failureLeavesNothing()
    {
        QFETCH(QString, behindTheBack);
        QFETCH(QString, message);
        TestDatabase t;
        const Parties p = addParties(QStringLiteral("فروش"), QStringLiteral("فروش"));
        admin(t, behindTheBack);
        const QStringList accounts = rows(QStringLiteral("SELECT * FROM hesab ORDER BY id_hesab"));
        QString thrown;
        bool dbError = false;
        try {
            CommissionVoucher().post(input(5, p.owner, p.applicant, 1500, 2000));
        } catch (const Refused& e) {
            thrown = e.text();
        } catch (const DbError&) {
            dbError = true;
        }
        QCOMPARE(thrown, message);
        QCOMPARE(dbError, message.isEmpty());
        QCOMPARE(lineCount(), 0);
        QCOMPARE(rows(QStringLiteral("SELECT * FROM hesab ORDER BY id_hesab")), accounts);
        QSqlQuery q(t.admin());
        q.prepare(QStringLiteral("SELECT IS_FREE_LOCK(?)"));
        q.addBindValue(BooksTransaction::lockName(t.name()));
        QVERIFY(q.exec() && q.next() && q.value(0).toInt() == 1);
        VRN_VERIFY_BOOKS();
    }
};

QTEST_MAIN(CommissionVoucherTest)
#include "tst_commission_voucher.moc"
