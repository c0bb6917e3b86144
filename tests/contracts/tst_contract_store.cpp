// The contract store: the pickers' pairings, the search's tests in SQL and in code, and save, edit and
// delete with their flags, reminders and log, each all or nothing.
#include <QSqlQuery>
#include <QtTest>

#include "common/Errors.h"
#include "contracts/ContractFixture.h"
#include "contracts/ContractStore.h"
#include "data/UserHistory.h"
#include "support/TestDatabase.h"

using namespace vrn;
using namespace vrn::test;

namespace {

// Checks the contract rules and the store against a real test database. The picker and search
// tests put rows in directly, run the Condition from ContractRules through idsWhere() and compare
// the ids or row names that come back. The save, edit and delete tests start from freshParties()
// and contractFields(), call ContractStore, and then read the contract, the flags, the reminders
// and the log with the small helpers. Tests of a refusal also compare the state before and after
// the call, to show that nothing was written. Each test that touches data creates its own
// TestDatabase first, so row counts start from a known state.
const QString sale = QStringLiteral("فروش");
const QString rental = QStringLiteral("رهن و اجاره");
const QString apartment = QStringLiteral("آپارتمان");

// The condition's text goes into the WHERE clause and its values are bound, in the form the rules
// return them. Rows come back in ascending key order, which the comparisons in the tests rely on.
QList<qint64> idsWhere(const QString& table, const QString& key, const Condition& c)
{
    QSqlQuery q = contractDb().exec(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1").arg(key, table, c.sql), c.values);
    QList<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// The parts are not padded: d(1402, 1, 1) gives "1402", "1", "1", while stored dates look like
// "1402/01/01". The code under test has to bring the two forms together.
Tmydate d(int y, int m, int day)
{
    return {QString::number(y), QString::number(m), QString::number(day)};
}

// Fresh parties on a fresh file and request that a contract of the deal lists.
Parties freshParties(const QString& deal = sale)
{
    // The two sides use different words for one deal. A sale needs a "فروش" file and a "خرید"
    // request; a rental gets a "رهن" file and a "رهن و اجاره" request. Other deals use their own
    // word on both sides.
    return addParties(deal == rental ? QStringLiteral("رهن") : deal,
                      deal == sale ? QStringLiteral("خرید") : deal);
}

// NULL and 0 both read as 0, meaning free; a file under contract gives -1.
int flagOf(qint64 file)
{
    return cell(QStringLiteral("SELECT COALESCE(gharardad_malekin, 0) FROM malekin WHERE id_malekin = ?"),
                {file})
        .toInt();
}

// The request's counterpart of flagOf(), with the same reading of NULL, 0 and -1.
int requestFlagOf(qint64 request)
{
    return cell(QStringLiteral("SELECT COALESCE(gharardad_motaghaziyan, 0) FROM motaghaziyan "
                               "WHERE id_motaghaziyan = ?"),
                {request})
        .toInt();
}

// Counts back from the newest line: 0 is the last one written, 1 the one before. Tests that store
// a folder need 1 for the contract's own line, because the pictures line is logged after it.
QString lastLog(int back = 0)
{
    return cell(QStringLiteral("SELECT info FROM user_log ORDER BY id_user_log DESC LIMIT 1 OFFSET %1")
                    .arg(back))
        .toString();
}

} // namespace

// Qt Test runs each private slot as a test, except init() and cleanup(), which surround each one,
// and the slots ending in _data, which supply the rows for the test of the same name.
class TestContractStore : public QObject
{
    Q_OBJECT

private slots:
    void init() { fixToday(); }
    // Runs after a failed test too, so the fixed clock does not leak into the next one.
    void cleanup() { Clock::setSource({}); }

    // Free, not archived records of the paired deal words and the type; "سایر" takes every other type.
    void pickersPairDealsAndTypes()
    {
        TestDatabase t;
        const qint64 p = addPerson(QStringLiteral("x"));
        const QString other = QStringLiteral("سایر");
        const QString shop = QStringLiteral("مغازه");
        const QString goodwill = QStringLiteral("سرقفلی");
        // The keys name the rows that some case below expects. Rows added without a key must not
        // turn up in any result, so their ids are dropped.
        QHash<QString, qint64> f, r;
        f[QStringLiteral("sale")] = addFile(p, sale, apartment);
        f[QStringLiteral("mortgage")] = addFile(p, QStringLiteral("رهن"), apartment);
        f[QStringLiteral("rent")] = addFile(p, QStringLiteral("اجاره"), apartment);
        f[QStringLiteral("rental")] = addFile(p, rental, apartment);
        f[QStringLiteral("presale")] = addFile(p, QStringLiteral("پیش فروش"), apartment);
        // The type only begins with "سایر". The picker for "سایر" must find it next to the file
        // whose type is exactly that word.
        f[QStringLiteral("otherKind")] = addFile(p, sale, QStringLiteral("سایر سوله"));
        f[QStringLiteral("other")] = addFile(p, sale, other);
        // Zeros in both columns must count as free and not archived, like the NULLs of the rows
        // above.
        f[QStringLiteral("zeroFlag")] = addFile(p, sale, apartment, 0, 0);
        addFile(p, sale, apartment, -1);    // under contract
        addFile(p, sale, apartment, {}, 1); // archived
        f[QStringLiteral("goodwill")] = addFile(p, goodwill, shop);
        r[QStringLiteral("purchase")] = addRequest(p, QStringLiteral("خرید"), apartment);
        addRequest(p, sale, apartment); // the owners' word never pairs on the request side
        r[QStringLiteral("mortgage")] = addRequest(p, QStringLiteral("رهن"), apartment);
        r[QStringLiteral("rent")] = addRequest(p, QStringLiteral("اجاره"), apartment);
        r[QStringLiteral("rental")] = addRequest(p, rental, apartment);
        r[QStringLiteral("prepurchase")] = addRequest(p, QStringLiteral("پیش خرید"), apartment);
        r[QStringLiteral("otherKind")] = addRequest(p, QStringLiteral("خرید"), QStringLiteral("سایر انبار"));
        addRequest(p, QStringLiteral("خرید"), apartment, -1);
        // The archived request is marked -1 and the archived file above 1; both values have to
        // keep a record out.
        addRequest(p, QStringLiteral("خرید"), apartment, {}, -1);
        r[QStringLiteral("goodwill")] = addRequest(p, goodwill, shop);

        // The deal and type chosen for a contract, with the keys of the files and requests that
        // its two pickers should list.
        struct Case
        {
            QString deal, type;
            QStringList files, requests;
        };
        // A rental takes three deal words on each side: "رهن", "اجاره" and the two together. A
        // presale pairs "پیش فروش" files with "پیش خرید" requests, and goodwill uses one word for
        // both.
        const QList<Case> cases = {
            {sale, apartment, {"sale", "zeroFlag"}, {"purchase"}},
            {rental, apartment, {"mortgage", "rent", "rental"}, {"mortgage", "rent", "rental"}},
            {QStringLiteral("پیش فروش"), apartment, {"presale"}, {"prepurchase"}},
            {sale, other, {"otherKind", "other"}, {"otherKind"}},
            {goodwill, shop, {"goodwill"}, {"goodwill"}},
        };
        for (const Case& c : cases) {
            QList<qint64> files, requests;
            for (const QString& k : c.files)
                files << f.value(k);
            for (const QString& k : c.requests)
                requests << r.value(k);
            // idsWhere() returns ids in ascending order, so the expected ids are sorted to match
            // and the order of the keys in a case does not matter.
            std::sort(files.begin(), files.end());
            std::sort(requests.begin(), requests.end());
            // The empty third argument is the picker's search text, left out here so that only
            // deal, type, flag and archive decide.
            QCOMPARE(idsWhere(QStringLiteral("malekin"), QStringLiteral("id_malekin"),
                              ContractRules::ownerFileCondition(c.deal, c.type, {})),
                     files);
            QCOMPARE(idsWhere(QStringLiteral("motaghaziyan"), QStringLiteral("id_motaghaziyan"),
                              ContractRules::requestCondition(c.deal, c.type, {})),
                     requests);
        }
    }

    // The typed text is matched literally in the picker's columns.
    void pickerTextIsLiteral()
    {
        TestDatabase t;
        const qint64 p = addPerson(QStringLiteral("x"));
        const qint64 quoted = addFile(p, sale, apartment, {}, {}, QStringLiteral("کوچه \"بهار\" 50%"));
        // The decoy for "50%": if the percent sign worked as a wildcard, "50%" would also match
        // the 500 in this address and two ids would come back.
        addFile(p, sale, apartment, {}, {}, QStringLiteral("کوچه 500"));
        for (const QString& text : {QStringLiteral("\""), QStringLiteral("50%"), QStringLiteral("\"بهار\"")})
            QCOMPARE(idsWhere(QStringLiteral("malekin"), QStringLiteral("id_malekin"),
                              ContractRules::ownerFileCondition(sale, apartment, text)),
                     QList<qint64>{quoted});
    }

    void requestText_data()
    {
        QTest::addColumn<QVariant>("region");
        QTest::addColumn<QString>("text");
        QTest::newRow("region") << QVariant(QStringLiteral("ونک"))
                                << QStringLiteral(
                                       "فایل شماره 12 متقاضیان --- درخواست خرید آپارتمان در منطقه ونک");
        // Without a region the closing words "در منطقه" must go as well, not just the name after
        // them.
        QTest::newRow("no region") << QVariant()
                                   << QStringLiteral("فایل شماره 12 متقاضیان --- درخواست خرید آپارتمان");
    }
    void requestText()
    {
        QFETCH(QVariant, region);
        QFETCH(QString, text);
        // The text is built from the arguments alone, so this test needs no database.
        QCOMPARE(ContractRules::requestText(12, QStringLiteral("خرید"), apartment, region), text);
    }

    // The five range tests give the same rows in SQL and in code, and the rows the rules say.
    void searchRanges_data()
    {
        // Picks the filter in the switch of searchRanges(), so a new row here needs its case
        // there. A number without a case leaves the filter empty, which is what row 0 uses.
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("expected");
        // c5 has an empty contract date and c6 a NULL one. They are missing even without bounds,
        // and no other row expects them either.
        QTest::newRow("no bounds") << 0 << QStringList{"c1", "c2", "c3", "c4", "c7"};
        // c3 is dated 1401/12/29, before the bound, and the date of c4 is not a number. c2 lies
        // exactly on 1402/01/01 and stays.
        QTest::newRow("date from, bad date fails") << 1 << QStringList{"c1", "c2", "c7"};
        // c1 lies on the bound 1402/03/07 and passes; c7 is one day later and falls out.
        QTest::newRow("date to, on the bound") << 2 << QStringList{"c1", "c2", "c3"};
        QTest::newRow("date both") << 3 << QStringList{"c1", "c2"};
        // c1 and c7 have no expiry and pass, c2 is on the bound 1403/01/01, and c4 fails because
        // "nodate" cannot be read as a date.
        QTest::newRow("expiry from, null passes") << 4 << QStringList{"c1", "c2", "c3", "c7"};
        // The bound is 1403/03/06, one day before the expiry of c3, so c3 falls out while the rows
        // without an expiry still pass.
        QTest::newRow("expiry to") << 5 << QStringList{"c1", "c2", "c7"};
        // With a minimum of 1500, c1 at 1000 fails and c2 passes because its 0 counts as no price
        // given. The -1 of c4 gets no such treatment and fails.
        QTest::newRow("min total, 0 passes") << 6 << QStringList{"c2", "c3", "c7"};
        QTest::newRow("max total") << 7 << QStringList{"c1", "c2", "c4"};
        // With a minimum of 100, the 5 of c2 fails, while the 0 of c3 and the NULLs of c1 and c7
        // pass.
        QTest::newRow("min per metre") << 8 << QStringList{"c1", "c3", "c4", "c7"};
        QTest::newRow("min commission, null counts 0") << 9 << QStringList{"c2", "c3", "c4", "c7"};
        QTest::newRow("max commission") << 10 << QStringList{"c1", "c2", "c4"};
        // With a minimum of 3000 and a maximum of 1000 no real price fits. Only the 0 of c2
        // remains: it passes any minimum and is below the maximum.
        QTest::newRow("min above max") << 11 << QStringList{"c2"};
        QTest::newRow("text in settlement") << 12 << QStringList{"c7"};
        // Each stored row has "خیابان" as its address, so a search that looked at the address
        // would return rows here.
        QTest::newRow("text only in the address") << 13 << QStringList{};
        // No row contains a quote, so the result is empty. The quote must reach the query as
        // ordinary text and not break it.
        QTest::newRow("double quote") << 14 << QStringList{};
    }
    // Stores seven rows, builds one filter from the case number and compares the names of the rows
    // found with the expected ones. Range filters are then checked a second time through
    // passesRanges(), so the SQL form and the code form of the rules cannot drift apart unnoticed.
    void searchRanges()
    {
        QFETCH(int, which);
        QFETCH(QStringList, expected);
        TestDatabase t;
        struct Stored
        {
            const char* key;
            QVariant date, expiry, kol, metri, comMalek, comMotaghazi, settlement;
        };
        // An invalid QVariant, stored as NULL.
        const QVariant null;
        const QList<Stored> rows = {
            {"c1", "1402/03/07", null, 1000, null, 10, 20, null},
            {"c2", "1402/01/01", "1403/01/01", 0, 5, null, null, null},
            {"c3", "1401/12/29", "1403/03/07", 5000, 0, null, 100, null},
            {"c4", "14x2/03/07", "nodate", -1, 300, 1, 1, null},
            {"c5", "", null, 1, 1, 1, 1, null},
            {"c6", null, null, 1, 1, 1, 1, null},
            {"c7", "1402/03/08", null, 2000, null, 50, 50, QStringLiteral("پرداخت نقد")},
        };
        // Turns generated ids back into c1 to c7, so the expected lists do not depend on id
        // values.
        QHash<qint64, QString> keys;
        for (const Stored& s : rows) {
            // Inserted directly rather than through save(), because the rows need dates such as
            // "14x2/03/07" and "nodate".
            const qint64 id = contractDb().insert(
                QStringLiteral("gharardad"), {{QStringLiteral("gharardad_date"), s.date},
                                              {QStringLiteral("engheza_date"), s.expiry},
                                              {QStringLiteral("fee_kol"), s.kol},
                                              {QStringLiteral("fee_metri"), s.metri},
                                              {QStringLiteral("fee_komeision_malek"), s.comMalek},
                                              {QStringLiteral("fee_komeision_motaghazi"), s.comMotaghazi},
                                              {QStringLiteral("tasviye_hesab"), s.settlement},
                                              {QStringLiteral("address_melk"), QStringLiteral("خیابان")}});
            keys.insert(id, QString::fromLatin1(s.key));
        }
        ContractFilter f;
        switch (which) {
        case 1:
            f.dateFrom = d(1402, 1, 1);
            break;
        case 2:
            f.dateTo = d(1402, 3, 7);
            break;
        case 3:
            f.dateFrom = d(1402, 1, 1);
            f.dateTo = d(1402, 3, 7);
            break;
        case 4:
            f.expiryFrom = d(1403, 1, 1);
            break;
        case 5:
            f.expiryTo = d(1403, 3, 6);
            break;
        case 6:
            f.minFeeKol = 1500;
            break;
        case 7:
            f.maxFeeKol = 1000;
            break;
        case 8:
            f.minFeeMetri = 100;
            break;
        case 9:
            f.minCommission = 50;
            break;
        case 10:
            f.maxCommission = 30;
            break;
        case 11:
            f.minFeeKol = 3000;
            f.maxFeeKol = 1000;
            break;
        case 12:
            f.text = QStringLiteral("نقد");
            break;
        case 13:
            f.text = QStringLiteral("خیابان");
            break;
        case 14:
            f.text = QStringLiteral("\"");
            break;
        default:
            break;
        }
        QStringList bySql;
        // Ids rise in the order the rows were inserted, so the names come out in the order the
        // expected lists use.
        for (qint64 id : idsWhere(QStringLiteral("gharardad"), QStringLiteral("id_gharardad"),
                                  ContractRules::searchCondition(f)))
            bySql << keys.value(id);
        QCOMPARE(bySql, expected);
        // The search text is not among the values passesRanges() receives, so text filters can be
        // checked in SQL alone.
        if (!f.text.isEmpty())
            return;
        // The same rows by the plain rule.
        QStringList byRule;
        // This query itself drops rows with a NULL or empty contract date, so passesRanges() is
        // not asked about c5 and c6.
        QSqlQuery q = contractDb().exec(QStringLiteral(
            "SELECT id_gharardad, gharardad_date, engheza_date, fee_kol, fee_metri, "
            "fee_komeision_malek, fee_komeision_motaghazi FROM gharardad "
            "WHERE gharardad_date IS NOT NULL AND gharardad_date <> '' ORDER BY id_gharardad"));
        while (q.next()) {
            // Filled by position: the order of the SELECT list must stay that of the struct's
            // fields, or a price would be tested against a date bound.
            const ContractRangeValues v{q.value(1), q.value(2), q.value(3),
                                        q.value(4), q.value(5), q.value(6)};
            if (ContractRules::passesRanges(v, f))
                byRule << keys.value(q.value(0).toLongLong());
        }
        QCOMPARE(byRule, expected);
    }

    // Per deal: a rental stores its expiry and gets its reminder, a sale neither; both flags, the log.
    void saveStoresPerDeal()
    {
        TestDatabase t;
        ContractStore store;
        const Parties s = freshParties(sale);
        ContractFields sf = contractFields(s, sale);
        sf.feeMetri = 77; // a rent left in the hidden box is still stored
        qint64 saleId = 0;
        QCOMPARE(store.save(sf, {}, &saleId), ContractStore::Outcome::Done);
        QVERIFY(cell(QStringLiteral("SELECT engheza_date FROM gharardad WHERE id_gharardad = ?"), {saleId})
                    .isNull());
        // No folder was given, and that is stored as NULL rather than as empty text.
        QVERIFY(cell(QStringLiteral("SELECT aks FROM gharardad WHERE id_gharardad = ?"), {saleId}).isNull());
        QCOMPARE(
            cell(QStringLiteral("SELECT fee_metri FROM gharardad WHERE id_gharardad = ?"), {saleId}).toInt(),
            77);
        // Checked before the rental is saved, because that save adds a reminder to the same table.
        QCOMPARE(count(QStringLiteral("yadavari")), 0);

        const Parties r = freshParties(rental);
        ContractFields rf = contractFields(r, rental);
        rf.expiry = d(1403, 3, 7);
        rf.folder = QStringLiteral("/tmp/scans/");
        qint64 id = 0;
        QCOMPARE(store.save(rf, {}, &id), ContractStore::Outcome::Done);
        QSqlQuery row = contractDb().exec(
            QStringLiteral("SELECT engheza_date, gharardad_date, user_name, aks, id_malekin, id_motaghaziyan "
                           "FROM gharardad WHERE id_gharardad = ?"),
            {id});
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("1403/03/07"));
        // contractFields() sets neither a contract date nor a user. This date and the user checked
        // next are the ones fixed by fixToday().
        QCOMPARE(row.value(1).toString(), QStringLiteral("1402/03/07"));
        QCOMPARE(row.value(2).toString(), QStringLiteral("sara"));
        QCOMPARE(row.value(3).toString(), QStringLiteral("/tmp/scans/"));
        QCOMPARE(row.value(4).toLongLong(), r.file);
        // No WHERE is needed: the table was empty after the sale, so the first row belongs to the
        // rental.
        QSqlQuery reminder = contractDb().exec(
            QStringLiteral("SELECT matn_yadavari, date_yadavari, id_gharardad FROM yadavari"));
        QVERIFY(reminder.next());
        QCOMPARE(reminder.value(0).toString(), QStringLiteral("سررسید قرار داد شماره ") +
                                                   QString::number(id) +
                                                   QStringLiteral(" تاریخ انقضاء: 1403/03/07"));
        QCOMPARE(reminder.value(1).toString(), QStringLiteral("1403/03/07"));
        QCOMPARE(reminder.value(2).toLongLong(), id);
        QCOMPARE(flagOf(r.file), -1);
        QCOMPARE(requestFlagOf(r.request), -1);
        // The line ends with the request text of the fields; the line for a delete ends with the
        // property type instead.
        QCOMPARE(lastLog(1),
                 QStringLiteral("ثبت قرارداد---قرارداد شماره ") + QString::number(id) +
                     QStringLiteral("---نام مالک: مالک---نام متقاضی: متقاضی---رهن و اجاره---مبایعه "
                                    "نامه---درخواست"));
        // The scans the save stored, logged with it.
        QCOMPARE(lastLog(), picturesLogLine(QStringLiteral("gharardad"), id));
    }

    // Long names and subjects are cut to the column by code points, never splitting a character.
    void saveCutsLongTexts()
    {
        TestDatabase t;
        const Parties p = freshParties();
        ContractFields f = contractFields(p, sale);
        // 49 code points, of which the column keeps 45. The house sign is the 45th and takes two
        // UTF-16 units, so the kept text has 46 units. A cut after 45 units would leave half of
        // the sign.
        f.subject = QString(44, QChar(0x0627)) + QString::fromUtf8("\U0001F3E0") + QStringLiteral("بببب");
        // Plain letters, one unit each: 60 go in and 45 are kept.
        f.ownerName = QString(60, QChar(0x0628));
        qint64 id = 0;
        QCOMPARE(ContractStore().save(f, {}, &id), ContractStore::Outcome::Done);
        QCOMPARE(cell(QStringLiteral("SELECT address_melk FROM gharardad WHERE id_gharardad = ?"), {id})
                     .toString(),
                 QString(44, QChar(0x0627)) + QString::fromUtf8("\U0001F3E0"));
        QCOMPARE(
            cell(QStringLiteral("SELECT name_malek FROM gharardad WHERE id_gharardad = ?"), {id}).toString(),
            QString(45, QChar(0x0628)));
    }

    // A reminder the server refuses takes the whole save back: codes, row, flags and log.
    void refusedReminderLeavesNothing()
    {
        TestDatabase t;
        const Parties p = freshParties(rental);
        // The trigger makes the server reject any insert into yadavari, so the save fails at the
        // reminder and not in the checks on the file or request.
        QVERIFY(QSqlQuery(t.admin()).exec(
            QStringLiteral("CREATE TRIGGER no_reminder BEFORE INSERT ON yadavari FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'reminders are full'")));
        ContractFields f = contractFields(p, rental);
        // Needed to reach the trigger: the reminder is written for a rental's expiry date.
        f.expiry = d(1403, 3, 7);
        const int logs = count(QStringLiteral("user_log"));
        // The second argument pairs a person with a new code. The owner already has "111", so
        // finding "111" afterwards shows that the change to "999" was taken back too. The null
        // pointer means the new id is not wanted.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 ContractStore().save(f, {{p.owner, QStringLiteral("999")}}, nullptr));
        QCOMPARE(count(QStringLiteral("gharardad")), 0);
        QCOMPARE(flagOf(p.file), 0);
        QCOMPARE(requestFlagOf(p.request), 0);
        QCOMPARE(count(QStringLiteral("user_log")), logs);
        QCOMPARE(
            cell(QStringLiteral("SELECT code_melli FROM ashkhas WHERE id_ashkhas = ?"), {p.owner}).toString(),
            QStringLiteral("111"));
    }

    // A file or request contracted, archived or deleted meanwhile is refused and nothing is written.
    void takenRecordsAreRefused_data()
    {
        QTest::addColumn<QString>("sql");
        // The outcome is carried as a plain int, hence the int() casts here and around the result
        // of save().
        QTest::addColumn<int>("outcome");
        // The statements have no WHERE because the fresh database holds one file and one request.
        QTest::newRow("file contracted")
            << "UPDATE malekin SET gharardad_malekin = -1" << int(ContractStore::Outcome::FileTaken);
        QTest::newRow("file archived")
            << "UPDATE malekin SET arshiv = 1" << int(ContractStore::Outcome::FileTaken);
        QTest::newRow("file deleted") << "DELETE FROM malekin" << int(ContractStore::Outcome::FileTaken);
        // 255 instead of the usual -1: a request flagged with this value must be refused as well.
        QTest::newRow("request contracted") << "UPDATE motaghaziyan SET gharardad_motaghaziyan = 255"
                                            << int(ContractStore::Outcome::RequestTaken);
        QTest::newRow("request archived")
            << "UPDATE motaghaziyan SET arshiv = -1" << int(ContractStore::Outcome::RequestTaken);
    }
    void takenRecordsAreRefused()
    {
        QFETCH(QString, sql);
        QFETCH(int, outcome);
        TestDatabase t;
        const Parties p = freshParties();
        // Runs after the parties exist and before the save, which is the position of a change made
        // by someone else while the contract is being filled in.
        QVERIFY(QSqlQuery(t.admin()).exec(sql));
        const int logs = count(QStringLiteral("user_log"));
        // Also offers a new code for the owner. Since "111" must still be there afterwards, a
        // refusal may not leave the code change behind.
        QCOMPARE(
            int(ContractStore().save(contractFields(p, sale), {{p.owner, QStringLiteral("999")}}, nullptr)),
            outcome);
        QCOMPARE(count(QStringLiteral("gharardad")), 0);
        QCOMPARE(count(QStringLiteral("user_log")), logs);
        QCOMPARE(
            cell(QStringLiteral("SELECT code_melli FROM ashkhas WHERE id_ashkhas = ?"), {p.owner}).toString(),
            QStringLiteral("111"));
    }

    // An edit writes its columns only: an emptied settlement stays, an emptied price goes null, the
    // scans go over a null folder, the audit line and the log line are added.
    void editKeepsSettlementText()
    {
        TestDatabase t;
        const Parties p = freshParties();
        ContractFields f = contractFields(p, sale);
        f.settlement = QStringLiteral("نقد");
        qint64 id = 0;
        ContractStore store;
        store.save(f, {}, &id);
        ContractFields e = f;
        // The two emptied fields behave differently: cleared settlement text leaves the stored
        // "نقد" alone, while a reset price is written as NULL.
        e.settlement.clear();
        e.feeKol.reset();
        e.ownerCommission = 55;
        e.ownerName = QStringLiteral("دیگری"); // names are not written by an edit
        e.folder = QStringLiteral("/tmp/scans/");
        // The columns to write come from editColumns(), and the fields are passed beside them. The
        // empty list means that no person's code changes.
        QCOMPARE(store.edit(id, {}, ContractStore::editColumns(e), e), ContractStore::Outcome::Done);
        QSqlQuery row =
            contractDb().exec(QStringLiteral("SELECT tasviye_hesab, fee_kol, fee_komeision_malek, aks, "
                                             "log, name_malek FROM gharardad WHERE id_gharardad = ?"),
                              {id});
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("نقد"));
        QVERIFY(row.value(1).isNull());
        QCOMPARE(row.value(2).toInt(), 55);
        QCOMPARE(row.value(3).toString(), QStringLiteral("/tmp/scans/"));
        // One audit line holds date, time and user joined by "***" and ends with a line break.
        // Date, time and user are the values set by fixToday().
        QCOMPARE(row.value(4).toString(), QStringLiteral("1402/03/07***09:15:00***sara\r\n"));
        QCOMPARE(row.value(5).toString(), QStringLiteral("مالک"));
        // The edit stored a folder, so the pictures line is the newest and the edit's own line is
        // one back.
        QVERIFY(
            lastLog(1).startsWith(QStringLiteral("ویرایش قرارداد--- قرارداد شماره ") + QString::number(id)));
        QCOMPARE(lastLog(), picturesLogLine(QStringLiteral("gharardad"), id));

        // A stored real folder stays: another folder that is not the contract's own is refused.
        e.folder = QStringLiteral("/tmp/other/");
        QVERIFY_THROWS_EXCEPTION(ChangedElsewhere, store.edit(id, {}, ContractStore::editColumns(e), e));
        // The refused edit must leave the folder written by the first edit untouched.
        QCOMPARE(cell(QStringLiteral("SELECT aks FROM gharardad WHERE id_gharardad = ?"), {id}).toString(),
                 QStringLiteral("/tmp/scans/"));
    }

