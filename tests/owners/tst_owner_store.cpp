// The owners' file store: insert with its learned row, edit with the contract rename, the audit line
// and the attachment folder, delete with the freeing of requests, all or nothing, and the log texts.
#include <QSqlQuery>
#include <QtTest>

#include "common/Clock.h"
#include "common/Errors.h"
#include "data/Database.h"
#include "owners/OwnerFileStore.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::TestDatabase;

namespace {

TDatabase& db()
{
    return TDatabase::instance();
}

// Values are bound in order to the question marks in the statement.
int count(const QString& sql, const QVariantList& values = {})
{
    return db().scalar(sql, values).toInt();
}

// Table and column names cannot be bound as values, so they are put into the text between
// backticks; the id alone is bound. The names must therefore be literals from the tests.
QVariant cell(const QString& table, const QString& column, const QString& key, qint64 id)
{
    return db().scalar(QStringLiteral("SELECT `%1` FROM `%2` WHERE `%3` = ?").arg(column, table, key), {id});
}

// Gives the new person's id. The phone matters because the store copies it from here into the
// owner's file.
qint64 addPerson(const QString& name, const QString& tell)
{
    return db().insert(QStringLiteral("ashkhas"),
                       {{QStringLiteral("name_ashkhas"), name}, {QStringLiteral("tell_ashkhas"), tell}});
}

// Writes the row directly, past the store, so it carries no audit line, copied phone or time
// unless the test gives them.
qint64 addFile(const Row& row)
{
    return db().insert(QStringLiteral("malekin"), row);
}

// The request starts out as taken (-1), so a test can see whether a delete set it back to null.
qint64 addRequest()
{
    return db().insert(QStringLiteral("motaghaziyan"), {{QStringLiteral("gharardad_motaghaziyan"), -1}});
}

// A contract carries its own copy of the owner's name and id beside the file's id, which is why an
// edit of the file has to rename it. The request is a variant so that a contract without one can
// be built with null.
qint64 addContract(qint64 file, const QVariant& request, const QString& ownerName, qint64 owner)
{
    return db().insert(QStringLiteral("gharardad"), {{QStringLiteral("id_malekin"), file},
                                                     {QStringLiteral("id_motaghaziyan"), request},
                                                     {QStringLiteral("name_malek"), ownerName},
                                                     {QStringLiteral("id_malek"), owner}});
}

// Builds an edit that also sets pelak to null, so a test that stored a value there can check that
// an edit clears it. Learned values and the attachment folder stay unset; tests that need them add
// them afterwards.
OwnerFileStore::FileEdit editOf(qint64 id, const QString& name, std::optional<qint64> person)
{
    OwnerFileStore::FileEdit e;
    e.id = id;
    // As the form gives an edit: the owner always, no person as null.
    e.columns = {{QStringLiteral("name_malek"), name},
                 {QStringLiteral("pelak"), QVariant()},
                 {QStringLiteral("id_ashkhas"), person ? QVariant(*person) : QVariant()}};
    e.userName = QStringLiteral("u1");
    return e;
}

} // namespace

