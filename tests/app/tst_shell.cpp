// The shell as a user meets it: start-up load, login, change of user, rights, calendar, exit.
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QPointer>
#include <QtTest>

#include "accounting/PD_naghd_virayesh.h"
#include "accounting/VoucherStore.h"
#include "admin/Setting_total.h"
#include "app/InfoImport1.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/Setting.h"
#include "app/Wiring.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ProgramPaths.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "data/PagedQueryModel.h"
#include "data/RuntimeSettings.h"
#include "data/SettingsStore.h"
#include "data/Users.h"
#include "search/ResultGrid.h"
#include "search/jostojoo.h"
#include "admin/Users.h"
#include "messaging/Sms.h"
#include "messaging/Sms_ersal.h"
#include "messaging/Sms_pishnevis.h"
#include "persons/Ashkhas.h"
#include "messaging/Yadavari_namayesh.h"
#include "messaging/Yadavari_namayesh_taghvim.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::TestDatabase;

namespace {

// The tests compare these texts in whole, mostly against the complete list of recorded messages,
// so a second message or a changed word fails the test.
const QString wrongLogin = QStringLiteral("نام کاربری یا رمز عبور نادرست است");
const QString refused = QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!");
const QString upgradeNotComplete =
    QStringLiteral("بروزرسانی پایگاه داده کامل نشد. پس از اصلاح موارد گفته شده، "
                   "برنامه را دوباره باز کنید تا بروزرسانی دوباره انجام شود.");

// A started shell: the main window and the login window on a test database.
struct Shell
{
    // Members are built in this order and destroyed in reverse: the database has to exist before
    // the windows are made, and it outlives them. The constructor also reads the connection
    // settings from TDatabase for the login window, which relies on db being ready.
    TestDatabase db;
    TF_Main main;
    TF_Login login;
    // Set by the endProgram hook, so a test can see that the program wanted to end while the test
    // process runs on.
    bool ended = false;

    // The shape is passed on to the test database; Shape::Old gives an office whose tables still
    // need the upgrade.
    explicit Shell(TestDatabase::Shape shape = TestDatabase::Shape::Current)
        : db(shape), login(&main, TDatabase::instance().settings())
    {
        // appState() is global and would otherwise carry the user name and userHolder of an
        // earlier Shell into this one.
        appState() = AppState();
        // This fills the global services() with the real windows' hooks. A test that puts its own
        // hook there has to do so after the Shell is built, and again after building a second
        // Shell.
        wireServices(&login, &main);
        main.endProgram = [this] { ended = true; };
    }
    void show() { login.show(); }
    // Goes through the real input boxes and button, so the login window's own checks run. The
    // window must already be loaded by show(). Neither the boxes nor the session are reset here,
    // so repeated calls act as repeated attempts in the same window.
    void logIn(const QString& user, const QString& password)
    {
        login.findChild<QLineEdit*>(QStringLiteral("user_name"))->setText(user);
        login.findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
        // The click is delivered synchronously: everything the login does, including a modal
        // window it opens, has run when this returns. Whatever must act on such a window has to be
        // queued before logIn is called.
        QTest::mouseClick(login.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    }
    // The shortcuts are sent to the main window, which has to be the active one for them to work;
    // showing the login window takes that away. A failed QVERIFY here marks the test as failed but
    // leaves just this helper, not the calling test.
    void activateMain()
    {
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
    }
    // Looks the button up by object name among the main window's children; an unknown name gives
    // null, which the callers do not expect.
    QPushButton* button(const char* name) { return main.findChild<QPushButton*>(QString::fromLatin1(name)); }
    QString userLabel() { return main.findChild<QLabel*>(QStringLiteral("Label2"))->text(); }
    // Counts the rows with exactly this text for all users together, so after a change of user
    // both logins are in the number.
    int logCount(const QString& info)
    {
        return TDatabase::instance()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM user_log WHERE info = ?"), {info})
            .toInt();
    }
};

// Adds an account whose SMS right is the given value and whose settings right is 0; the remaining
// columns are left to the table's defaults. The password is hashed first, as the login checks it
// against a hash.
void addUser(const QString& login, const QString& password, const QString& name, const QVariant& right)
{
    TDatabase::instance().insert(QStringLiteral("user"),
                                 {{QStringLiteral("user_name"), login},
                                  {QStringLiteral("password"), PasswordHash::make(password)},
                                  {QStringLiteral("name"), name},
                                  {QStringLiteral("sms"), right},
                                  {QStringLiteral("tanzimat"), 0}});
}

// The classes of the windows that act opened, a modal one included (closed as it opens).
QStringList windowsOpenedBy(const std::function<void()>& act)
{
    // Takes the top-level windows visible at this moment. It is called before and after the
    // action, and the difference is the result.
    const auto shown = [] {
        QList<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                windows << w;
        return windows;
    };
    // Windows are compared by pointer, so one that was visible beforehand and is merely raised
    // again does not count as opened.
    const QList<QWidget*> before = shown();
    QStringList opened;
    // A modal window run from act() holds it in a nested event loop, so nothing after the call
    // could close it. This timer is queued beforehand and fires inside that loop, notes the class
    // and closes the window, which lets act() return.
    QTimer::singleShot(0, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    // The order matters: the timer must be queued before this call, and the events processed after
    // it. If act() ran no event loop, the timer fires in processEvents(), while the list it refers
    // to still exists.
    act();
    QCoreApplication::processEvents();
    // A modal window closed by the timer is no longer visible here, so it is listed once. The
    // names carry the namespace, for example vrn::TF_Sms.
    for (QWidget* w : shown())
        if (!before.contains(w))
            opened << QString::fromLatin1(w->metaObject()->className());
    return opened;
}

// Rows today's window showed when it ran modally (-1: it did not); the test closes it.
int* closeTodaysReminders(int* rows)
{
    *rows = -1;
    // Has to be queued before the login, because the reminders window runs modally inside it and
    // the login would not return until it is closed. The timer writes through the pointer later,
    // so the variable must outlive the login.
    QTimer::singleShot(0, [rows] {
        auto* w = WindowRegistry::current<TF_Yadavari_namayesh>();
        // No window, a hidden one or one that is not application-modal leaves the -1 in place, so
        // -1 covers each way of not having been shown as the login's modal window.
        if (!w || !w->isVisible() || w->windowModality() != Qt::ApplicationModal)
            return;
        *rows = w->model()->rowCount();
        // Closing ends the modal loop and lets the login go on; the rows are counted before, while
        // the window is still there.
        w->close();
    });
    return rows;
}

} // namespace

// QtTest runs the private slots in the order they are declared, with init() and cleanup() around
// each run. A slot ending in _data supplies the rows for the slot of the same name, which is then
// run once per row. The program keeps much of its state in globals, so each run depends on init()
// having reset them.
class TestShell : public QObject
{
    Q_OBJECT
    QTemporaryDir m_state;

private slots:
    // Runs once, before the first test, so that state and configuration files go to a temporary
    // directory and not to the home of whoever runs the tests. The directory is shared by all
    // tests here and goes away with the test object.
    void initTestCase()
    {
        qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_state.path().toUtf8());
    }
    void init()
    {
        // Hooks set by an earlier test may refer to its local variables, which no longer exist; a
        // fresh Services drops them.
        services() = Services();
        runtimeSettings() = RuntimeSettings();
        // The clock is fixed, so the calendar and reminder tests can use literal dates: the
        // reminders span, today's mark and the first calendar page are all worked out from this
        // day.
        Clock::setSource([] { return QDateTime(QDate(2026, 12, 12), QTime(10, 0)); }); // 1405/09/21
    }
    void cleanup()
    {
        // An empty source takes the fixed time away again, so it does not reach past the test that
        // used it.
        Clock::setSource({});
        // A window a test left open with typing in it would ask at the next test's exit.
        QList<QPointer<QWidget>> windows;
        // Guarded pointers are collected first, because closing one window may delete it or
        // another one in the list; a plain pointer would then dangle.
        for (QWidget* w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget>& w : windows)
            if (w)
                w->close();
        // Windows that delete themselves later are deleted now, before the next test starts and
        // could find them among the top-level windows or in the registry.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The test database comes with an account named 1, password 1, stored under id_user 2. It is
    // the administrator the other tests log in with.
    void firstLogin()
    {
        MessageRecorder messages;
        Shell s;
        s.show();
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(appState().username, QStringLiteral("1"));
        QVERIFY(!s.login.isVisible());
        QVERIFY(s.main.isVisible());
        QCOMPARE(s.main.windowTitle(), QStringLiteral("سیستم یکپارچه املاک ورنیک    نسخه: 2.0.8.1"));
        QCOMPARE(s.userLabel(), QStringLiteral("مدیر نرم افزار"));
        // Exactly one row: the login is logged, and it is logged once.
        QCOMPARE(s.logCount(QStringLiteral("ورود به برنامه")), 1);
        // The seeded plain password was replaced by its hash.
        const QString stored = TDatabase::instance()
                                   .scalar(QStringLiteral("SELECT password FROM user WHERE id_user = 2"))
                                   .toString();
        QVERIFY(PasswordHash::isHash(stored));
        // The account must still open with the same password now that the hash is stored, so the
        // replacement has not locked the user out.
        QVERIFY(UserStore().login(QStringLiteral("1"), QStringLiteral("1")));
    }

    void refusedLogins_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << "1"
                                        << "2";
        // The two rows with a trailing blank show that input is neither trimmed nor compared with
        // padding, under which "1 " would equal "1".
        QTest::newRow("trailing blank in the name") << "1 "
                                                    << "1";
        QTest::newRow("trailing blank in the password") << "1"
                                                        << "1 ";
        QTest::newRow("unknown user") << "nobody"
                                      << "1";
        // Placed between double quotes in a condition, this text would make the condition true for
        // every row. The refusal shows that it is compared as an ordinary name.
        QTest::newRow("injection-shaped name") << "1\" OR \"1\"=\"1"
                                               << "x\" OR \"1\"=\"1";
    }
    void refusedLogins()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        MessageRecorder messages;
        Shell s;
        s.show();
        s.logIn(user, password);
        // The same message is expected for a wrong password and an unknown user, so the text does
        // not tell which of the two was wrong.
        QCOMPARE(messages.texts(), QStringList{wrongLogin});
        QVERIFY(s.login.isVisible());
        QVERIFY(!s.main.isVisible());
        // After a refusal the typed password stays in its box for correction, whereas a change of
        // user starts with an empty box.
        QCOMPARE(s.login.findChild<QLineEdit*>(QStringLiteral("password"))->text(), password);
        // The session's name is set on success alone; the refused name must not have got into it.
        QCOMPARE(appState().username, QString());
    }

