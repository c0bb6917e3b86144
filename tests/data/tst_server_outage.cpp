// The connection when the database server goes away, refuses or stops answering, with a proxy between the
// program and the test server that the tests cut, stall and mend.
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QSqlQuery>
#include <QtTest>

#include "common/AppState.h"
#include "data/Database.h"
#include "data/SchemaUpgrade.h"
#include "support/SecondWorkstation.h"
#include "support/ServerAway.h"
#include "support/TcpProxy.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::TcpProxy;
using test::TestDatabase;

namespace {

namespace Texts = test::ServerAway;
using test::ServerAway::Thaw;
constexpr int bound = test::ServerAway::waitSeconds;
// Seconds an idle session of the tests' lives at the server.
constexpr int sessionLimit = TDatabase::sessionLimitFactor * bound;

TDatabase& db()
{
    return TDatabase::instance();
}

qint64 people(const TestDatabase& t)
{
    return test::ServerAway::rowsOf(t.admin(), QStringLiteral("ashkhas"));
}

void addPerson(const QString& name)
{
    db().insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), name}});
}

// The text of the DbError action throws; empty when it throws none.
template <typename Action> QString failureOf(Action action)
{
    try {
        action();
    } catch (const DbError& e) {
        return e.text();
    }
    return {};
}

} // namespace