    // Delete: the reminders go, a flag stays while another contract names the record, the log comes from
    // the stored row; a contract that is gone changes nothing.
    void deleteKeepsSharedFlag()
    {
        TestDatabase t;
        const Parties p = freshParties(rental);
        ContractFields f = contractFields(p, rental);
        // Gives the first contract a reminder, so that the delete has one to remove.
        f.expiry = d(1403, 3, 7);
        ContractStore store;
        qint64 first = 0;
        store.save(f, {}, &first);
        // A second contract on the same file, with its own request and reminder.
        const qint64 otherRequest = addRequest(p.applicant, rental, apartment);
        // Inserted directly because save() would answer FileTaken: the first contract has already
        // set the file's flag. The two ids are enough to make the contracts share the file.
        const qint64 second = contractDb().insert(
            QStringLiteral("gharardad"),
            {{QStringLiteral("id_malekin"), p.file}, {QStringLiteral("id_motaghaziyan"), otherRequest}});
        // Must survive the first delete, which shows that reminders are removed by contract and
        // not by file.
        contractDb().insert(QStringLiteral("yadavari"), {{QStringLiteral("id_gharardad"), second}});

        QCOMPARE(store.remove(first), ContractStore::Outcome::Done);
        // The second contract still names the file, so its flag stays at -1. The first contract's
        // request is named by no other contract, so its flag is cleared.
        QCOMPARE(flagOf(p.file), -1);
        QCOMPARE(requestFlagOf(p.request), 0);
        QCOMPARE(
            cell(QStringLiteral("SELECT COUNT(*) FROM yadavari WHERE id_gharardad = ?"), {first}).toInt(), 0);
        QCOMPARE(
            cell(QStringLiteral("SELECT COUNT(*) FROM yadavari WHERE id_gharardad = ?"), {second}).toInt(),
            1);
        // remove() is given just the id, so the names, deal and type in this line can only come
        // from the stored row, which has to be read before it is deleted.
        QCOMPARE(lastLog(),
                 QStringLiteral("حذف قرارداد--- قرارداد شماره ") + QString::number(first) +
                     QStringLiteral("---نام مالک: مالک---نام متقاضی: متقاضی---رهن و اجاره---مبایعه "
                                    "نامه---آپارتمان"));

        QCOMPARE(store.remove(second), ContractStore::Outcome::Done);
        // No contract names the file any more, so this delete frees it.
        QCOMPARE(flagOf(p.file), 0);

        const int logs = count(QStringLiteral("user_log"));
        // A second delete of the same contract answers Missing, as does an edit of it, and neither
        // adds a log line.
        QCOMPARE(store.remove(first), ContractStore::Outcome::Missing);
        QCOMPARE(store.edit(first, {}, ContractStore::editColumns(f), f), ContractStore::Outcome::Missing);
        QCOMPARE(count(QStringLiteral("user_log")), logs);
    }
};

// Supplies main() for this test program. The test class is declared in a .cpp file, so its moc
// output has to be included after it.
QTEST_MAIN(TestContractStore)
#include "tst_contract_store.moc"
