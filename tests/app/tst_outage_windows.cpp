// The clerk's acts while the database server is away or does not answer, and once it is back: a proxy
// between the program and the test server is cut, stalled and mended.
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "accounting/BooksTesting.h"
#include "accounting/Ledger.h"
#include "accounting/PD_naghd.h"
#include "accounting/VoucherStore.h"
#include "admin/Backup.h"
#include "admin/BackupTool.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/StartupLoad.h"
#include "app/Wiring.h"
#include "common/AppState.h"
#include "common/Services.h"
#include "common/WindowHabits.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "data/RuntimeSettings.h"
#include "data/SettingsStore.h"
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
const QString restored = QStringLiteral("اطلاعات با موفقیت بازگردانی شد");
const QString wrongLogin = QStringLiteral("نام کاربری یا رمز عبور نادرست است");
const QString dataIncomplete = QStringLiteral("اطلاعات برنامه کامل نیست: ");
const QString refusal = QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!");
const QString officeName = QStringLiteral("دفتر املاک نمونه");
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

// An office with its name, its backup folder and reminders of long ago, backed up into folder; returns the
// backup.
QString backedUpOffice(const QString& folder)
{
    SettingsStore().append({{QStringLiteral("name_daftar"), Texts::officeName},
                            {QStringLiteral("yadavari_ghabl"), QStringLiteral("5")},
                            {QStringLiteral("backup_dir1"), folder}},
                           QStringLiteral("1"));
    for (int i = 0; i < 3; ++i)
        TDatabase::instance().insert(
            QStringLiteral("yadavari"),
            {{QStringLiteral("date_yadavari"), QStringLiteral("1300/01/01")},
             {QStringLiteral("matn_yadavari"), QStringLiteral("یادآوری %1").arg(i)}});
    const QString file = QDir(folder).filePath(QStringLiteral("office.sql"));
    if (!BackupTool::dump(TDatabase::instance().settings(), file).ok)
        qFatal("no backup");
    return file;
}

// The program as it starts: its main window and login, wired; unwired again when this goes away.
struct Program
{
    TF_Main main;
    TF_Login login{&main, TDatabase::instance().settings()};
    Program()
    {
        appState() = AppState();
        wireServices(&login, &main);
    }
    ~Program()
    {
        if (QWidget* w = WindowRegistry::current<TF_Backup>())
            w->close();
        flushDeletes();
        services() = Services();
        wirePersons();
        appState() = AppState();
        appState().username = QStringLiteral("1");
    }
    void logIn()
    {
        login.findChild<QLineEdit*>(QStringLiteral("user_name"))->setText(QStringLiteral("1"));
        login.findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("1"));
        login.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    }
    TF_Backup* backupWindow() const
    {
        auto* w = WindowRegistry::current<TF_Backup>();
        return w && w->isVisible() ? w : nullptr;
    }
    // Restores file from the backup window the login opened, its safety copy going into folder.
    void restoreFromTheBackupWindow(const QString& file, const QString& folder)
    {
        TF_Backup* w = backupWindow();
        QVERIFY(w);
        w->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(folder);
        test::FileChoice choice;
        choice.file = file;
        w->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
    }
    bool areasEnabled() const
    {
        for (const char* name : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn6", "BitBtn7"})
            if (!main.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled())
                return false;
        return true;
    }
    QString officeName() const { return main.findChild<QLabel*>(QStringLiteral("name_daftar"))->text(); }
};

