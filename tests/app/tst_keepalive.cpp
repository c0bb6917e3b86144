// The main window's timer keeps the connection alive across a restart of the database server.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "app/Main.h"
#include "common/Services.h"
#include "common/WaitForm.h"
#include "data/Database.h"
#include "support/MessageRecorder.h"

using namespace vrn;

class TestKeepAlive : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    bool db(const QString& command)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VRN_DB_DIR"), m_dir.path() + QStringLiteral("/server"));
        env.insert(QStringLiteral("VRN_CONNECTION_FILE"), m_dir.path() + QStringLiteral("/connection.ini"));
        // Below the kernel's ephemeral ports, which a client connection may hold, and apart from the
        // test run's own server.
        env.insert(QStringLiteral("VRN_DB_PORT"),
                   QStringLiteral("%1").arg(10000 + QCoreApplication::applicationPid() % 10000));
        env.insert(QStringLiteral("VRN_DB_FAST"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(VRN_SOURCE_DIR "/scripts/db"), {command});
        const bool ok =
            p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            qWarning("scripts/db %s: %s", qPrintable(command), p.readAll().constData());
        return ok;
    }

private slots:
    void cleanupTestCase() { db(QStringLiteral("stop")); }

    void timerReconnectsAfterARestart()
    {
        QVERIFY(db(QStringLiteral("start")));
        TDatabase& database = TDatabase::instance();
        database.open(ConnectionSettings::fromFile(m_dir.path() + QStringLiteral("/connection.ini")));
        QCOMPARE(database.scalar(QStringLiteral("SELECT COUNT(*) FROM user")).toInt(), 1);

        test::MessageRecorder messages;
        services() = Services();
        int updateChecks = 0;
        services().checkForUpdates = [&] { ++updateChecks; };
        TF_Main main;
        QVERIFY(db(QStringLiteral("stop")));
        QVERIFY(db(QStringLiteral("start")));
        main.timerStep();
        QCOMPARE(updateChecks, 1);
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(database.scalar(QStringLiteral("SELECT COUNT(*) FROM user")).toInt(), 1);

        // A server that stays down is reported, and the next tick finds it back.
        QVERIFY(db(QStringLiteral("stop")));
        main.timerStep();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QVERIFY(db(QStringLiteral("start")));
        main.timerStep();
        QCOMPARE(database.scalar(QStringLiteral("SELECT COUNT(*) FROM user")).toInt(), 1);
        database.close();
    }

    // While a backup or restore tool works, the timer leaves the connection alone: a restore has it
    // closed, and reopening it would queue behind the tool's drop.
    void timerKeepsOffTheDatabaseWhileAToolWorks()
    {
        QVERIFY(db(QStringLiteral("start")));
        TDatabase& database = TDatabase::instance();
        database.open(ConnectionSettings::fromFile(m_dir.path() + QStringLiteral("/connection.ini")));
        database.close();
        test::MessageRecorder messages;
        services() = Services();
        int updateChecks = 0;
        services().checkForUpdates = [&] { ++updateChecks; };
        TF_Main main;
        bool openDuringTheJob = true;
        runWithWaitWindow([&] {
            QMetaObject::invokeMethod(
                &main,
                [&] {
                    main.timerStep();
                    openDuringTheJob = database.isOpen();
                },
                Qt::BlockingQueuedConnection);
        });
        QVERIFY(!openDuringTheJob);
        QCOMPARE(updateChecks, 0);
        QVERIFY(messages.texts().isEmpty());

        main.timerStep();
        QVERIFY(database.isOpen());
        QCOMPARE(updateChecks, 1);
        database.close();
    }
};

QTEST_MAIN(TestKeepAlive)
#include "tst_keepalive.moc"
