// The clerk's acts while the database server is away or does not answer, and once it is back: a proxy
// between the program and the test server is cut, stalled and mended.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

#include "accounting/BooksTesting.h"
#include "accounting/Ledger.h"
#include "accounting/PD_naghd.h"
#include "accounting/VoucherStore.h"
#include "admin/Backup.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/Wiring.h"
#include "common/AppState.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "persons/Ashkhas.h"
#include "persons/PersonsWiring.h"
#include "support/FileChoice.h"
#include "support/MessageRecorder.h"
#include "support/SecondWorkstation.h"
#include "support/ServerAway.h"
#include "support/TcpProxy.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::TcpProxy;
using test::TestDatabase;

namespace {

namespace Texts {
const QString unreachable = test::ServerAway::unreachable;
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString tablesLost = QStringLiteral("پایگاه داده این جدول های برنامه را ندارد: ");
const QString noFileChosen = QStringLiteral("فایلی جهت بازگردانی انتخاب نشد");
} // namespace Texts

constexpr int bound = test::ServerAway::waitSeconds;
// Seconds an idle session of the tests' lives at the server.
constexpr int sessionLimit = TDatabase::sessionLimitFactor * bound;

// The clerk saves a cash receipt of 1,000 in its window.
void saveReceipt()
{
    TF_PD_naghd* w = TF_PD_naghd::create(test::treasuryHeader(Treasury::Receipt, 1));
    w->show();
    w->findChild<QLineEdit*>(QStringLiteral("mablagh_bes"))->setText(QStringLiteral("1000"));
    w->findChild<QPushButton*>(QStringLiteral("ثبت"))->click();
    w->close();
}

qint64 lines(const TestDatabase& t)
{
    return test::ServerAway::rowsOf(t.admin(), QStringLiteral("asnad"));
}

qint64 people(const TestDatabase& t)
{
    return test::ServerAway::rowsOf(t.admin(), QStringLiteral("ashkhas"));
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The server is away in the way named: "restart" refuses, "stall" takes connections and never answers.
void breakOff(TcpProxy& proxy, const QString& how)
{
    if (how == QStringLiteral("restart"))
        proxy.cut();
    else
        proxy.stall();
}

} // namespace

class TestOutageWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::ServerAway::shortenTheWait();
        appState().username = QStringLiteral("1");
        services() = Services();
        wirePersons();
    }
    void cleanup()
    {
        if (QWidget* w = WindowRegistry::current<TF_Ashkhas>())
            w->close();
        flushDeletes();
    }

    // ثبت while the server is away says so in Persian and stores nothing; ثبت again once the server is
    // back saves, with no restart and no wait for a timer.
    void aSaveWorksOnceTheServerIsBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("server restarted") << QStringLiteral("restart");
        QTest::newRow("server not answering") << QStringLiteral("stall");
    }
    void aSaveWorksOnceTheServerIsBack()
    {
        QFETCH(QString, how);
        TestDatabase t;
        TestDatabase::actAs(QStringLiteral("1"));
        TcpProxy proxy(t.settings());
        TDatabase::instance().open(proxy.route(t.settings()));
        MessageRecorder messages;
        auto* w = TF_Ashkhas::openNew();
        w->findChild<QLineEdit*>(QStringLiteral("name_ashkhas"))->setText(QStringLiteral("مریم احمدی"));
        w->findChild<QPlainTextEdit*>(QStringLiteral("tell_ashkhas"))
            ->setPlainText(QStringLiteral("09125550187"));
        breakOff(proxy, how);
        QElapsedTimer clock;
        clock.start();
        w->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        QVERIFY2(clock.elapsed() < (3 * bound + 2) * 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QVERIFY2(messages.texts().first().startsWith(Texts::unreachable + QLatin1Char('\n')),
                 qPrintable(messages.texts().first()));
        proxy.mend();
        QTest::qWait(300);
        QCOMPARE(people(t), 0);

        messages.clear();
        w->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        QCOMPARE(people(t), 1);
    }

    // The keep-alive of an idle program tells a server that is away with the same Persian sentence, and
    // its next tick finds the server back.
    void theKeepAliveTellsTheServerAwayInPersian_data() { aSaveWorksOnceTheServerIsBack_data(); }
    void theKeepAliveTellsTheServerAwayInPersian()
    {
        QFETCH(QString, how);
        TestDatabase t;
        TcpProxy proxy(t.settings());
        TDatabase::instance().open(proxy.route(t.settings()));
        MessageRecorder messages;
        services().checkForUpdates = [] {};
        TF_Main main;
        breakOff(proxy, how);
        QElapsedTimer clock;
        clock.start();
        main.timerStep();
        QVERIFY2(clock.elapsed() < (2 * bound + 2) * 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(messages.shown().size(), 1);
        const QString text = messages.texts().first();
        QVERIFY2(text.startsWith(Texts::unreachable + QLatin1Char('\n')), qPrintable(text));
        // The server's own words follow on their line, without the driver's words mixed in.
        QVERIFY2(!text.contains(QStringLiteral("QMYSQL")), qPrintable(text));
        proxy.mend();
        messages.clear();
        main.timerStep();
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM user")).toInt(), 1);
        services().checkForUpdates = {};
    }

    // A desk whose link goes black as its receipt is written (both ends held open, nothing passed) is told
    // nothing was stored; the server ends its session within the program's session limit, and with it the
    // books lock and the transaction, so that another desk's receipt posts within that bound.
    void aVanishedDeskNeverHoldsTheBooks()
    {
        TestDatabase t;
        TestDatabase::actAs(QStringLiteral("1"));
        test::addTestAccounts();
        TcpProxy proxy(t.settings());
        TDatabase::instance().open(proxy.route(t.settings()));
        test::SecondWorkstation other(t);
        // The other desk waits for the books longer than their lock wait, as at an office.
        other.db().setNetworkWaitSeconds(4 * BooksTransaction::lockWaitSeconds);
        MessageRecorder messages;
        proxy.stallAt("INSERT INTO `asnad`");
        saveReceipt();
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.texts().first().startsWith(Texts::unreachable + QLatin1Char('\n')),
                 qPrintable(messages.texts().first()));
        QElapsedTimer clock;
        clock.start();
        QString refused;
        try {
            VoucherStore(other.db()).postCash(test::treasuryHeader(Treasury::Receipt, 2), 500);
        } catch (const Error& e) {
            refused = e.text();
        }
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QVERIFY2(clock.elapsed() < sessionLimit * 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(lines(t), 2);
    }

    // The books lock is a session's: when the connection is lost after the lock was taken, before the
    // posting's transaction began, the posting fails rather than write the books on a new session without
    // it. The next save posts.
    void aPostingThatLostTheBooksLockFails()
    {
        TestDatabase t;
        TestDatabase::actAs(QStringLiteral("1"));
        test::addTestAccounts();
        TcpProxy proxy(t.settings());
        TDatabase::instance().open(proxy.route(t.settings()));
        MessageRecorder messages;
        proxy.dropAt("BEGIN WORK");
        saveReceipt();
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.texts().first().startsWith(Texts::unreachable),
                 qPrintable(messages.texts().first()));
        QCOMPARE(lines(t), 0);
        // No lock is left held.
        test::SecondWorkstation other(t);
        QCOMPARE(other.db()
                     .scalar(QStringLiteral("SELECT IS_FREE_LOCK(?)"), {BooksTransaction::lockName(t.name())})
                     .toInt(),
                 1);
        messages.clear();
        saveReceipt();
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(lines(t), 2);
    }

    // A database a restore left in part, its accounts table among the lost ones: the login says which
    // tables are lost, logs no one in, and opens the backup window, which acts (its restore asks for a file)
    // although no right can be read.
    void aLoginOnADatabaseThatLostItsAccountsLeadsToTheBackupWindow()
    {
        const QStringList lost{QStringLiteral("sms"), QStringLiteral("user"), QStringLiteral("yadavari")};
        TestDatabase t;
        appState() = AppState();
        TF_Main main;
        TF_Login login(&main, TDatabase::instance().settings());
        wireServices(&login, &main);
        const auto unwire = qScopeGuard([] {
            services() = Services();
            wirePersons();
            if (QWidget* w = WindowRegistry::current<TF_Backup>())
                w->close();
            appState() = AppState();
            appState().username = QStringLiteral("1");
        });
        login.show();
        QSqlQuery admin(t.admin());
        for (const QString& table : lost)
            QVERIFY(admin.exec(QStringLiteral("DROP TABLE `%1`.`%2`").arg(t.name(), table)));
        MessageRecorder messages;
        login.findChild<QLineEdit*>(QStringLiteral("user_name"))->setText(QStringLiteral("1"));
        login.findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("1"));
        login.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        const QString told = messages.texts().first();
        QVERIFY2(told.startsWith(Texts::tablesLost), qPrintable(told));
        for (const QString& table : lost)
            QVERIFY2(told.section(QLatin1Char('\n'), 0, 0).contains(table), qPrintable(told));
        QVERIFY(!main.isVisible());
        QCOMPARE(appState().userId, 0);
        auto* backup = WindowRegistry::current<TF_Backup>();
        QVERIFY(backup && backup->isVisible());
        test::FileChoice noFile;
        messages.clear();
        backup->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
        QCOMPARE(messages.texts(), QStringList{Texts::noFileChosen});
    }
};

QTEST_MAIN(TestOutageWindows)
#include "tst_outage_windows.moc"
