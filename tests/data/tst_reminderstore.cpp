// Linked reminders: the date text, the link column and the series head.
#include <QSqlQuery>
#include <QTest>

#include "common/AppState.h"
#include "common/Errors.h"
#include "data/ReminderStore.h"
#include "support/TestDatabase.h"

using namespace vrn;

class TestReminderStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        appState().username = QStringLiteral("1");
        appState().mydate = {QStringLiteral("1403"), QStringLiteral("7"), QStringLiteral("3")};
    }

    void dateText_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << "7" << "3" << "1403/07/03";
        QTest::newRow("long") << "10" << "31" << "1403/10/31";
        QTest::newRow("mixed") << "12" << "3" << "1403/12/03";
        QTest::newRow("leading zero kept once") << "05" << "09" << "1403/05/09";
    }
    void dateText()
    {
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QString, expected);
        QCOMPARE(ReminderStore::dateText(QStringLiteral("1403"), month, day), expected);
    }

    void addLinksAndHeadsItsSeries()
    {
        ReminderStore store;
        const qint64 id = store.yadavari_add(ReminderStore::contractToken, 57, QStringLiteral("متن"),
                                             QStringLiteral("1403"), QStringLiteral("7"), QStringLiteral("3"));
        QSqlQuery q = TDatabase::instance().exec(
            QStringLiteral("SELECT id_sargrooh, id_gharardad, id_malekin, date_yadavari, date, user_name "
                           "FROM yadavari WHERE id_yadavari = ?"),
            {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), id);
        QCOMPARE(q.value(1).toLongLong(), 57);
        QVERIFY(q.value(2).isNull());
        QCOMPARE(q.value(3).toString(), QStringLiteral("1403/07/03"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("1403/07/03"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("1"));

        const qint64 unlinked = store.yadavari_add(QStringLiteral("other"), 9, QString(), QStringLiteral("1403"),
                                                   QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(TDatabase::instance()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM yadavari WHERE id_yadavari = ? AND id_malekin IS "
                                            "NULL AND id_motaghaziyan IS NULL AND id_gharardad IS NULL"),
                             {unlinked})
                     .toInt(),
                 1);
    }

    void nonNumberWritesNothing()
    {
        const int before = TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM yadavari")).toInt();
        ReminderStore store;
        QVERIFY_THROWS_EXCEPTION(Error, store.yadavari_add(ReminderStore::ownerToken, 1, QString(),
                                                           QStringLiteral("1403"), QStringLiteral("مهر"),
                                                           QStringLiteral("1")));
        QCOMPARE(TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM yadavari")).toInt(), before);
    }

    void removeLinked()
    {
        ReminderStore store;
        store.yadavari_add(ReminderStore::ownerToken, 8, QString(), QStringLiteral("1403"), QStringLiteral("1"),
                           QStringLiteral("1"));
        store.yadavari_add(ReminderStore::ownerToken, 8, QString(), QStringLiteral("1403"), QStringLiteral("2"),
                           QStringLiteral("1"));
        store.yadavari_add(ReminderStore::requestToken, 8, QString(), QStringLiteral("1403"), QStringLiteral("2"),
                           QStringLiteral("1"));
        QCOMPARE(store.removeLinked(ReminderStore::ownerToken, 8), 2);
        QCOMPARE(TDatabase::instance()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM yadavari WHERE id_motaghaziyan = 8"))
                     .toInt(),
                 1);
    }

private:
    std::unique_ptr<test::TestDatabase> m_db;
};

QTEST_MAIN(TestReminderStore)
#include "tst_reminderstore.moc"