class TestServerOutage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::ServerAway::shortenTheWait();
        appState().username = QStringLiteral("1");
    }

    // The server restarted (connections cut, then refused, then taken again), or the connection closed:
    // the next statement after the server is back opens it again and runs, with no timer.
    void aClosedOrLostConnectionOpensAtTheNextStatement_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("server restarted") << QStringLiteral("restart");
        QTest::newRow("connection dropped while idle") << QStringLiteral("drop");
        QTest::newRow("connection closed") << QStringLiteral("close");
    }
    void aClosedOrLostConnectionOpensAtTheNextStatement()
    {
        QFETCH(QString, how);
        TestDatabase t;
        TcpProxy proxy(t.settings());
        db().open(proxy.route(t.settings()));
        addPerson(QStringLiteral("a"));
        if (how == QStringLiteral("restart")) {
            proxy.cut();
            // While the server is away, every act fails with the Persian sentence, the server's text below.
            for (int act = 0; act < 2; ++act) {
                const QString read =
                    failureOf([] { db().scalar(QStringLiteral("SELECT COUNT(*) FROM user")); });
                QVERIFY2(read.startsWith(Texts::unreachable + QLatin1Char('\n')), qPrintable(read));
                QVERIFY(read.size() > Texts::unreachable.size() + 1);
                const QString write = failureOf([] { addPerson(QStringLiteral("b")); });
                QVERIFY2(write.startsWith(Texts::unreachable + QLatin1Char('\n')), qPrintable(write));
            }
            proxy.mend();
        } else if (how == QStringLiteral("drop")) {
            proxy.dropConnections();
        } else {
            db().close();
        }
        addPerson(QStringLiteral("c"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ashkhas")).toInt(), 2);
        {
            Transaction tx;
            addPerson(QStringLiteral("d"));
            tx.commit();
        }
        QCOMPARE(people(t), 3);
    }

    // A server that neither answers nor refuses ends each wait within the bound with the Persian
    // sentence; once it answers again, the next act runs.
    void aServerThatDoesNotAnswerEndsTheWait_data()
    {
        QTest::addColumn<QString>("act");
        QTest::newRow("read") << QStringLiteral("read");
        QTest::newRow("write in a transaction") << QStringLiteral("transaction");
        QTest::newRow("connection opened while stalled") << QStringLiteral("open");
    }
    void aServerThatDoesNotAnswerEndsTheWait()
    {
        QFETCH(QString, act);
        TestDatabase t;
        TcpProxy proxy(t.settings());
        db().open(proxy.route(t.settings()));
        addPerson(QStringLiteral("a"));
        if (act == QStringLiteral("open"))
            db().close();
        proxy.stall();
        QString failure;
        QElapsedTimer clock;
        clock.start();
        {
            Thaw thaw(proxy);
            failure = failureOf([&] {
                if (act == QStringLiteral("transaction")) {
                    db().retried([] {
                        Transaction tx;
                        addPerson(QStringLiteral("b"));
                        addPerson(QStringLiteral("c"));
                        tx.commit();
                    });
                } else {
                    db().scalar(QStringLiteral("SELECT COUNT(*) FROM ashkhas"));
                }
            });
        }
        const qint64 waited = clock.elapsed();
        // The wait on the answer, and one more to open the connection again.
        QVERIFY2(waited < (2 * bound + 2) * 1000, qPrintable(QString::number(waited)));
        QVERIFY2(failure.startsWith(Texts::unreachable + QLatin1Char('\n')), qPrintable(failure));
        proxy.mend();
        // Nothing half-written: the held statements reach the server after the session ended.
        QTest::qWait(300);
        QCOMPARE(people(t), 1);
        addPerson(QStringLiteral("d"));
        QCOMPARE(people(t), 2);
    }

    // A write the server may still have run when its answer did not come is not told as unsaved; one that
    // was only being prepared when the server stopped is.
    void aWriteWhoseAnswerWasLostMayBeStored_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("mayBeStored");
        QTest::newRow("commit") << QStringLiteral("commit") << true;
        QTest::newRow("statement sent whole") << QStringLiteral("statement") << true;
        QTest::newRow("statement being prepared") << QStringLiteral("prepared") << false;
    }
    void aWriteWhoseAnswerWasLostMayBeStored()
    {
        QFETCH(QString, write);
        QFETCH(bool, mayBeStored);
        TestDatabase t;
        TcpProxy proxy(t.settings());
        db().open(proxy.route(t.settings()));
        QString failure;
        {
            Thaw thaw(proxy);
            failure = failureOf([&] {
                if (write == QStringLiteral("commit")) {
                    Transaction tx;
                    addPerson(QStringLiteral("a"));
                    proxy.stall();
                    tx.commit();
                } else if (write == QStringLiteral("statement")) {
                    proxy.stall();
                    db().exec(QStringLiteral("INSERT INTO ashkhas (name_ashkhas) VALUES ('a')"));
                } else {
                    proxy.stall();
                    addPerson(QStringLiteral("a"));
                }
            });
        }
        const QString sentence = mayBeStored ? Texts::mayBeStored : Texts::unreachable;
        QVERIFY2(failure.startsWith(sentence + QLatin1Char('\n')), qPrintable(failure));
        proxy.mend();
        // The server ran what it had been sent: the sentence was right not to say "nothing was stored".
        if (mayBeStored)
            QTRY_COMPARE(people(t), 1);
        QTest::qWait(300);
        QCOMPARE(people(t), mayBeStored ? 1 : 0);
        QVERIFY(!db().inTransaction());
        addPerson(QStringLiteral("b"));
        QCOMPARE(people(t), mayBeStored ? 2 : 1);
    }

    // A transaction that lost its connection half way fails whole; the act can be repeated at once.
    void aTransactionThatLostItsConnectionFailsWhole()
    {
        TestDatabase t;
        TcpProxy proxy(t.settings());
        db().open(proxy.route(t.settings()));
        auto save = [&](bool dropHalfWay) {
            Transaction tx;
            addPerson(QStringLiteral("a"));
            if (dropHalfWay)
                proxy.dropConnections();
            addPerson(QStringLiteral("b"));
            tx.commit();
        };
        const QString failure = failureOf([&] { db().retried([&] { save(true); }); });
        QVERIFY2(failure.startsWith(Texts::unreachable + QLatin1Char('\n')), qPrintable(failure));
        QCOMPARE(people(t), 0);
        db().retried([&] { save(false); });
        QCOMPARE(people(t), 2);
    }

    // Every setting the program made on its session (the lock wait, a variable such as the schema
    // upgrade's relaxed row size check, the strict mode, the idle limits) holds on the session opened in
    // place of a lost one; a variable given back to the server holds on none.
    void aSessionOpenedAgainHasEverySettingTheProgramMade()
    {
        TestDatabase t;
        TcpProxy proxy(t.settings());
        db().open(proxy.route(t.settings()));
        const auto usual = qScopeGuard([] {
            db().setLockWaitSeconds(TDatabase::defaultLockWaitSeconds);
            db().setSessionVariable(QStringLiteral("innodb_strict_mode"), std::nullopt);
        });
        db().setLockWaitSeconds(7);
        db().setSessionVariable(QStringLiteral("innodb_strict_mode"), QStringLiteral("0"));
        const auto settings = [] {
            QSqlQuery q = db().exec(QStringLiteral(
                "SELECT @@SESSION.innodb_lock_wait_timeout, @@SESSION.lock_wait_timeout, "
                "@@SESSION.innodb_strict_mode, FIND_IN_SET('STRICT_ALL_TABLES', @@SESSION.sql_mode) > 0, "
                "@@SESSION.wait_timeout, @@SESSION.idle_transaction_timeout"));
            QStringList values;
            if (q.next())
                for (int i = 0; i < 6; ++i)
                    values << q.value(i).toString();
            return values.join(QLatin1Char('|'));
        };
        const QString limits = QStringLiteral("|%1|%1").arg(sessionLimit);
        QCOMPARE(settings(), QStringLiteral("7|7|0|1") + limits);
        const quint64 session = db().sessionNumber();
        proxy.dropConnections();
        QCOMPARE(settings(), QStringLiteral("7|7|0|1") + limits);
        QVERIFY(db().sessionNumber() != session);
        db().setSessionVariable(QStringLiteral("innodb_strict_mode"), std::nullopt);
        QCOMPARE(settings(), QStringLiteral("7|7|1|1") + limits);
        proxy.dropConnections();
        QCOMPARE(settings(), QStringLiteral("7|7|1|1") + limits);
    }

    // The schema upgrade relaxes InnoDB's row size check on its session: a session opened again between
    // its steps comes back with it, and the later steps still rebuild the wide owners' table.
    void anUpgradeGoesOnWithItsSettingsAfterAReconnect()
    {
        TestDatabase t(TestDatabase::Shape::Old);
        QStringList warnings;
        bool dropped = false;
        const bool done = runSchemaUpgrade(
            [&](const UpgradeNote& n) {
                // After the first step, before the owners' table is rebuilt.
                if (!dropped) {
                    dropped = true;
                    db().reconnect();
                }
                if (n.kind != UpgradeNote::Kind::Information)
                    warnings << n.text;
            },
            db());
        QVERIFY(dropped);
        QVERIFY2(done, qPrintable(warnings.join(QLatin1Char('\n'))));
        QVERIFY(warnings.isEmpty());
        QCOMPARE(db().scalar(QStringLiteral("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE "
                                            "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'malekin' AND "
                                            "COLUMN_NAME = 'fee_kol'"))
                     .toString(),
                 QStringLiteral("bigint"));
        // Given back once the upgrade is done, on this session and the next.
        QCOMPARE(db().scalar(QStringLiteral("SELECT @@SESSION.innodb_strict_mode")).toInt(), 1);
        db().reconnect();
        QCOMPARE(db().scalar(QStringLiteral("SELECT @@SESSION.innodb_strict_mode")).toInt(), 1);
    }

    // A workstation that vanishes in the middle of a save (its link held black: both ends kept open, no
    // byte passed) is told within its wait; the server ends its session, and frees the row it locked,
    // within the program's session limit, so that another workstation's save of that row goes through.
    void aVanishedWorkstationHoldsNoRowLong()
    {
        TestDatabase t;
        addPerson(QStringLiteral("a"));
        const qint64 id = db().scalar(QStringLiteral("SELECT MAX(id_ashkhas) FROM ashkhas")).toLongLong();
        TcpProxy proxy(t.settings());
        db().open(proxy.route(t.settings()));
        test::SecondWorkstation other(t);
        // The other workstation waits for the row longer than the program's lock wait, as at an office.
        other.db().setNetworkWaitSeconds(4 * TDatabase::defaultLockWaitSeconds);
        proxy.stallAt("INSERT INTO `ashkhas`");
        const QString failure = failureOf([id] {
            Transaction tx;
            db().exec(QStringLiteral("UPDATE ashkhas SET name_ashkhas = 'b' WHERE id_ashkhas = ?"), {id});
            addPerson(QStringLiteral("c"));
            tx.commit();
        });
        QVERIFY2(failure.startsWith(Texts::unreachable + QLatin1Char('\n')), qPrintable(failure));
        QElapsedTimer clock;
        clock.start();
        const QString second = failureOf([&] {
            other.db().exec(QStringLiteral("UPDATE ashkhas SET name_ashkhas = 'd' WHERE id_ashkhas = ?"),
                            {id});
        });
        QVERIFY2(second.isEmpty(), qPrintable(second));
        QVERIFY2(clock.elapsed() < sessionLimit * 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(other.db()
                     .scalar(QStringLiteral("SELECT name_ashkhas FROM ashkhas WHERE id_ashkhas = ?"), {id})
                     .toString(),
                 QStringLiteral("d"));
        QCOMPARE(people(t), 1);
    }

    // The server ends a session that sat idle past the limit: the next act opens another without a word,
    // whatever it is.
    void aSessionEndedForIdlingOpensAgainUnseen_data()
    {
        QTest::addColumn<QString>("act");
        QTest::newRow("write with values") << QStringLiteral("values");
        QTest::newRow("write of its own") << QStringLiteral("plain");
        QTest::newRow("transaction") << QStringLiteral("transaction");
    }
    void aSessionEndedForIdlingOpensAgainUnseen()
    {
        QFETCH(QString, act);
        TestDatabase t;
        // A limit of 3 s, which the test idles past.
        db().setNetworkWaitSeconds(1);
        const auto usual = qScopeGuard([] { db().setNetworkWaitSeconds(0); });
        QCOMPARE(db().scalar(QStringLiteral("SELECT @@SESSION.wait_timeout")).toInt(),
                 db().sessionLimitSeconds());
        const quint64 session = db().sessionNumber();
        QThread::msleep((db().sessionLimitSeconds() + 1) * 1000);
        const QString failure = failureOf([&] {
            if (act == QStringLiteral("values")) {
                addPerson(QStringLiteral("a"));
            } else if (act == QStringLiteral("plain")) {
                db().exec(QStringLiteral("INSERT INTO ashkhas (name_ashkhas) VALUES ('a')"));
            } else {
                Transaction tx;
                addPerson(QStringLiteral("a"));
                tx.commit();
            }
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(db().sessionNumber() != session);
        QCOMPARE(people(t), 1);
    }
};

QTEST_GUILESS_MAIN(TestServerOutage)
#include "tst_server_outage.moc"