    void caseMattersInNames()
    {
        // Only the capital letter differs between the two attempts. The second one uses the same
        // login window, so it also shows that a refusal does not block a later correct login.
        MessageRecorder messages;
        Shell s;
        addUser(QStringLiteral("Sara"), QStringLiteral("pw"), QStringLiteral("سارا"), -1);
        s.show();
        s.logIn(QStringLiteral("sara"), QStringLiteral("pw"));
        QCOMPARE(messages.texts(), QStringList{wrongLogin});
        s.logIn(QStringLiteral("Sara"), QStringLiteral("pw"));
        QCOMPARE(s.userLabel(), QStringLiteral("سارا"));
    }

    void changeOfUserKeepsSettingsAndSwitchesRights()
    {
        MessageRecorder messages;
        Shell s;
        addUser(QStringLiteral("sara"), QStringLiteral("pw"), QStringLiteral("سارا"), -1);
        // Stored before show(), because showing the login window loads the settings; the label can
        // then carry this name right after the login.
        SettingsStore().append({{QStringLiteral("name_daftar"), QStringLiteral("دفتر اول")}},
                               QStringLiteral("1"));
        s.show();
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(s.main.findChild<QLabel*>(QStringLiteral("name_daftar"))->text(),
                 QStringLiteral("دفتر اول"));
        int settingsOpened = 0;
        // Replaces the hook that wireServices set, so the SMS button counts its calls and opens no
        // window.
        services().openSmsMenu = [&] { ++settingsOpened; };

        // Changed behind the running program's back. If the change of user loaded the settings
        // again, the label checked further down would show this second name.
        SettingsStore().append({{QStringLiteral("name_daftar"), QStringLiteral("دفتر دوم")}},
                               QStringLiteral("1"));
        s.activateMain();
        // Ctrl+U brings the login window up over the main window, which stays visible; the
        // previous user remains in appState() until another login succeeds.
        QTest::keyClick(&s.main, Qt::Key_U, Qt::ControlModifier);
        QVERIFY(s.login.isVisible());
        // The value 10 marks a login that changes the user; at start-up, userHolder is that of a
        // fresh AppState.
        QCOMPARE(appState().userHolder, 10);
        QVERIFY(s.main.isVisible());
        // The previous user's password is not left in its box.
        QCOMPARE(s.login.findChild<QLineEdit*>(QStringLiteral("password"))->text(), QString());
        QCOMPARE(appState().username, QStringLiteral("1"));

        s.logIn(QStringLiteral("sara"), QStringLiteral("pw"));
        QCOMPARE(appState().username, QStringLiteral("sara"));
        QCOMPARE(s.userLabel(), QStringLiteral("سارا"));
        // Logged like the first login, under the new account.
        QCOMPARE(s.logCount(QStringLiteral("ورود به برنامه")), 2);
        // The newest row is taken by its id, as the text of both login rows is the same.
        QCOMPARE(
            TDatabase::instance()
                .scalar(QStringLiteral("SELECT user_name FROM user_log ORDER BY id_user_log DESC LIMIT 1"))
                .toString(),
            QStringLiteral("sara"));
        // The settings were not read again.
        QCOMPARE(s.main.findChild<QLabel*>(QStringLiteral("name_daftar"))->text(),
                 QStringLiteral("دفتر اول"));
        // Sara holds the SMS right but not the settings right.
        QTest::mouseClick(s.button("BitBtn7"), Qt::LeftButton);
        // The right Sara holds lets the click through to the hook; the next click, on a button
        // behind a right she lacks, is answered with the refusal.
        QCOMPARE(settingsOpened, 1);
        messages.clear();
        QTest::mouseClick(s.button("BitBtn5"), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{refused});

        // The same window can be called up by two more key combinations. It is hidden before each,
        // or it would still be visible from the round before and the check would pass without the
        // key having done anything.
        for (const QKeySequence& keys :
             {QKeySequence(Qt::CTRL | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
            s.login.hide();
            s.activateMain();
            QTest::keySequence(&s.main, keys);
            QVERIFY2(s.login.isVisible(), qPrintable(keys.toString()));
        }
    }

    // The administrator opens five windows, four of which lie behind rights Sara does not hold.
    // The test follows them through a failed login, a login as Sara and a login back as
    // administrator.
    void changeOfUserClosesWindowsBehindAMissingRight()
    {
        MessageRecorder messages;
        Shell s;
        addUser(QStringLiteral("sara"), QStringLiteral("pw"), QStringLiteral("سارا"), -1); // SMS only
        s.show();
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        QTest::mouseClick(s.button("BitBtn5"), Qt::LeftButton); // settings menu
        QTest::mouseClick(s.button("BitBtn1"), Qt::LeftButton); // data-entry menu
        services().openUsers();
        services().openQuickSearch();
        services().openSmsMenu();
        // The order is used below: the first four are the windows Sara may not keep, the last is
        // the SMS window she may.
        const QStringList opened = {QStringLiteral("vrn::TF_Setting"), QStringLiteral("vrn::TF_InfoImport1"),
                                    QStringLiteral("vrn::TF_Users"), QStringLiteral("vrn::TF_jostojoo"),
                                    QStringLiteral("vrn::TF_Sms")};
        for (const QString& name : opened) {
            QWidget* w = WindowRegistry::current(name);
            QVERIFY2(w && w->isVisible(), qPrintable(name));
        }
        QVERIFY(messages.texts().isEmpty());

        // The login window shown for the change leaves every window open until a login succeeds.
        s.activateMain();
        QTest::keyClick(&s.main, Qt::Key_U, Qt::ControlModifier);
        // A failed attempt must not close anything, as it has not yet been decided whose rights
        // apply.
        s.logIn(QStringLiteral("nobody"), QStringLiteral("x"));
        for (const QString& name : opened)
            QVERIFY2(WindowRegistry::current(name)->isVisible(), qPrintable(name));

        s.logIn(QStringLiteral("sara"), QStringLiteral("pw"));
        QCOMPARE(appState().username, QStringLiteral("sara"));
        // Closing may delete a window or just hide it, so both no window in the registry and an
        // invisible one count as closed.
        for (const QString& name : opened.mid(0, 4))
            QVERIFY2(!WindowRegistry::current(name) || !WindowRegistry::current(name)->isVisible(),
                     qPrintable(name));
        QVERIFY(WindowRegistry::current(QStringLiteral("vrn::TF_Sms"))->isVisible());
        QVERIFY(s.main.isVisible());

        // Back to the administrator: nothing of Sara's closes.
        s.activateMain();
        QTest::keyClick(&s.main, Qt::Key_U, Qt::ControlModifier);
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        // The administrator holds the SMS right as well, so there is no reason to close the window
        // that Sara's session kept.
        QVERIFY(WindowRegistry::current(QStringLiteral("vrn::TF_Sms"))->isVisible());
    }

    // While the login window of a change of user is up, the previous account's windows act no more: a
    // save is refused and writes nothing until someone has logged in.
    void changeOfUserStopsThePreviousAccountUntilALogin()
    {
        MessageRecorder messages;
        Shell s;
        const qint64 person = TDatabase::instance().insert(
            QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("p")},
                                        {QStringLiteral("tell_ashkhas"), QStringLiteral("09120000000")}});
        s.show();
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        // The card is opened and edited while the administrator is still logged in, so the later
        // refusals come from saving, not from opening.
        TF_Ashkhas* card = TF_Ashkhas::openStored(person, TF_Ashkhas::Mode::Edit);
        card->findChild<QLineEdit*>(QStringLiteral("name_ashkhas"))->setText(QStringLiteral("q"));
        // Reads the name from the database at each call, so the checks see what was written and
        // not what the card shows.
        const auto stored = [person] {
            return TDatabase::instance()
                .scalar(QStringLiteral("SELECT name_ashkhas FROM ashkhas WHERE id_ashkhas = ?"), {person})
                .toString();
        };

        s.activateMain();
        QTest::keyClick(&s.main, Qt::Key_U, Qt::ControlModifier);
        QVERIFY(s.login.isVisible());
        // The modal login window keeps a user from clicking the other windows. The checks that
        // follow go past this outer barrier to the one in the save itself.
        QCOMPARE(s.login.windowModality(), Qt::ApplicationModal);
        QVERIFY(card->isVisible());
        messages.clear();
        // mouseClick hands the event straight to the button, so it arrives although the login
        // window is modal. The refusal therefore has to come from the save.
        QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{refused});
        QCOMPARE(stored(), QStringLiteral("p"));
        // A wrong login changes nothing.
        s.logIn(QStringLiteral("1"), QStringLiteral("2"));
        messages.clear();
        QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{refused});
        QCOMPARE(stored(), QStringLiteral("p"));

        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        // The modality belongs to the change of user and must be lifted after the login, or the
        // other windows would stay blocked.
        QCOMPARE(s.login.windowModality(), Qt::NonModal);
        messages.clear();
        QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
        // Saving may bring messages of its own, so the test asks just that the refusal is not
        // among them.
        QVERIFY(!messages.texts().contains(refused));
        // The text typed before the change of user was kept in the open card and is written now
        // that an account is logged in again.
        QCOMPARE(stored(), QStringLiteral("q"));
    }

    // Rights follow the session's account, not its login name: another account renamed to the session's
    // name lends it nothing, and a deleted account holds nothing.
    void rightsFollowTheSessionsAccount()
    {
        MessageRecorder messages;
        Shell s;
        // addAccount returns the new row's id and gives the account its login name as password.
        // The id keeps pointing to this account after it is renamed.
        const qint64 sara = s.db.addAccount(QStringLiteral("sara"), {Rights::sms});
        s.show();
        s.logIn(QStringLiteral("sara"), QStringLiteral("sara"));
        // A separate connection plays another workstation, which changes the accounts while Sara's
        // session goes on.
        QSqlQuery other(s.db.admin());
        QVERIFY(
            other.exec(QStringLiteral("UPDATE user SET user_name = 'sara2' WHERE id_user = %1").arg(sara)));
        // Account 2, the administrator, takes the name after Sara's account has given it up, so no
        // two accounts share it at any moment. A check by name would now find the administrator's
        // rights.
        QVERIFY(other.exec(QStringLiteral("UPDATE user SET user_name = 'sara' WHERE id_user = 2")));
        // The users window needs the settings right, which account 2 has and Sara does not;
        // opening it would mean the name had been looked up.
        QCOMPARE(windowsOpenedBy([] { services().openUsers(); }), QStringList());
        QCOMPARE(messages.texts(), QStringList{refused});
        messages.clear();
        // Sara's own right still works although her account is now called sara2 in the database.
        QCOMPARE(windowsOpenedBy([] { services().openSmsMenu(); }),
                 QStringList{QStringLiteral("vrn::TF_Sms")});
        QVERIFY(other.exec(QStringLiteral("DELETE FROM user WHERE id_user = %1").arg(sara)));
        // With the row gone there is no right to read, which must count as not having it. The
        // refusal is checked along with the list, because the list leaves out windows that were
        // visible before the call.
        QCOMPARE(windowsOpenedBy([] { services().openSmsMenu(); }), QStringList());
        QCOMPARE(messages.texts(), QStringList{refused});
    }

    void generalSettingsShowTheAttachmentsFolderReallyUsed()
    {
        MessageRecorder messages;
        Shell s;
        // No login is run here, so the session's name is put in directly.
        appState().username = QStringLiteral("1");
        TF_Setting_total w;
        w.show();
        auto* picDir = w.findChild<QLineEdit*>(QStringLiteral("pic_dir"));
        // The box shows a folder under the user's home, while the setting in effect is the Windows
        // path D:\Redaz_varnik_pic; that is compared further down.
        QCOMPARE(picDir->text(), QDir::homePath() + QStringLiteral("/Redaz_varnik_pic"));
        // Saved unchanged, the stored setting stays what it was.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        // Takes the newest row that has a value for pic_dir. With no such row the result is an
        // empty text, which is how the test sees that nothing was appended.
        const auto stored = [] {
            return TDatabase::instance()
                .scalar(QStringLiteral("SELECT pic_dir FROM setting WHERE pic_dir IS NOT NULL "
                                       "ORDER BY id_setting DESC LIMIT 1"))
                .toString();
        };
        // Nothing is appended for it: the setting in effect is the one the window loaded.
        QVERIFY(stored().isEmpty());
        // If the folder shown had been saved as it stands, this would now be the path under the
        // home directory.
        QCOMPARE(loadGeneralSettings().pic_dir, QStringLiteral("D:\\Redaz_varnik_pic"));
        TF_Setting_total again;
        again.show();
        // A text that was really changed is appended, in contrast to the unchanged one above.
        again.findChild<QLineEdit*>(QStringLiteral("pic_dir"))->setText(QStringLiteral("/srv/pictures"));
        QTest::mouseClick(again.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(stored(), QStringLiteral("/srv/pictures"));
    }

    void rightsOfTheButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("opens");
        const struct
        {
            const char* button;
            const char* right;
        } guarded[] = {{"BitBtn1", "sabt_file"}, {"BitBtn2", "jostojoo_file"}, {"BitBtn3", "sabt_file"},
                       {"BitBtn4", "hesabdari"}, {"BitBtn5", "tanzimat"},      {"BitBtn7", "sms"}};
        // Each of the six pairs of button and right gives five rows, three that open and two that
        // are refused.
        for (const auto& g : guarded) {
            // A right is held when its column is not zero, so -1, 1 and 255 count the same. Zero
            // and NULL both mean that it is not held.
            for (const QVariant& v : {QVariant(-1), QVariant(1), QVariant(255)})
                QTest::addRow("%s %s=%d", g.button, g.right, v.toInt()) << g.button << g.right << v << true;
            QTest::addRow("%s %s=0", g.button, g.right) << g.button << g.right << QVariant(0) << false;
            QTest::addRow("%s %s=null", g.button, g.right) << g.button << g.right << QVariant() << false;
        }
        // All rights are 0 here, sabt_file included, and the button still opens its window.
        QTest::newRow("reminders need no right") << "BitBtn6"
                                                 << "sabt_file" << QVariant(0) << true;
    }
    void rightsOfTheButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, right);
        QFETCH(QVariant, value);
        QFETCH(bool, opens);
        MessageRecorder messages;
        Shell s;
        // All the rights are cleared first, so the button can open on the strength of the one
        // right under test and not on another that the account happens to hold.
        TDatabase::instance().exec(QStringLiteral(
            "UPDATE user SET sabt_file = 0, jostojoo_file = 0, jostojoo_pish = 0, hesabdari = 0, "
            "tanzimat = 0, sms = 0 WHERE id_user = 2"));
        // A column name cannot be bound as a parameter, so it is put into the text, where it comes
        // from the fixed list of rows; the value is bound, which also lets NULL through.
        TDatabase::instance().exec(QStringLiteral("UPDATE user SET `%1` = ? WHERE id_user = 2").arg(right),
                                   {value});
        s.show();
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        const QStringList opened = windowsOpenedBy(
            [&] { QTest::mouseClick(s.main.findChild<QPushButton*>(button), Qt::LeftButton); });
        // What matters is whether any window opened, not which one.
        QCOMPARE(!opened.isEmpty(), opens);
        QCOMPARE(messages.texts(), opens ? QStringList() : QStringList{refused});
    }

    // The button's test holds on every other way into a window behind a right: keys, hooks, other
    // windows' buttons.
    void everyWayIntoAGuardedWindowChecksItsRight_data()
    {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("opens"); // the window that opens; none when refused
        const QString search = QStringLiteral("vrn::TF_jostojoo");
        // An empty last argument stands for a refusal, as in the rows named "without". Most ways
        // are tried both without and with the right, so a refusal cannot be explained by a way
        // that does not work at all.
        const auto row = [](const char* name, const QStringList& rights, const char* way,
                            const QString& opens) {
            QTest::newRow(name) << rights << QString::fromLatin1(way) << opens;
        };
        row("main F3 without the search right", {Rights::sms}, "main F3", {});
        row("main F3 with it", {Rights::jostojoo_file}, "main F3", search);
        row("SMS menu F3 without the search right", {Rights::sms}, "SMS menu F3", {});
        row("SMS menu F3 with it", {Rights::sms, Rights::jostojoo_file}, "SMS menu F3", search);
        row("quick search SMS without the SMS right", {Rights::jostojoo_file}, "quick search SMS", {});
        row("quick search SMS with it", {Rights::jostojoo_file, Rights::sms}, "quick search SMS",
            QStringLiteral("vrn::TF_Sms_ersal"));
        row("payamak without the SMS right", {Rights::sabt_file}, "payamak", {});
        row("users hook without the settings right", {Rights::sms}, "users hook", {});
        row("users hook with it", {Rights::tanzimat}, "users hook", QStringLiteral("vrn::TF_Users"));
        row("a file opened for editing without the data-entry right", {Rights::jostojoo_file},
            "file for editing", {});
    }
    void everyWayIntoAGuardedWindowChecksItsRight()
    {
        QFETCH(QStringList, rights);
        QFETCH(QString, way);
        QFETCH(QString, opens);
        MessageRecorder messages;
        Shell s;
        s.db.addAccount(QStringLiteral("sara"), rights);
        const qint64 person = TDatabase::instance().insert(
            QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("p")},
                                        {QStringLiteral("tell_ashkhas"), QStringLiteral("09120000000")}});
        // A complete enough record for the row that opens an owner's file; the other rows do not
        // use it.
        const qint64 file = TDatabase::instance().insert(
            QStringLiteral("malekin"), {{QStringLiteral("name_malek"), QStringLiteral("m")},
                                        {QStringLiteral("moamele_type"), QStringLiteral("فروش")},
                                        {QStringLiteral("melk_type"), QStringLiteral("آپارتمان")}});
        s.show();
        s.logIn(QStringLiteral("sara"), QStringLiteral("sara"));
        QCOMPARE(appState().username, QStringLiteral("sara"));

        // The window the way starts from, opened as the program would have it open.
        QWidget* from = &s.main;
        if (way == QLatin1String("SMS menu F3")) {
            // Opened before windowsOpenedBy takes its first picture, so the starting window is not
            // reported as one that the way opened.
            from = TF_Sms::openFresh();
        } else if (way == QLatin1String("quick search SMS")) {
            auto* search = TF_jostojoo::open();
            // The person is ticked so that the SMS button has someone to write to, and the outcome
            // depends on the right alone.
            search->grid(SearchList::Persons)->model()->setTicked(person, true);
            from = search;
        }
        const QStringList opened = windowsOpenedBy([&] {
            // Covers both F3 rows; they differ in the window the key is sent to.
            if (way.endsWith(QLatin1String("F3"))) {
                from->activateWindow();
                // A shortcut needs its window active. On a failure QVERIFY leaves the lambda
                // alone, after marking the test as failed.
                QVERIFY(QTest::qWaitForWindowActive(from));
                QTest::keyClick(from, Qt::Key_F3);
            } else if (way == QLatin1String("quick search SMS")) {
                QTest::mouseClick(from->findChild<QPushButton*>(QStringLiteral("BitBtn17")), Qt::LeftButton);
            } else if (way == QLatin1String("payamak")) {
                services().payamak(person, QStringLiteral("ashkhas"), QStringLiteral("اشخاص"));
            } else if (way == QLatin1String("users hook")) {
                services().openUsers();
            } else if (way == QLatin1String("file for editing")) {
                services().namayesh_malekin(file, false);
            }
        });
        // A refused way opens nothing and gives exactly one refusal; an allowed one opens exactly
        // the named window and says nothing.
        QCOMPARE(opened, opens.isEmpty() ? QStringList() : QStringList{opens});
        QCOMPARE(messages.texts(), opens.isEmpty() ? QStringList{refused} : QStringList());
    }

    // A window left open checks its right again when it writes: meanwhile another workstation deleted the
    // account or withdrew the right.
    void aWindowChecksItsRightAgainWhenItWrites_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("deleted");
        const struct
        {
            const char* window;
            const QString& right;
            // The table that the window's save would change; its contents are compared before and
            // after the click.
            const char* table;
        } windows[] = {
            {"person card", Rights::sabt_file, "ashkhas"}, {"owner's file", Rights::sabt_file, "malekin"},
            {"users", Rights::tanzimat, "user"},           {"SMS templates", Rights::sms, "sms_pishnevis"},
            {"SMS compose", Rights::sms, "sms"},           {"cash line edit", Rights::hesabdari, "asnad"}};
        // Six windows, each with the account deleted and with the right withdrawn, give twelve
        // rows.
        for (const auto& w : windows) {
            QTest::addRow("%s, account deleted", w.window) << w.window << w.right << w.table << true;
            QTest::addRow("%s, right withdrawn", w.window) << w.window << w.right << w.table << false;
        }
    }
    void aWindowChecksItsRightAgainWhenItWrites()
    {
        QFETCH(QString, window);
        QFETCH(QString, right);
        QFETCH(QString, table);
        QFETCH(bool, deleted);
        MessageRecorder messages;
        Shell s;
        // With no list of rights given, the account has what it needs to open these windows; the
        // right under test is taken away later.
        s.db.addAccount(QStringLiteral("sara"));
        const qint64 person = TDatabase::instance().insert(
            QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("p")},
                                        {QStringLiteral("tell_ashkhas"), QStringLiteral("09120000000")}});
        const qint64 file = TDatabase::instance().insert(
            QStringLiteral("malekin"), {{QStringLiteral("name_malek"), QStringLiteral("p")},
                                        {QStringLiteral("id_ashkhas"), person},
                                        {QStringLiteral("address_melk"), QStringLiteral("a")},
                                        {QStringLiteral("moamele_type"), QStringLiteral("فروش")},
                                        {QStringLiteral("melk_type"), QStringLiteral("آپارتمان")}});
        s.show();
        s.logIn(QStringLiteral("sara"), QStringLiteral("sara"));
        QCOMPARE(appState().username, QStringLiteral("sara"));

        // The window open with work typed in, and the button that writes it.
        QWidget* w = nullptr;
        QString button;
        // Fills a box by name, whether it is a single-line or a multi-line one. The window is
        // captured by reference because it is assigned further down, after this lambda is made.
        const auto type = [&w](const char* name, const QString& text) {
            if (auto* edit = w->findChild<QLineEdit*>(QString::fromLatin1(name)))
                edit->setText(text);
            else
                w->findChild<QPlainTextEdit*>(QString::fromLatin1(name))->setPlainText(text);
        };
        if (window == QLatin1String("person card")) {
            w = TF_Ashkhas::openStored(person, TF_Ashkhas::Mode::Edit);
            type("name_ashkhas", QStringLiteral("q"));
            button = QStringLiteral("BitBtn2");
        } else if (window == QLatin1String("owner's file")) {
            services().namayesh_malekin(file, false);
            // This window is looked up in the registry by a name without the namespace that the
            // class names in the other tests carry.
            w = WindowRegistry::current(QStringLiteral("TF_MaFoAparteman"));
            type("address_melk", QStringLiteral("b"));
            button = QStringLiteral("BitBtn7");
        } else if (window == QLatin1String("users")) {
            services().openUsers();
            w = WindowRegistry::current<TF_Users>();
            // All four boxes get the same text, so the password and its repetition agree and the
            // form has no reason of its own to object.
            for (const char* box : {"name1", "username", "pass1", "pass2"})
                type(box, QStringLiteral("reza"));
            button = QStringLiteral("BitBtn4");
        } else if (window == QLatin1String("SMS templates")) {
            w = WindowRegistry::fresh<TF_sms_pishnevis>(WindowKind::Tool);
            w->show();
            type("onvan", QStringLiteral("t"));
            type("matn", QStringLiteral("text"));
            button = QStringLiteral("BitBtn4");
        } else if (window == QLatin1String("cash line edit")) {
            // The edit window needs a stored line to start from; its amount of 1000 is then
            // changed to 1500 in the box, which gives the save something to write.
            const qint64 line = TDatabase::instance().insert(
                QStringLiteral("asnad"), {{QStringLiteral("id_hesab"), 3},
                                          {QStringLiteral("shemare_sanad"), 1},
                                          {QStringLiteral("bes"), 1000},
                                          {QStringLiteral("id_naghd"), 3},
                                          {QStringLiteral("sharh_sanad"), QStringLiteral("s")},
                                          {QStringLiteral("sharh_radif"), QStringLiteral("r")}});
            w = TF_PD_naghd_virayesh::create(*VoucherStore().line(line), {});
            w->show();
            type("mablagh_bes", QStringLiteral("1500"));
            // This window's button is found by a Persian object name, unlike the numbered names in
            // the other branches.
            button = QStringLiteral("ثبت");
        } else {
            // The remaining case is the SMS compose window, with a number and a text filled in so
            // that it is ready to send.
            w = TF_Sms_ersal::openFresh();
            type("telephone", QStringLiteral("09120000000"));
            type("matn_payamak", QStringLiteral("text"));
            button = QStringLiteral("BitBtn1");
        }
        QVERIFY(w && w->isVisible());

        QSqlQuery other(s.db.admin());
        // Done after the window is open and filled in; earlier, the opening itself would have been
        // refused and the write not reached.
        QVERIFY(other.exec(
            deleted ? QStringLiteral("DELETE FROM user WHERE user_name = 'sara'")
                    : QStringLiteral("UPDATE user SET `%1` = 0 WHERE user_name = 'sara'").arg(right)));
        // The second column of CHECKSUM TABLE is the checksum. It changes for an altered row as
        // well as for an added one, which a row count would miss.
        const auto contents = [&table] {
            QSqlQuery q = TDatabase::instance().exec(QStringLiteral("CHECKSUM TABLE `%1`").arg(table));
            return q.next() ? q.value(1) : QVariant();
        };
        // Taken after the account was changed: in the rows for the users window, the compared
        // table is user itself, and an earlier value would differ because of the test's own
        // statement.
        const QVariant before = contents();
        const int logged =
            TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM user_log")).toInt();
        messages.clear();
        // The refusal has to be the one message, which also means that the form's other checks did
        // not speak up.
        QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{refused});
        QCOMPARE(contents(), before);
        // A refused write must not leave a line in the log either, as nothing was done.
        QCOMPARE(TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM user_log")).toInt(),
                 logged);
    }

    void startUpLoadFillsDefaults()
    {
        MessageRecorder messages;
        Shell s;
        // Showing the login window runs the whole start-up load; the values can be checked right
        // after it, and no login is needed.
        s.show();
        // A reference to the global settings, so the checks read what the load has just put there.
        const GeneralSettings& g = runtimeSettings().general;
        QCOMPARE(g.pic_dir, Defaults::pic_dir);
        QCOMPARE(g.yadavari_ghabl, QStringLiteral("2"));
        QCOMPARE(g.tel_daftar, Defaults::tel_daftar);
        QCOMPARE(runtimeSettings().backup.backup_dir1, Defaults::backup_dir1);
        QCOMPARE(runtimeSettings().server, TDatabase::instance().settings());
        QCOMPARE(s.main.findChild<QLabel*>(QStringLiteral("name_daftar"))->text(), Defaults::name_daftar);
        QCOMPARE(s.login.startupOutcome(), StartupOutcome::Loaded);
    }

    void startUpLoadReadsTheLastValues()
    {
        MessageRecorder messages;
        Shell s;
        SettingsStore store;
        const QString me = QStringLiteral("1");
        // Each append stores just the keys it is given. The load takes the last value per key:
        // pic_dir is A, then B, so B counts, while tel_daftar stays 0211 although later appends do
        // not mention it.
        store.append({{QStringLiteral("pic_dir"), QStringLiteral("A")},
                      {QStringLiteral("tel_daftar"), QStringLiteral("0211")}},
                     me);
        store.append({{QStringLiteral("pic_dir"), QStringLiteral("B")}}, me);
        store.append({{QStringLiteral("name_daftar"), QStringLiteral("دفتر")},
                      {QStringLiteral("yadavari_baad"), QString()}},
                     me);
        s.show();
        const GeneralSettings& g = runtimeSettings().general;
        QCOMPARE(g.pic_dir, QStringLiteral("B"));
        QCOMPARE(g.tel_daftar, QStringLiteral("0211")); // read at start-up too
        // The last append stored an empty text for this key. It is not used as it is but replaced,
        // so the reminders span still has a number.
        QCOMPARE(g.yadavari_baad, QStringLiteral("2")); // an empty value gets the default
    }

    void serverKeysThatDoNotConnectKeepTheBuiltInConnection()
    {
        MessageRecorder messages;
        Shell s;
        // Copied before the load, to compare with the connection in use after the failed attempt.
        const ConnectionSettings good = TDatabase::instance().settings();
        // Server settings stored in the database make the start-up try a second connection. Port 1
        // on the local machine is chosen as one that does not answer.
        SettingsStore().append({{QStringLiteral("server_add"), QStringLiteral("127.0.0.1")},
                                {QStringLiteral("port"), QStringLiteral("1")}},
                               QStringLiteral("1"));
        bool serverWindow = false;
        // Stands in for the server window that the program would open at this point, and must be
        // set before show(), where the attempt is made.
        s.login.onConnectFailure = [&] { serverWindow = true; };
        s.show();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("اتصال به سرور امکان پذير نيست")});
        QVERIFY(serverWindow);
        QCOMPARE(s.login.startupOutcome(), StartupOutcome::NotConnected);
        QCOMPARE(TDatabase::instance().settings(), good);
        // Equal settings alone would not show a working connection, so a query is sent through it
        // and must be answered from the test database.
        QCOMPARE(TDatabase::instance().scalar(QStringLiteral("SELECT DATABASE()")).toString(), s.db.name());
        // A failed change of server leaves the program usable on its first connection, unlike
        // settings that cannot be read at all.
        QVERIFY(s.button("BitBtn1")->isEnabled());
    }

    void unreadableSettingsLeaveOnlyTheSettingsButton()
    {
        MessageRecorder messages;
        Shell s;
        // Without this column the settings cannot be read as a whole. It is dropped before show(),
        // which does the reading.
        TDatabase::instance().exec(QStringLiteral("ALTER TABLE setting DROP COLUMN tel_daftar"));
        s.show();
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(s.login.startupOutcome(), StartupOutcome::Failed);
        for (const char* name : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn6", "BitBtn7"})
            QVERIFY2(!s.button(name)->isEnabled(), name);
        // The settings button stays usable, because the way to repair the settings leads through
        // it; the other six are disabled.
        QVERIFY(s.button("BitBtn5")->isEnabled());
    }

    void exitAsksForABackupAndLogs_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void exitAsksForABackupAndLogs()
    {
        QFETCH(bool, backup);
        MessageRecorder messages;
        Shell s;
        s.show();
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        int backups = 0;
        // Set after the login and before the close, which calls it if the answer is Yes.
        services().runBackup = [&] { ++backups; };
        // The answer has to be given in advance, as the question is asked and answered inside
        // close().
        messages.answer(backup ? QMessageBox::Yes : QMessageBox::No);
        s.main.close();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().text,
                 QStringLiteral(
                     "فایل پشتیبان ذخیره شود؟\rدر صورت عدم تهیه فایل پشتیبان بر روی فلش مموری، مسئولیت از "
                     "بین رفتن اطلاعات بر عهده کاربر می باشد"));
        QCOMPARE(messages.shown().first().buttons, QMessageBox::Yes | QMessageBox::No);
        // No skips just the backup; the log line and the end of the program follow with either
        // answer.
        QCOMPARE(backups, backup ? 1 : 0);
        QCOMPARE(s.logCount(QStringLiteral("خروج از برنامه")), 1);
        QVERIFY(s.ended);
    }

    // A log line refused because the account is gone is no reason to upgrade the database: closing the
    // program simply closes.
    void aDeletedAccountClosesWithoutAnUpgradeRequest()
    {
        MessageRecorder messages;
        Shell s;
        addUser(QStringLiteral("sara"), QStringLiteral("pw"), QStringLiteral("سارا"), -1);
        s.show();
        s.logIn(QStringLiteral("sara"), QStringLiteral("pw"));
        // Deleted over the second connection while Sara is logged in, so the program learns of it
        // when it writes its closing log line.
        QVERIFY(QSqlQuery(s.db.admin()).exec(QStringLiteral("DELETE FROM user WHERE user_name = 'sara'")));
        messages.answer(QMessageBox::No);
        s.main.close();
        // The one message is the question about the backup; a request to upgrade would be a second
        // one.
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().startsWith(QStringLiteral("فایل پشتیبان ذخیره شود؟")));
        QVERIFY(s.ended);
    }

    void loggingWithoutTheLogTableAsksForAnUpgrade()
    {
        MessageRecorder messages;
        Shell s;
        // Dropped before the login, whose log line then fails. The login must get through
        // nevertheless, with a request to upgrade as its only message.
        TDatabase::instance().exec(QStringLiteral("DROP TABLE user_log"));
        s.show();
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("لطفا از صفحه تنظیمات کلی، پایگاه داده را بروزرسانی کنید")});
        QVERIFY(s.main.isVisible());
    }

    void calendarMarksReminderDays()
    {
        MessageRecorder messages;
        Shell s;
        TDatabase& db = TDatabase::instance();
        // Today, another day of the same month twice, a day of the next month and two texts that
        // are no dates. Together with the NULL row below, just two days of the first page are to
        // be marked.
        for (const char* date :
             {"1405/09/21", "1405/09/05", "1405/09/05", "1405/10/01", "14x5/09/07", "1405/09/3x"})
            db.insert(QStringLiteral("yadavari"),
                      {{QStringLiteral("date_yadavari"), QString::fromLatin1(date)}});
        db.insert(QStringLiteral("yadavari"), {{QStringLiteral("date_yadavari"), QVariant()}});
        s.show();
        int todays = 0;
        closeTodaysReminders(&todays);
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        // Of all the rows only today's falls into the span around the 21st; the malformed and NULL
        // dates add nothing.
        QCOMPARE(todays, 1);
        QList<QList<int>> shown;
        // Replaced after the login, so a click on the calendar is recorded by its date parts and
        // no window opens.
        services().showDayReminders = [&](int y, int m, int d) { shown.append({y, m, d}); };
        auto* calendar = s.main.findChild<QCalendarWidget*>(QStringLiteral("XCalPlannerCalendar1"));
        QCOMPARE(calendar->calendar().name(), QCalendar(QCalendar::System::Jalali).name());
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Saturday);
        QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 12));
        const QCalendar jalali(QCalendar::System::Jalali);
        const auto marked = calendar->dateTextFormat();
        // Seven rows give two marks: the 5th counts once despite its two reminders, the next month
        // is not on this page, and the unusable dates are passed over without an error.
        QCOMPARE(marked.size(), 2);
        QVERIFY(marked.contains(jalali.dateFromParts(1405, 9, 21)));
        QVERIFY(marked.contains(jalali.dateFromParts(1405, 9, 5)));

        // The signal is emitted directly in place of a mouse click, as the position of a day's
        // cell is not known here.
        emit calendar->clicked(jalali.dateFromParts(1405, 9, 5));
        calendar->setSelectedDate(jalali.dateFromParts(1405, 9, 6));
        emit calendar->clicked(jalali.dateFromParts(1405, 9, 6));
        // The 6th was clicked too but has no reminder, so it must not have called the hook.
        QCOMPARE(shown, (QList<QList<int>>{{1405, 9, 5}}));
        // Today keeps its own mark when another day is selected, on top of its reminder's mark.
        const QDate today(2026, 12, 12);
        // Two marks can lie on one day: the underline stands for today, the dark red background
        // for a reminder. The 5th has the background without the underline.
        QVERIFY(calendar->dateTextFormat(today).fontUnderline());
        QCOMPARE(calendar->dateTextFormat(today).background().color(), QColor(128, 0, 0));
        QVERIFY(!calendar->dateTextFormat(jalali.dateFromParts(1405, 9, 5)).fontUnderline());

        // Turning the page marks the month now shown. The numbers are Jalali, so this is the month
        // of 1405/10/01, the reminder left out before.
        calendar->setCurrentPage(1405, 10);
        QVERIFY(calendar->dateTextFormat().contains(jalali.dateFromParts(1405, 10, 1)));
        QVERIFY(calendar->dateTextFormat(today).fontUnderline());
        // Without a reminder today is still marked.
        db.exec(QStringLiteral("DELETE FROM yadavari WHERE date_yadavari = '1405/09/21'"));
        // Turning back from month 10 makes the calendar read the reminders again, so the deleted
        // one loses its background while today's underline stays.
        calendar->setCurrentPage(1405, 9);
        QVERIFY(calendar->dateTextFormat(today).fontUnderline());
        QVERIFY(calendar->dateTextFormat(today).background().color() != QColor(128, 0, 0));
        QVERIFY(messages.texts().isEmpty());
    }

    // Today's window after login: only with a reminder in the span, after a change of user as at
    // start-up, and a failing check never stops the login.
    void todaysRemindersAtLogin()
    {
        MessageRecorder messages;
        Shell s;
        // Two days to each side of the 21st make a span from the 19th to the 23rd. The reminder on
        // the 24th lies just outside it, the one added later on the 23rd is the last day inside.
        runtimeSettings().general.yadavari_ghabl = runtimeSettings().general.yadavari_baad =
            QStringLiteral("2");
        TDatabase& db = TDatabase::instance();
        db.insert(QStringLiteral("yadavari"),
                  {{QStringLiteral("date_yadavari"), QStringLiteral("1405/09/24")}});
        s.show();
        int rows = 0;
        closeTodaysReminders(&rows);
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        // Nothing in the span means no window, not an empty one.
        QCOMPARE(rows, -1);
        QVERIFY(s.main.isVisible());

        db.insert(QStringLiteral("yadavari"),
                  {{QStringLiteral("date_yadavari"), QStringLiteral("1405/09/23")}});
        s.login.changeUser();
        // Queued anew for each login, as a timer fires once; the call also puts -1 back, so a
        // count from the login before cannot be taken for a new one.
        closeTodaysReminders(&rows);
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(rows, 1);

        // changeUser() had marked the login as a change of user. Putting userHolder back to 0
        // makes the next one run as at start-up, and the same reminder must show.
        appState().userHolder = 0;
        s.login.show();
        closeTodaysReminders(&rows);
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(rows, 1);

        // With the table gone, the check for reminders fails. The login must still finish, with no
        // window shown.
        db.exec(QStringLiteral("DROP TABLE yadavari"));
        s.login.show();
        closeTodaysReminders(&rows);
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(rows, -1);
        QVERIFY(s.main.isVisible());
        QCOMPARE(appState().username, QStringLiteral("1"));
        // The failure may be reported more than once, but each message has to be about the
        // upgrade.
        for (const QString& text : messages.texts())
            QVERIFY2(text.contains(QStringLiteral("بروزرسانی")), qPrintable(text));
        // Deleted while the Shell and its database still exist; if there is no such window,
        // deleting null does nothing.
        delete WindowRegistry::current<TF_Yadavari_namayesh>();
    }

    // A click on a marked day shows it; a second click while the window is open shows the new day.
    void calendarDayWindow()
    {
        MessageRecorder messages;
        Shell s;
        TDatabase& db = TDatabase::instance();
        // One reminder on the 5th and two on the 6th, so the row count tells which day the window
        // shows. None lies near the 21st, so no modal window holds up the login.
        for (const char* date : {"1405/09/05", "1405/09/06", "1405/09/06"})
            db.insert(QStringLiteral("yadavari"),
                      {{QStringLiteral("date_yadavari"), QString::fromLatin1(date)}});
        s.show();
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        auto* calendar = s.main.findChild<QCalendarWidget*>(QStringLiteral("XCalPlannerCalendar1"));
        const QCalendar jalali(QCalendar::System::Jalali);
        emit calendar->clicked(jalali.dateFromParts(1405, 9, 5));
        auto* w = WindowRegistry::current<TF_Yadavari_namayesh_taghvim>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->model()->rowCount(), 1);
        emit calendar->clicked(jalali.dateFromParts(1405, 9, 6));
        // The same window is used again for the second day, not a second one opened beside it.
        QCOMPARE(WindowRegistry::current<TF_Yadavari_namayesh_taghvim>(), w);
        QCOMPARE(w->model()->rowCount(), 2);
        // The label shows month and day without the leading zeros that the stored dates have.
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("tarikh"))->text(), QStringLiteral("1405/9/6"));
        // The test deletes the window itself, while the database it reads from is still there.
        delete w;
    }

    void pendingUpgradeRunsOnce()
    {
        MessageRecorder messages;
        Shell s;
        // The presence of this file in the program's folder makes the login ask for an upgrade;
        // its text is the first message shown.
        const QString marker = ProgramPaths::programDir() + QStringLiteral("/features.upda");
        auto writeMarker = [&] {
            QFile f(marker);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("ویژگی های جدید");
        };
        writeMarker();
        int upgrades = 0;
        // Takes the place of the real upgrade and reports success, so that the handling around it
        // is tested alone.
        services().runSchemaUpgrade = [&] {
            ++upgrades;
            return true;
        };
        s.show();
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(upgrades, 1);
        QVERIFY(!QFile::exists(marker));
        // The order is checked too: what is new, the request to wait, then the request to open the
        // program again, after which the program ends.
        QCOMPARE(messages.texts(),
                 (QStringList{
                     QStringLiteral("ویژگی های جدید"),
                     QStringLiteral(
                         "پایگاه داده نرم افزار احتیاج به بروزرسانی دارد، لطفا تا پایان عملیات شکیبا باشید"),
                     QStringLiteral("لطفا برنامه را دوباره باز کنید")}));
        QVERIFY(s.ended);

        // The same marker again (as when it could not be deleted): no second upgrade.
        writeMarker();
        // Building a second Shell wires the services anew, so the counter alone would not notice
        // another run. A successful upgrade ends the program, which is why ended is checked as
        // well.
        Shell again;
        again.show();
        again.logIn(QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(upgrades, 1);
        QVERIFY(!again.ended);
        // The file lies in the program's folder, not in the temporary directory, so a file left
        // behind would set off the upgrade in later tests.
        QFile::remove(marker);
    }

    // An older office with an owner's price that is no whole number: the first start's upgrade names the
    // table, record and value to correct, and no administrator's reason follows; the upgrade stays pending.
    void olderOfficeIsToldWhichValueToCorrect()
    {
        MessageRecorder messages;
        const QString marker = ProgramPaths::programDir() + QStringLiteral("/features.upda");
        {
            // The braces close the file, so its text is on disk before the program reads it.
            QFile f(marker);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("ویژگی های دیگر");
        }
        // Removes the file even when a failed check leaves the test early. Made before the Shell,
        // it acts after the Shell is gone.
        auto removeMarker = qScopeGuard([&] { QFile::remove(marker); });
        Shell s(TestDatabase::Shape::Old);
        // A fraction followed by a word: the upgrade cannot turn it into a whole number and has to
        // quote it as it was typed.
        const QString bad = QStringLiteral("12.5 میلیون");
        TDatabase::instance().exec(QStringLiteral("UPDATE malekin SET fee_kol = ? WHERE id_malekin = 3"),
                                   {bad});
        s.show();
        s.logIn(QStringLiteral("1"), QStringLiteral("1"));

        QVERIFY(QFile::exists(marker));
        QVERIFY(!s.ended);
        // What the upgrade says once it runs (the login before it on the older tables asks for it).
        const QString runs = QStringLiteral(
            "پایگاه داده نرم افزار احتیاج به بروزرسانی دارد، لطفا تا پایان عملیات شکیبا باشید");
        // Only what follows the upgrade's opening message counts, because the login on the older
        // tables gives warnings of its own. The flag stays set once that message is seen, and
        // plain information is left out.
        QStringList warnings;
        bool running = false;
        for (const MessageRecorder::Shown& shown : messages.shown()) {
            running |= shown.text == runs;
            if (running && shown.icon != MessageIcon::Information)
                warnings << shown.text;
        }
        // Two warnings, in this order: the value to correct, then the notice that the upgrade is
        // not complete.
        QCOMPARE(warnings.size(), 2);
        QVERIFY2(warnings.first().startsWith(QStringLiteral("خطا در تغییر نوع جدول مالکین\n")),
                 qPrintable(warnings.first()));
        // The table, the record, the column and the value must all be named. The comma after the
        // number belongs to the search text, so 3 is not found inside a longer number such as 30.
        for (const QString& named :
             {QStringLiteral("malekin"), QStringLiteral("شماره 3،"), QStringLiteral("fee_kol"), bad})
            QVERIFY2(warnings.first().contains(named), qPrintable(named));
        QCOMPARE(warnings.last(), upgradeNotComplete);
        QVERIFY(!messages.texts().contains(QStringLiteral("برنامه احتیاج به دسترسی مدیر ویندوز دارد")));
    }

    // An upgrade with a step that failed is not recorded as done: the next start runs it again.
    void failedUpgradeStaysPending()
    {
        MessageRecorder messages;
        const QString marker = ProgramPaths::programDir() + QStringLiteral("/features.upda");
        {
            QFile f(marker);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("ویژگی های دیگر");
        }
        auto removeMarker = qScopeGuard([&] { QFile::remove(marker); });
        // The first run reports failure, the second success. The counter is also the index into
        // this list, so a third run would go past its end.
        const QList<bool> outcomes{false, true};
        int upgrades = 0;
        const auto upgrade = [&] { return outcomes.at(upgrades++); };
        Shell first;
        services().runSchemaUpgrade = upgrade;
        first.show();
        first.logIn(QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(upgrades, 1);
        // The file is what makes the next start try again, so a failed run must leave it in place,
        // and the program goes on running.
        QVERIFY(QFile::exists(marker));
        QVERIFY(!first.ended);
        QCOMPARE(messages.texts().last(), upgradeNotComplete);

        Shell second;
        // Has to be set again, as the second Shell's constructor has put the real upgrade back.
        services().runSchemaUpgrade = upgrade;
        second.show();
        second.logIn(QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(upgrades, 2);
        QVERIFY(second.ended);
        // After the successful run the file is gone and the program asks to be restarted, as with
        // an upgrade that works the first time.
        QVERIFY(!QFile::exists(marker));
    }
};

// Provides main() with a QApplication, which the windows need. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
