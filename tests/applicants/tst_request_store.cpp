// The request store: all or nothing, the rename cut by characters, the newest id and the log texts.
#include <QtTest>

#include "applicants/RequestStore.h"
#include "common/Clock.h"
#include "common/Errors.h"
#include "data/Database.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::TestDatabase;

namespace {

// Direct SQL in the tests goes through this one shared instance, to set up rows and to read
// results back.
TDatabase& db()
{
    return TDatabase::instance();
}

int count(const QString& sql)
{
    return db().scalar(sql).toInt();
}

} // namespace

class TestRequestStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        // Emptied before each test, so the counts below are absolute. A table name cannot be a
        // bound value, hence the text substitution.
        for (const char* t : {"motaghaziyan", "setting", "gharardad", "ashkhas"})
            db().exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
    }

    void aFailedInsertOrEditLeavesNothing()
    {
        RequestStore::NewRequest request;
        request.columns = {{QStringLiteral("name_motaghazi"), QStringLiteral("Ali")}};
        // Only this learned entry is bad; the request's own columns are valid. An empty table
        // afterwards shows that the failure took the request row with it.
        request.learned = {{QStringLiteral("no_such_list"), QStringLiteral("x")}};
        QVERIFY_THROWS_EXCEPTION(Error, RequestStore().insert(request));
        QCOMPARE(count("SELECT COUNT(*) FROM motaghaziyan"), 0);

        // Without the bad entry the same request goes in, which gives the edit below a row to fail
        // on.
        request.learned = {};
        const qint64 id = RequestStore().insert(request);
        QCOMPARE(RequestStore().newestId(), std::optional<qint64>(id));
        // A contract with the old name gives the rename something to change.
        db().insert(QStringLiteral("gharardad"), {{QStringLiteral("id_motaghaziyan"), id},
                                                  {QStringLiteral("name_motaghazi"), QStringLiteral("Ali")}});
        RequestStore::RequestEdit edit;
        edit.id = id;
        edit.columns = {{QStringLiteral("name_motaghazi"), QStringLiteral("Reza")}};
        edit.learned = {{QStringLiteral("no_such_list"), QStringLiteral("x")}};
        QVERIFY_THROWS_EXCEPTION(Error, RequestStore().update(edit));
        // Neither the contract, the request's name nor its log may show a trace of the failed
        // edit.
        QCOMPARE(count("SELECT COUNT(*) FROM gharardad WHERE name_motaghazi = 'Ali'"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM motaghaziyan WHERE name_motaghazi = 'Ali' AND log IS NULL"), 1);
    }

    void aRenameIsCutByCharacters()
    {
        const qint64 id =
            db().insert(QStringLiteral("motaghaziyan"), {{QStringLiteral("name_motaghazi"), "A"}});
        db().insert(QStringLiteral("gharardad"), {{QStringLiteral("id_motaghaziyan"), id}});
        QString name;
        // Each of these characters takes two UTF-16 units, so the name has 100 units, and left(90)
        // is 45 whole characters with no pair split.
        for (int i = 0; i < 50; ++i)
            name += QString::fromUcs4(U"\U0001F3E0");
        RequestStore::RequestEdit edit;
        edit.id = id;
        // The request's id_ashkhas arrives in the contract as id_motaghazi, here 7.
        edit.columns = {{QStringLiteral("name_motaghazi"), name}, {QStringLiteral("id_ashkhas"), 7}};
        QVERIFY(RequestStore().update(edit).found);
        const QString stored =
            db().scalar(QStringLiteral("SELECT name_motaghazi FROM gharardad WHERE id_motaghaziyan = ?"),
                        {id})
                .toString();
        QCOMPARE(stored, name.left(90));
        QCOMPARE(db().scalar(QStringLiteral("SELECT id_motaghazi FROM gharardad")).toInt(), 7);
    }

    void logTexts()
    {
        QCOMPARE(RequestStore::insertLog(12, QStringLiteral("Ali"), QStringLiteral("اجاره"),
                                         QStringLiteral("مغازه")),
                 QStringLiteral("فایل متقاضیان ثبت شد ---فایل شماره ") + QStringLiteral("12---Ali---") +
                     QStringLiteral("اجاره") + QStringLiteral("---") + QStringLiteral("مغازه"));
        // Empty deal and kind keep their separators: the two after the name run together as six
        // dashes.
        QCOMPARE(RequestStore::deleteLog(3, QStringLiteral("Ali"), QString(), QString()),
                 QStringLiteral("فایل متقاضیان حذف شد ---فایل شماره ") + QStringLiteral("3---Ali------"));
    }
};

QTEST_MAIN(TestRequestStore)
#include "tst_request_store.moc"
