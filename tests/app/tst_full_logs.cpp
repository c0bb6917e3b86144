// A record whose log column is full is still edited: its oldest whole lines make room for the new one.
#include <functional>

#include <QtTest>

#include "accounting/ChartStore.h"
#include "accounting/ChequeStore.h"
#include "accounting/TrialBalance.h"
#include "accounting/VoucherStore.h"
#include "applicants/RequestStore.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ShamsiDate.h"
#include "contracts/ContractStore.h"
#include "data/ReminderStore.h"
#include "data/SettingsStore.h"
#include "data/Users.h"
#include "messaging/SmsTemplateStore.h"
#include "owners/OwnerFileStore.h"
#include "persons/PersonStore.h"
#include "support/TestDatabase.h"

using namespace vrn;

namespace {

TDatabase& db()
{
    return TDatabase::instance();
}

// A log of whole CR LF lines taking exactly bytes bytes; its first line starts with two-byte letters,
// so a cut by bytes alone would split a character.
QStringList logLines(qint64 bytes)
{
    QStringList lines;
    qint64 total = 0;
    // With its five-digit number a line takes 42 bytes in UTF-8: 24 for date, time and stars, 10
    // for the five Persian letters, 1 for the space, 5 for the digits and 2 for CR LF. As 42 is
    // less than 64, the loop cannot pass bytes, and it stops with 22 to 63 bytes still to fill.
    for (int n = 1; total + 64 <= bytes; ++n) {
        // Zero-padding to five digits keeps the lines equally long and still tells them apart, so
        // a wrong line dropped from the log would show.
        lines << QStringLiteral("1402/01/01***09:00:00***کاربر %1\r\n").arg(n, 5, 10, QLatin1Char('0'));
        // Counted in UTF-8 bytes, because the column's limit is in bytes; the QString's own size
        // would count each Persian letter once instead of twice.
        total += lines.last().toUtf8().size();
    }
    // The rest is made up with one-byte letters placed before the closing CR LF, so the first line
    // stays a whole line and the sum is exact. There must be a first line, so bytes has to be at
    // least 64.
    lines.first().insert(lines.first().size() - 2, QString(bytes - total, QLatin1Char('x')));
    return lines;
}

// One kind of record with its edit. The test inserts row, fills the log of that record, runs edit
// with its id, then reads column and log back and compares them with written and newLine.
struct Case
{
    const char* name;
    QString table;
    QString key;
    Row row;                          // the record as stored before the edit
    // Returns nothing, since the QCOMPARE and QVERIFY used in these lambdas leave their function
    // by a plain return.
    std::function<void(qint64)> edit; // the edit through the program's store
    QString column;                   // a column the edit writes,
    QVariant written;                 // with this value
    QString newLine;                  // the line the edit appends
};

} // namespace

class TestFullLogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Made before anything else here, as the statements below already run against the
        // database.
        m_db = std::make_unique<test::TestDatabase>();
        // The user name, the Shamsi date and the clock are fixed because the appended log line is
        // made of them; 28 April 2024 is 1403/02/09, so the two dates agree.
        appState().username = QStringLiteral("admin");
        appState().mydate = {QStringLiteral("1403"), QStringLiteral("02"), QStringLiteral("09")};
        Clock::setSource([] { return QDateTime(QDate(2024, 4, 28), QTime(10, 0, 0)); });
        // The books' logs as a database keeps them whose widening to LONGTEXT has not run: TEXT too.
        for (const char* table : {"hesab", "asnad", "chek"})
            db().exec(
                QStringLiteral("ALTER TABLE %1 MODIFY log TEXT NULL DEFAULT NULL").arg(QLatin1String(table)));
        // The tables have just been altered, so column facts remembered from before must be
        // dropped; the test later asks for the cached capacity and expects that of TEXT.
        db().forgetSchema();
    }

    // Takes the fixed time away again, so that it does not outlast the tests of this class.
    void cleanupTestCase() { Clock::setSource({}); }

    void editWithAFullLog()
    {
        const QString stamp = auditLine(QStringLiteral("admin"));
        // Spelled out once in full, because most cases below expect this very line; without the
        // literal they would only compare auditLine with itself.
        QCOMPARE(stamp, QStringLiteral("1403/02/09***10:00:00***admin\r\n"));
        // The voucher line below must point to an account, so one is stored up front. The
        // "account" case uses number 2 in the same group and moin, and so does not collide with
        // it.
        const qint64 account =
            db().insert(QStringLiteral("hesab"), {{QStringLiteral("grooh"), 60},
                                                  {QStringLiteral("moin"), 1},
                                                  {QStringLiteral("hesab"), 1},
                                                  {QStringLiteral("name"), QStringLiteral("مستاجر")}});
        // Kept outside the table because the contract's lambda refers to it by reference; it lives
        // until the loop has run the edits. Its fee of 5000 differs from the stored 1000, so an
        // edit that wrote nothing would be seen.
        ContractFields contract;
        contract.deal = QStringLiteral("فروش");
        contract.contractType = QStringLiteral("قولنامه");
        contract.propertyType = QStringLiteral("آپارتمان");
        contract.feeKol = 5000;

        // Each case stores a value in the checked column that differs from the one expected
        // afterwards, or leaves that column unset, so that success cannot come from the row as
        // inserted.
        const QList<Case> cases = {
            {"person",
             "ashkhas",
             "id_ashkhas",
             {{"name_ashkhas", QStringLiteral("علی")}},
             [](qint64 id) {
                 // The record is read here, inside the edit, and so after its log has been filled.
                 PersonStore store;
                 const Row changes{{QStringLiteral("name_ashkhas"), QStringLiteral("علی رضایی")}};
                 QCOMPARE(store.edit(id, store.find(id)->fields, changes, {}), PersonStore::Outcome::Done);
             },
             "name_ashkhas",
             QStringLiteral("علی رضایی"),
             stamp},
            {"owner's file",
             "malekin",
             "id_malekin",
             {{"name_malek", QStringLiteral("مالک")}},
             [](qint64 id) {
                 // The user is handed over with the edit here, and must be the same admin as in
                 // appState for the appended line to equal stamp.
                 OwnerFileStore::FileEdit e;
                 e.id = id;
                 e.columns = {{QStringLiteral("address_melk"), QStringLiteral("خیابان نو")}};
                 e.userName = QStringLiteral("admin");
                 QVERIFY(OwnerFileStore().update(e).found);
             },
             "address_melk",
             QStringLiteral("خیابان نو"),
             stamp},
            {"request",
             "motaghaziyan",
             "id_motaghaziyan",
             {{"name_motaghazi", QStringLiteral("متقاضی")}},
             [](qint64 id) {
                 RequestStore::RequestEdit e;
                 e.id = id;
                 e.columns = {{QStringLiteral("info_melk"), QStringLiteral("دو خوابه")}};
                 e.userName = QStringLiteral("admin");
                 QVERIFY(RequestStore().update(e).found);
             },
             "info_melk",
             QStringLiteral("دو خوابه"),
             stamp},
            {"contract",
             "gharardad",
             "id_gharardad",
             {{"fee_kol", 1000}},
             [&](qint64 id) {
                 // The store gets both the columns to write, worked out from the contract, and the
                 // contract's fields themselves; the outcome must be Done in spite of the full
                 // log.
                 QCOMPARE(ContractStore().edit(id, {}, ContractStore::editColumns(contract), contract),
                          ContractStore::Outcome::Done);
             },
             "fee_kol",
             5000,
             stamp},
            {"reminder",
             "yadavari",
             "id_yadavari",
             {{"matn_yadavari", QStringLiteral("تماس")}},
             [](qint64 id) {
                 // Text and date are changed together, yet they count as one edit: the log may
                 // gain a single line.
                 QVERIFY(
                     ReminderStore().edit(id, *ReminderStore().find(id),
                                          {{QStringLiteral("matn_yadavari"), QStringLiteral("تماس دوباره")},
                                           {QStringLiteral("date_yadavari"), QStringLiteral("1403/02/10")}}));
             },
             "matn_yadavari",
             QStringLiteral("تماس دوباره"),
             stamp},
            {"SMS template",
             "sms_pishnevis",
             "id_sms_pishnevis",
             {{"onvan_sms_pishnevis", QStringLiteral("خوشامد")},
              {"matn_sms_pishnevis", QStringLiteral("سلام")}},
             [](qint64 id) {
                 QCOMPARE(SmsTemplateStore().edit(
                              id, *SmsTemplateStore().find(id),
                              {{QStringLiteral("matn_sms_pishnevis"), QStringLiteral("سلام نو")}},
                              QStringLiteral("admin")),
                          SmsTemplateStore::EditOutcome::Edited);
             },
             "matn_sms_pishnevis",
             QStringLiteral("سلام نو"),
             stamp},
            {"user account",
             "user",
             "id_user",
             {{"user_name", QStringLiteral("reza")}, {"name", QStringLiteral("رضا")}},
             [](qint64 id) {
                 // The account is optional and is dereferenced in the next statement, so a missing
                 // one has to stop the case here.
                 std::optional<UserAccount> a = UserStore().account(id);
                 QVERIFY(a);
                 QCOMPARE(UserStore().edit(*a, {{QStringLiteral("name"), QStringLiteral("رضا احمدی")}},
                                           std::nullopt, QStringLiteral("admin")),
                          AccountChange::Done);
             },
             "name",
             QStringLiteral("رضا احمدی"),
             stamp},
            {"definitions term",
             "setting",
             "id_Setting",
             {{"villa_type", QStringLiteral("دوبلکس")}},
             [](qint64 id) {
                 // No outcome is checked in this case; the column and the log read back after the
                 // edit decide.
                 SettingsStore().changeTerm(id, QStringLiteral("villa_type"), QStringLiteral("تریپلکس"),
                                            QStringLiteral("admin"));
             },
             "villa_type",
             QStringLiteral("تریپلکس"),
             stamp},
            {"account",
             "hesab",
             "id_hesab",
             {{"grooh", 60}, {"moin", 1}, {"hesab", 2}, {"name", QStringLiteral("موجر")}},
             [](qint64 id) {
                 ChartStore store;
                 QCOMPARE(store.edit(id, store.account(id)->fields,
                                     {{QStringLiteral("name"), QStringLiteral("موجر نو")}}),
                          ChartStore::Outcome::Done);
             },
             "name",
             QStringLiteral("موجر نو"),
             stamp},
            {"group's net",
             "hesab",
             "id_hesab",
             {{"grooh", 61}, {"name", QStringLiteral("گروه")}, {"bed", 7}},
             [](qint64) { TrialBalance::storeGroupNets(); },
             "bed",
             0,
             stamp},
            {"voucher line",
             "asnad",
             "id_asnad",
             {{"id_hesab", account},
              {"shemare_sanad", 1},
              {"date", QStringLiteral("1402/03/07")},
              {"time", QStringLiteral("09:15:00")},
              {"user_name", QStringLiteral("sara")},
              {"sharh_radif", QStringLiteral("ردیف")}},
             [](qint64 id) {
                 // The line expected here carries the voucher's own date, time and user,
                 // 1402/03/07, 09:15:00 and sara, and not the fixed clock and admin. It is also a
                 // byte shorter than stamp, 30 against 31, which is why the log is measured by the
                 // case's own newLine.
                 VoucherStore store;
                 QCOMPARE(store.editTyped(id, *store.line(id),
                                          {{QStringLiteral("sharh_radif"), QStringLiteral("ردیف نو")}}),
                          VoucherStore::Outcome::Done);
             },
             "sharh_radif",
             QStringLiteral("ردیف نو"),
             QStringLiteral("1402/03/07***09:15:00***sara\r\n")},
            {"cheque",
             "chek",
             "id_chek",
             {{"serial_chek", QStringLiteral("77")}, {"mablagh_chek", 0}},
             [](qint64 id) {
                 ChequeStore().editCheque(id, ChequeStore().cheque(id)->fields,
                                          {{QStringLiteral("hesab_chek"), QStringLiteral("1234")}});
             },
             "hesab_chek",
             QStringLiteral("1234"),
             stamp},
        };
        for (const Case& c : cases) {
            const QByteArray name = c.name;
            const qint64 id = db().insert(c.table, c.row);
            const qint64 capacity = db().cachedTextCapacity(c.table, QStringLiteral("log"));
            // 65535 bytes is the limit of a TEXT column. The filling below relies on it, so a
            // column of another size must stop the test before the log is built.
            QVERIFY2(capacity == 65535, name.constData());
            // One line short of full: the new line is a byte too many.
            const QStringList lines = logLines(capacity - c.newLine.toUtf8().size() + 1);
            // Filled by plain SQL, so that no store adds a line of its own. With the 31-byte stamp
            // the log takes 65535 - 31 + 1 = 65505 bytes: 1559 lines of 42 bytes and 27 filler
            // letters in the first. Appending would make 65536, one too many; without the first
            // line, 69 bytes long, it comes to 65467.
            db().exec(QStringLiteral("UPDATE `%1` SET log = ? WHERE `%2` = ?").arg(c.table, c.key),
                      {lines.join(QString()), id});

            // The "group's net" case ignores the id, as storeGroupNets works on the groups
            // themselves; this test puts no account under group 61, so its stored 7 has to become
            // 0.
            c.edit(id);
            // A check failing inside the lambda leaves only the lambda. The failure is therefore
            // asked for here, to stop the loop and to name the case.
            if (QTest::currentTestFailed())
                QFAIL(name.constData());

            const QString select = QStringLiteral("SELECT `%1`, log FROM `%2` WHERE `%3` = ?");
            // Read straight from the table and not through the store, so the comparison sees what
            // was really saved.
            QSqlQuery q = db().exec(select.arg(c.column, c.table, c.key), {id});
            QVERIFY2(q.next(), name.constData());
            QVERIFY2(q.value(0) == c.written, name.constData());
            // The first line went whole; every other one stays, and the new line is the last.
            QVERIFY2(q.value(1).toString() == lines.mid(1).join(QString()) + c.newLine, name.constData());
        }
    }

private:
    // Empty until initTestCase fills it; the database then serves the whole class and goes with
    // the test object.
    std::unique_ptr<test::TestDatabase> m_db;
};

QTEST_MAIN(TestFullLogs)
#include "tst_full_logs.moc"