QStringList safetyCopies(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("BeforeRestore*")}, QDir::Files, QDir::Name);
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

    // The server freezes while a restore loads the reminders, past the wait for it to put the data back.
    // Every login from then on says the data is incomplete and names the safety copy, in one message, and
    // leads to the backup window instead of logging in; once the safety copy is back, logins work again.
    // A backup made meanwhile carries no word of the restore under way.
    void aRestoreLeftUndoneIsToldAtEveryLogin()
    {
        TestDatabase t;
        QTemporaryDir dir;
        const QString chosen = backedUpOffice(dir.path());
        TDatabase::instance().insert(QStringLiteral("ashkhas"),
                                     {{QStringLiteral("name_ashkhas"), QStringLiteral("پس از پشتیبان")}});
        TcpProxy proxy(t.settings());
        TDatabase::instance().open(proxy.route(t.settings()));
        proxy.stallAt("INSERT INTO `yadavari`");
        const test::ServerAway::Thaw thaw(proxy, std::chrono::seconds(45));
        MessageRecorder messages;
        {
            TF_Backup w;
            w.show();
            test::FileChoice choice;
            choice.file = chosen;
            w.findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
            QVERIFY(proxy.tripped());
            // The question, then one message: no advice to start the program again.
            QCOMPARE(messages.shown().size(), 2);
            QVERIFY(w.isVisible());
        }
        proxy.mend();
        QCOMPARE(test::ServerAway::rowsOf(t.admin(), QStringLiteral("yadavari")), 0);
        const QStringList copies = safetyCopies(dir.path());
        QCOMPARE(copies.size(), 1);
        const QString safety = QDir(dir.path()).filePath(copies.first());

        Program program;
        program.login.show();
        messages.clear();
        program.logIn();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QVERIFY2(messages.texts().first().contains(isolateLeftToRight(safety)),
                 qPrintable(messages.texts().first()));
        QVERIFY(!program.main.isVisible());
        QCOMPARE(appState().userId, 0);
        QVERIFY(program.backupWindow());

        messages.clear();
        program.restoreFromTheBackupWindow(safety, dir.path());
        QCOMPARE(messages.texts().value(1), Texts::restored);
        QCOMPARE(test::ServerAway::rowsOf(t.admin(), QStringLiteral("yadavari")), 3);
        QCOMPARE(people(t), 1);
        // The copy of the incomplete data this restore made first holds no mark of its own.
        const QStringList copiesNow = safetyCopies(dir.path());
        QCOMPARE(copiesNow.size(), 2);
        for (const QString& copy : copiesNow)
            QVERIFY(!test::readFile(QDir(dir.path()).filePath(copy)).contains("restore_under_way"));

        messages.clear();
        program.logIn();
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        QVERIFY(program.main.isVisible());
    }

    // While a restore's mark stands, the accounts the data still holds are checked first: a wrong password
    // is refused as at any login and opens nothing, an account without the backup window's right is told
    // the data is incomplete and refused, one with it is led to the backup window; with no account left to
    // check, whoever logs in is led there.
    void aLoginOnIncompleteDataStillChecksThePassword()
    {
        TestDatabase t;
        QSqlQuery admin(t.admin());
        QVERIFY(admin.exec(
            QStringLiteral("CREATE TABLE `%1`.`restore_under_way` (`id` TINYINT NOT NULL PRIMARY KEY, "
                           "`whole_copy` TEXT NOT NULL, `computer` VARCHAR(255) NOT NULL, "
                           "`incomplete` TINYINT NOT NULL DEFAULT 0)")
                .arg(t.name())));
        QVERIFY(admin.exec(
            QStringLiteral("INSERT INTO `%1`.`restore_under_way` VALUES (1, 'whole.sql', 'desk', 1)")
                .arg(t.name())));
        QVERIFY(
            admin.exec(QStringLiteral("INSERT INTO `%1`.`user` (`user_name`, `password`, `name`, `tanzimat`) "
                                      "VALUES ('2', '2', 'clerk', 0)")
                           .arg(t.name())));
        Program program;
        program.login.show();
        const auto logInWith = [&program](const QString& password,
                                          const QString& user = QStringLiteral("1")) {
            program.login.findChild<QLineEdit*>(QStringLiteral("user_name"))->setText(user);
            program.login.findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
            program.login.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        };
        MessageRecorder messages;
        logInWith(QStringLiteral("not the password"));
        QCOMPARE(messages.texts(), QStringList{Texts::wrongLogin});
        QVERIFY(!program.backupWindow());

        messages.clear();
        logInWith(QStringLiteral("2"), QStringLiteral("2"));
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.texts().first().startsWith(Texts::dataIncomplete),
                 qPrintable(messages.texts().first()));
        QVERIFY2(messages.texts().first().endsWith(Texts::refusal), qPrintable(messages.texts().first()));
        QVERIFY(!program.backupWindow());

        messages.clear();
        logInWith(QStringLiteral("1"));
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.texts().first().startsWith(Texts::dataIncomplete),
                 qPrintable(messages.texts().first()));
        QVERIFY(program.backupWindow());
        program.backupWindow()->close();
        flushDeletes();

        QVERIFY(admin.exec(QStringLiteral("DELETE FROM `%1`.`user`").arg(t.name())));
        messages.clear();
        logInWith(QStringLiteral("not the password"));
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.texts().first().startsWith(Texts::dataIncomplete),
                 qPrintable(messages.texts().first()));
        QVERIFY(program.backupWindow());
        QVERIFY(!program.main.isVisible());
        QCOMPARE(appState().userId, 0);
    }

    // A database that lost its settings and accounts: the start-up load fails and leaves only the settings
    // button; the login leads to the backup window, whose restore loads the start-up again: every area
    // button answers, the office's name shows and the settings are read, with no restart.
    void aRestoreFromTheLoginLoadsTheStartupAgain()
    {
        TestDatabase t;
        QTemporaryDir dir;
        const QString chosen = backedUpOffice(dir.path());
        QSqlQuery admin(t.admin());
        for (const QString& table : {QStringLiteral("setting"), QStringLiteral("user")})
            QVERIFY(admin.exec(QStringLiteral("DROP TABLE `%1`.`%2`").arg(t.name(), table)));
        runtimeSettings() = RuntimeSettings();
        Program program;
        program.login.show();
        QVERIFY(!program.areasEnabled());
        MessageRecorder messages;
        program.logIn();
        QVERIFY(messages.texts().value(0).startsWith(Texts::tablesLost));

        messages.clear();
        program.restoreFromTheBackupWindow(chosen, dir.path());
        QCOMPARE(messages.texts().value(1), Texts::restored);
        QVERIFY(program.areasEnabled());
        QCOMPARE(program.officeName(), Texts::officeName);
        QCOMPARE(runtimeSettings().general.yadavari_ghabl, QStringLiteral("5"));

        messages.clear();
        program.logIn();
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        QVERIFY(program.main.isVisible());
    }

    // The program's database is gone from the server: the program starts all the same, its login says so
    // in one message and leads to the backup window, whose restore makes the database and loads the file.
    void aProgramWithoutItsDatabaseStartsAndLeadsToTheBackupWindow()
    {
        TestDatabase t;
        QTemporaryDir dir;
        const QString chosen = backedUpOffice(dir.path());
        QVERIFY(QSqlQuery(t.admin()).exec(QStringLiteral("DROP DATABASE `%1`").arg(t.name())));
        TDatabase::instance().close();
        MessageRecorder messages;
        const std::optional<QString> failure = openAtStart(t.settings());
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
        Program program;
        program.login.show();
        program.logIn();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QVERIFY2(messages.texts().first().contains(t.name()), qPrintable(messages.texts().first()));
        QVERIFY(!program.main.isVisible());

        messages.clear();
        program.restoreFromTheBackupWindow(chosen, dir.path());
        QCOMPARE(messages.texts().value(1), Texts::restored);
        QCOMPARE(test::ServerAway::rowsOf(t.admin(), QStringLiteral("yadavari")), 3);
        QVERIFY(program.areasEnabled());
        QCOMPARE(program.officeName(), Texts::officeName);
        messages.clear();
        program.logIn();
        QVERIFY(program.main.isVisible());
    }
};

QTEST_MAIN(TestOutageWindows)
#include "tst_outage_windows.moc"