// Calls the store directly, without forms, and checks the rows it leaves. All tests share one
// database, which is emptied before each of them, and run on a fixed clock so that stored dates
// and times can be compared as exact texts.
class TestOwnerStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        // Several tests count whole tables or expect exactly one row in them, so each must start
        // from empty ones.
        for (const char* t : {"malekin", "setting", "gharardad", "motaghaziyan", "ashkhas"})
            db().exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        Clock::setSource([] { return QDateTime(QDate(2019, 9, 27), QTime(9, 3, 7)); }); // 1398/07/05
    }
    // Takes the fixed time away again, including the later one that the audit test sets.
    void cleanup() { Clock::setSource({}); }

    void insertReturnsTheNewRowsIdAndLearnsInOneRow()
    {
        const qint64 person = addPerson(QStringLiteral("Ali"), QStringLiteral("0912"));
        // An earlier file makes sure the returned id is that of the new row and not simply of the
        // sole row in the table.
        addFile({{QStringLiteral("name_malek"), QStringLiteral("older")}});
        OwnerFileStore store;
        OwnerFileStore::NewFile file;
        file.columns = {{QStringLiteral("name_malek"), QStringLiteral("Ali")}};
        // The columns above hold no phone; the store looks it up by this id in ashkhas.
        file.personId = person;
        file.learned = {{QStringLiteral("mantaghe"), QStringLiteral("South")},
                        {QStringLiteral("code_posti"), QStringLiteral("12345")}};
        file.userName = QStringLiteral("u1");
        const qint64 id = store.insert(file);
        QCOMPARE(id, store.newestId().value());
        // 0912 was never given in the file's columns, so it can only have come from the person's
        // row. Time and user name are likewise filled in by the store, from the clock and from
        // userName.
        QCOMPARE(cell("malekin", "tell_ashkhas", "id_malekin", id).toString(), QStringLiteral("0912"));
        QCOMPARE(cell("malekin", "malekin_time", "id_malekin", id).toString(), QStringLiteral("09:03:07"));
        QCOMPARE(cell("malekin", "user_name", "id_malekin", id).toString(), QStringLiteral("u1"));
        QCOMPARE(count("SELECT COUNT(*) FROM setting"), 1);
        // Joined into one text, a single comparison covers both learned values and the date and
        // user the store adds. The Gregorian 2019-09-27 is stored as 1398/07/05.
        QCOMPARE(db().scalar("SELECT CONCAT(mantaghe, '|', code_posti, '|', setting_date, '|', user_name) "
                             "FROM setting")
                     .toString(),
                 QStringLiteral("South|12345|1398/07/05|u1"));

        // A person who is gone leaves the phones null; nothing learned adds no setting row.
        file.personId = person + 100;
        file.learned.clear();
        const qint64 second = store.insert(file);
        QVERIFY(cell("malekin", "tell_ashkhas", "id_malekin", second).isNull());
        QCOMPARE(count("SELECT COUNT(*) FROM setting"), 1);
    }

    void aFailedInsertLeavesNothing()
    {
        OwnerFileStore::NewFile file;
        file.columns = {{QStringLiteral("name_malek"), QStringLiteral("Ali")}};
        // The file's own columns are valid, but setting has no column of this name, so the learned
        // part fails. Both tables must end up empty, which holds only if the two writes share one
        // transaction.
        file.learned = {{QStringLiteral("no_such_key"), QStringLiteral("x")}};
        QVERIFY_THROWS_EXCEPTION(Error, OwnerFileStore().insert(file));
        QCOMPARE(count("SELECT COUNT(*) FROM malekin"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM setting"), 0);
    }

    void editRenamesContractsOnlyWhenTheNameChanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("renamed");
        // The person changes but the text does not, so the contracts must keep both the old name
        // and the old person's id.
        QTest::newRow("same name, other person") << "Ali" << false;
        QTest::newRow("new name") << "Ali Rezaei" << true;
        // The contracts' column holds 45 characters; one of two UTF-16 units is never split.
        QTest::newRow("45 characters of two units") << QStringLiteral("🏠").repeated(45) << true;
        // The pair is two characters in three units, so 30 repeats make 60 characters. The first
        // 45 are 22 whole pairs and one A, which is 67 units.
        QTest::newRow("longer, cut after 45 characters") << QStringLiteral("A𝔸").repeated(30) << true;
    }
    void editRenamesContractsOnlyWhenTheNameChanged()
    {
        QFETCH(QString, name);
        QFETCH(bool, renamed);
        const qint64 ali = addPerson(QStringLiteral("Ali"), QStringLiteral("0912"));
        const qint64 other = addPerson(QStringLiteral("Other"), QStringLiteral("0935"));
        const qint64 id = addFile({{QStringLiteral("name_malek"), QStringLiteral("Ali")},
                                   {QStringLiteral("id_ashkhas"), ali},
                                   {QStringLiteral("pelak"), QStringLiteral("7")}});
        // Another file whose owner has the same name. Its contract c3 must stay as it is, which
        // shows that the rename goes by the file's id and not by the owner's name.
        const qint64 elsewhere = addFile({{QStringLiteral("name_malek"), QStringLiteral("Ali")}});
        const qint64 c1 = addContract(id, QVariant(), QStringLiteral("Ali"), ali);
        const qint64 c2 = addContract(id, QVariant(), QStringLiteral("Ali"), ali);
        const qint64 c3 = addContract(elsewhere, QVariant(), QStringLiteral("Ali"), ali);

        const OwnerFileStore::Stored stored = OwnerFileStore().update(editOf(id, name, other));
        QVERIFY(stored.found);
        // The file was stored with 7 here, so a null given in an edit overwrites the old value and
        // is not skipped.
        QVERIFY(cell("malekin", "pelak", "id_malekin", id).isNull());
        // The phone follows the new person in each row, even where the name stays and the
        // contracts are left alone.
        QCOMPARE(cell("malekin", "tell_ashkhas", "id_malekin", id).toString(), QStringLiteral("0935"));
        for (qint64 c : {c1, c2}) {
            // Counting in UCS-4 makes each character one element, so the cut falls between
            // characters. A name shorter than 45 comes through whole.
            const QList<uint> characters = name.toUcs4().mid(0, 45);
            QCOMPARE(cell("gharardad", "name_malek", "id_gharardad", c).toString(),
                     renamed ? QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                                                 characters.size())
                             : QStringLiteral("Ali"));
            // Name and person id move together: either both are the new ones or both are the old.
            QCOMPARE(cell("gharardad", "id_malek", "id_gharardad", c).toLongLong(), renamed ? other : ali);
        }
        QCOMPARE(cell("gharardad", "name_malek", "id_gharardad", c3).toString(), QStringLiteral("Ali"));
    }

    void editAppendsAnAuditLineEachTime()
    {
        const qint64 id = addFile({{QStringLiteral("name_malek"), QStringLiteral("Ali")},
                                   {QStringLiteral("malekin_date"), QStringLiteral("1397/01/01")},
                                   {QStringLiteral("user_name"), QStringLiteral("creator")}});
        OwnerFileStore store;
        store.update(editOf(id, QStringLiteral("Ali"), std::nullopt));
        // The second edit happens a day later, so the two lines differ and their order can be
        // checked.
        Clock::setSource([] { return QDateTime(QDate(2019, 9, 28), QTime(10, 0, 0)); });
        store.update(editOf(id, QStringLiteral("Ali"), std::nullopt));
        // The column starts out null, so the first edit must begin the text and the second add to
        // its end. Each line has date, time and user parted by three stars and is closed by a
        // carriage return and line feed.
        QCOMPARE(cell("malekin", "log", "id_malekin", id).toString(),
                 QStringLiteral("1398/07/05***09:03:07***u1\r\n1398/07/06***10:00:00***u1\r\n"));
        // The edits were made by u1 on later days, yet the file's creation date and creator stay;
        // the editing user shows up in the log alone.
        QCOMPARE(cell("malekin", "malekin_date", "id_malekin", id).toString(), QStringLiteral("1397/01/01"));
        QCOMPARE(cell("malekin", "user_name", "id_malekin", id).toString(), QStringLiteral("creator"));
    }

    // The folder the files were attached into goes in place of none; a stored real folder stays, and a
    // chosen folder that is not the file's own is refused over it (see tst_picimport for the merge).
    void editTakesTheAttachmentFolderOnlyInPlaceOfNone_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("refused");
        QTest::newRow("null") << QVariant() << "/pics/Malek7/"
                              << "/pics/Malek7/" << false;
        // An empty text is a different stored value from the null above, and both count as having
        // no folder.
        QTest::newRow("empty") << QVariant(QString("")) << "/pics/Malek7/"
                               << "/pics/Malek7/" << false;
        // This word in the column is not a path and is treated as no folder, so the chosen one
        // replaces it.
        QTest::newRow("placeholder") << QVariant(QStringLiteral("عکس")) << "/pics/Malek7/"
                                     << "/pics/Malek7/" << false;
        QTest::newRow("a folder") << QVariant(QStringLiteral("/pics/old/")) << "/pics/Malek7/"
                                  << "/pics/old/" << true;
        // The two differ by the closing slash alone. They count as the same folder, so the edit is
        // accepted and the stored spelling stays.
        QTest::newRow("the same folder") << QVariant(QStringLiteral("/pics/old/")) << "/pics/old"
                                         << "/pics/old/" << false;
        // The result is compared as text, where null and empty look alike, so this row does not
        // tell which of them is stored.
        QTest::newRow("nothing chosen") << QVariant() << ""
                                        << "" << false;
    }
    void editTakesTheAttachmentFolderOnlyInPlaceOfNone()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, chosen);
        QFETCH(QString, after);
        QFETCH(bool, refused);
        const qint64 id =
            addFile({{QStringLiteral("name_malek"), QStringLiteral("Ali")}, {QStringLiteral("aks"), stored}});
        // The chosen folder has a 7 in its name. Were the file's id also 7, it could pass for the
        // file's own folder, and the row that expects a refusal would test something else.
        QVERIFY(id != 7);
        OwnerFileStore::FileEdit e = editOf(id, QStringLiteral("Ali"), std::nullopt);
        e.attachFolder = chosen;
        if (refused)
            QVERIFY_THROWS_EXCEPTION(ChangedElsewhere, OwnerFileStore().update(e));
        else
            OwnerFileStore().update(e);
        // Checked after a refusal too: the exception must leave the stored folder as it was.
        QCOMPARE(cell("malekin", "aks", "id_malekin", id).toString(), after);
    }

    void editOfAFileDeletedMeanwhileWritesNothing()
    {
        const qint64 id = addFile({{QStringLiteral("name_malek"), QStringLiteral("Ali")}});
        const qint64 other = addFile({{QStringLiteral("name_malek"), QStringLiteral("Ali")}});
        // The contract outlives its file here because the next step deletes the malekin row
        // directly, not through the store. A rename that ran before checking for the file would
        // show up in it.
        const qint64 contract = addContract(id, QVariant(), QStringLiteral("Ali"), 1);
        db().exec(QStringLiteral("DELETE FROM malekin WHERE id_malekin = ?"), {id});
        OwnerFileStore::FileEdit e = editOf(id, QStringLiteral("New"), 2);
        // A learned value comes along so that the test can see that no setting row is written
        // either when the file is gone.
        e.learned = {{QStringLiteral("nama"), QStringLiteral("Stone")}};
        QVERIFY(!OwnerFileStore().update(e).found);
        QCOMPARE(cell("gharardad", "name_malek", "id_gharardad", contract).toString(), QStringLiteral("Ali"));
        // The second file has the same owner name, so an update that missed its id and hit some
        // other row would be seen here.
        QCOMPARE(cell("malekin", "name_malek", "id_malekin", other).toString(), QStringLiteral("Ali"));
        QVERIFY(cell("malekin", "log", "id_malekin", other).isNull());
        QCOMPARE(count("SELECT COUNT(*) FROM setting"), 0);
    }

    void deleteFreesTheRequestsOfItsContracts()
    {
        // Deal and property type are stored because remove() hands them back, and after the delete
        // the row can no longer be read for them.
        const qint64 id = addFile({{QStringLiteral("name_malek"), QStringLiteral("Ali")},
                                   {QStringLiteral("moamele_type"), QStringLiteral("فروش")},
                                   {QStringLiteral("melk_type"), QStringLiteral("آپارتمان")}});
        const qint64 other = addFile({{QStringLiteral("name_malek"), QStringLiteral("Other")}});
        const qint64 r1 = addRequest();
        const qint64 r2 = addRequest();
        const qint64 untouched = addRequest();
        addContract(id, r1, QStringLiteral("Ali"), 1);
        addContract(id, r2, QStringLiteral("Ali"), 1);
        // The id points at no request, and the next contract has none at all. Neither may stop the
        // delete from freeing r1 and r2.
        addContract(id, r2 + 1000, QStringLiteral("Ali"), 1); // its request is gone
        addContract(id, QVariant(), QStringLiteral("Ali"), 1);
        // A contract of another file with its own request: both must come through the delete
        // unchanged.
        const qint64 kept = addContract(other, untouched, QStringLiteral("Other"), 2);

        const OwnerFileStore::Stored stored = OwnerFileStore().remove(id);
        QVERIFY(stored.found);
        QCOMPARE(stored.moameleType, QStringLiteral("فروش"));
        QCOMPARE(stored.melkType, QStringLiteral("آپارتمان"));
        QVERIFY(cell("motaghaziyan", "gharardad_motaghaziyan", "id_motaghaziyan", r1).isNull());
        QVERIFY(cell("motaghaziyan", "gharardad_motaghaziyan", "id_motaghaziyan", r2).isNull());
        QCOMPARE(cell("motaghaziyan", "gharardad_motaghaziyan", "id_motaghaziyan", untouched).toInt(), -1);
        // The file's four contracts go with it, including the two without a usable request.
        QCOMPARE(count("SELECT COUNT(*) FROM malekin WHERE id_malekin = ?", {id}), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM gharardad WHERE id_malekin = ?", {id}), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM gharardad WHERE id_gharardad = ?", {kept}), 1);

        // Gone meanwhile: nothing changes.
        QVERIFY(!OwnerFileStore().remove(id).found);
        // The one contract left is that of the other file.
        QCOMPARE(count("SELECT COUNT(*) FROM gharardad"), 1);
    }

    void logTexts()
    {
        const QString name = QStringLiteral("Ali");
        QCOMPARE(OwnerFileStore::insertLog(12, name, QStringLiteral("فروش"), QStringLiteral("آپارتمان")),
                 QStringLiteral("فایل مالکین ثبت شد ---فایل شماره ") + QStringLiteral("12---Ali---") +
                     QStringLiteral("فروش") + QStringLiteral("---") + QStringLiteral("آپارتمان"));
        QCOMPARE(OwnerFileStore::editLog(12, name, QStringLiteral("رهن"), QStringLiteral("ویلا")),
                 QStringLiteral("فایل مالکین ویرایش شد ---فایل شماره ") + QStringLiteral("12---Ali---") +
                     QStringLiteral("رهن") + QStringLiteral("---") + QStringLiteral("ویلا"));
        // Empty deal and type keep their separators, so two groups of three dashes meet and the
        // text ends in six.
        QCOMPARE(OwnerFileStore::deleteLog(3, name, QString(), QString()),
                 QStringLiteral("فایل مالکین حذف شد ---فایل شماره ") + QStringLiteral("3---Ali------"));
    }

    void newestId()
    {
        // An empty table gives no value rather than an id of 0.
        QVERIFY(!OwnerFileStore().newestId().has_value());
        // Two rows without any given columns are enough; the id of the later one is expected.
        addFile({});
        const qint64 last = addFile({});
        QCOMPARE(OwnerFileStore().newestId(), std::optional<qint64>(last));
    }
};

QTEST_MAIN(TestOwnerStore)
#include "tst_owner_store.moc"
