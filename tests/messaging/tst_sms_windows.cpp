// The SMS windows around the send: the compose window as opened and filled by others (payamak and the
// compose hook), the SMS settings and the SMS menu.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "SmsFixture.h"
#include "common/Clock.h"
#include "common/KeyboardLayout.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "data/SettingsStore.h"
#include "messaging/Setting_sms.h"
#include "messaging/Sms.h"
#include "messaging/SmsWiring.h"
#include "messaging/Sms_ersal.h"
#include "messaging/Sms_gozaresh.h"
#include "persons/Ashkhas.h"
#include "support/SecondWorkstation.h"
#include "support/ShellRecorder.h"

using namespace vrn;
using namespace vrn::test;

namespace {

namespace Texts {
const QString composeCaption = QStringLiteral("ارسال پیامک");
// The word the letter and part labels show before anything has been counted; it stands there in
// place of a zero.
const QString notCounted = QStringLiteral("تعداد");
const QString personsKey = QStringLiteral("اشخاص");
// Passed to the compose hook as the title of a message template. It is spelled with the Arabic
// yeh, unlike the other texts nearby, so retyping it on a Persian keyboard would change the
// string.
const QString ownersKey = QStringLiteral("ثبت مالکين");
const QString settingsLog = QStringLiteral("تغییر تنظیمات پنل پیامک");
// The two closing questions look alike but differ in the code point of the yeh. The settings
// window asks with the Arabic letter and the compose window with the Persian one, so the constants
// cannot be merged.
const QString arabicClose = QStringLiteral("آيا از بستن پنجره مطمئن هستيد؟");
const QString persianClose = QStringLiteral("آیا از بستن پنجره مطمئن هستید؟");
} // namespace Texts

// What a modal compose window showed before the test closed it.
struct Seen
{
    bool visible = false;
    bool modal = false;
    QString numbers;
    QStringList recipients;
    QString message;
    // Not owned. It is kept so that a test can check, after the blocking call has returned, which
    // window was used and what state it was left in.
    TF_Sms_ersal* window = nullptr;
};

// Closes the compose window once it runs modally, noting what it showed.
void closeWhenShown(Seen& seen)
{
    // The call that opens the window does not return until the window closes, so this must be
    // armed beforehand. The timer fires inside the event loop which that call runs. The lambda
    // holds seen by reference, so the caller's object has to live until then.
    QTimer::singleShot(0, [&seen] {
        TF_Sms_ersal* w = WindowRegistry::current<TF_Sms_ersal>();
        seen.window = w;
        // With no window registered, visible and modal stay false and the caller's checks fail,
        // without a null pointer being followed.
        seen.visible = w && w->isVisible();
        seen.modal = w && w->windowModality() == Qt::ApplicationModal;
        if (!w)
            return;
        seen.numbers = w->numbersText();
        seen.recipients = w->recipients();
        seen.message = w->messageText();
        // Closing ends the modal wait and lets the test go on, so everything to be compared is
        // read before this.
        w->close();
    });
}

// Builds the expected message by filling the office tags independently of SmsText. The three
// values must agree with the office settings in force during the tests. The text is taken by value
// because replace() changes it in place.
QString office(QString text)
{
    return text.replace(QStringLiteral("#نام دفتر#"), QStringLiteral("املاک نمونه"))
        .replace(QStringLiteral("#آدرس دفتر#"), QStringLiteral("تهران"))
        .replace(QStringLiteral("#تلفن دفتر#"), QStringLiteral("021-5555"));
}

// Reads the stored wording by its id, so the expected messages follow the template table and are
// not repeated here as literals.
QString templateText(qint64 id)
{
    return TDatabase::instance()
        .scalar(QStringLiteral("SELECT matn_sms_pishnevis FROM sms_pishnevis WHERE id_sms_pishnevis = ?"),
                {id})
        .toString();
}

} // namespace

// The tests reach the windows mostly through services() and find them again in WindowRegistry.
// Both are shared by the whole process, so init() and cleanup() run around each test and each data
// row, while the database, server and message answers come from a local SmsFixture.
class TestSmsWindows : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Replaces the real switch with one that does nothing, so a run leaves the machine's
        // keyboard alone. The tests read the layout that was asked for from lastRequested().
        KeyboardLayout::setSwitcher([](const QString&) {});
        wireSms();
    }
    // Runs after the test function has returned, and so after its local fixture is gone. Windows
    // of the four SMS classes left in the registry would otherwise be found by the next test.
    void cleanup()
    {
        for (const char* key :
             {"vrn::TF_Sms_ersal", "vrn::TF_Sms", "vrn::TF_Sms_gozaresh", "vrn::TF_Setting_sms"}) {
            // A test that did not open this window has nothing registered, and deleting a null
            // pointer does nothing. The entry is then forgotten so that the registry does not keep
            // the name.
            delete WindowRegistry::current(QString::fromLatin1(key));
            WindowRegistry::forget(QString::fromLatin1(key));
        }
        // Takes back the fixed time a test may have set, even when that test stopped early at a
        // failed check.
        Clock::setSource({});
    }

    void composeOpensEmptyWithItsControls()
    {
        SmsFixture f;
        // 20 March 2024 is the first day of the year 1403 in the Persian calendar, which is why
        // the lists below are expected to show 1403, 1 and 1. It has to be set before the window
        // opens.
        Clock::setSource([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); });
        TF_Sms_ersal* w = TF_Sms_ersal::openFresh();
        QCOMPARE(w->windowTitle(), Texts::composeCaption);
        QCOMPARE(KeyboardLayout::lastRequested(), KeyboardLayout::persian);
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Equal smallest and largest sizes mean that the user cannot resize the window.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        // Controls are looked up by object name, so renaming one in the window breaks these tests
        // at run time and not at compile time.
        auto label = [w](const char* name) {
            return w->findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        QCOMPARE((QStringList{label("tedad_tell"), label("mande_sharj"), label("tedad_horoof"),
                              label("tedad_payamak")}),
                 (QStringList{"0", "0", Texts::notCounted, Texts::notCounted}));
        QVERIFY(w->findChild<QPlainTextEdit*>(QStringLiteral("telephone"))->toPlainText().isEmpty());
        QCOMPARE(w->findChild<QListWidget*>(QStringLiteral("telephone_nahaei"))->count(), 0);
        // isHidden() is true for a child that was hidden explicitly, so this holds whether or not
        // the window itself is on screen.
        for (const char* hidden : {"barresi", "ersal"})
            QVERIFY(w->findChild<QPushButton*>(QString::fromLatin1(hidden))->isHidden());
        for (const char* off : {"day", "month", "year", "hour", "minute", "second", "dore_tekrar"})
            QVERIFY(!w->findChild<QComboBox*>(QString::fromLatin1(off))->isEnabled());
        auto list = [w](const char* name) {
            return w->findChild<QComboBox*>(QString::fromLatin1(name))->currentText();
        };
        // The date lists are disabled but already carry today's date, and the repeat unit is
        // preset to "day".
        QCOMPARE((QStringList{list("year"), list("month"), list("day"), list("dore_tekrar")}),
                 (QStringList{"1403", "1", "1", QStringLiteral("روز")}));
        for (const char* off : {"file_excel", "baze_telephone"})
            QVERIFY(!w->findChild<QPushButton*>(QString::fromLatin1(off))->isEnabled());
        QVERIFY(!w->findChild<QLineEdit*>(QStringLiteral("fasele_tekrar"))->isEnabled());

        // The numbers memo's own clear button empties the list and its count.
        w->setNumbers(QStringLiteral("09125550187\r\n09365550142"));
        QCOMPARE(label("tedad_tell"), QStringLiteral("2"));
        w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        QCOMPARE(label("tedad_tell"), QStringLiteral("0"));

        // Esc asks first; Cancel keeps the window.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The answer has to be in place before the key is sent, because the question is asked and
        // answered while keyClick() is still running.
        f.messages.answer(QMessageBox::Cancel);
        QTest::keyClick(w->findChild<QPlainTextEdit*>(QStringLiteral("matn_payamak")), Qt::Key_Escape);
        QCOMPARE(f.messages.texts(), QStringList{Texts::persianClose});
        QVERIFY(w->isVisible());
    }

    // The rows cover a person with several numbers, one whose phone field is null and an id that
    // is not stored. The first row repeats a number in Persian digits, so three written numbers
    // give two recipients.
    void payamakOpensTheComposeWindowForOnePerson_data()
    {
        QTest::addColumn<QVariant>("phones");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QStringList>("recipients");
        QTest::newRow("phones") << QVariant(QStringLiteral("09125550187 - 09365550142\r\n۰۹۱۲۵۵۵۰۱۸۷"))
                                << true
                                << QStringList{QStringLiteral("09125550187"), QStringLiteral("09365550142")};
        QTest::newRow("no phones") << QVariant() << true << QStringList{};
        QTest::newRow("no such person") << QVariant() << false << QStringList{};
    }
    void payamakOpensTheComposeWindowForOnePerson()
    {
        QFETCH(QVariant, phones);
        QFETCH(bool, stored);
        QFETCH(QStringList, recipients);
        SmsFixture f;
        // Used as it stands by the "no such person" row, which inserts nothing; the other rows
        // replace it with the id of the new record.
        qint64 id = 999;
        if (stored)
            id = TDatabase::instance().insert(QStringLiteral("ashkhas"),
                                              {{QStringLiteral("name_ashkhas"), QStringLiteral("رضا")},
                                               {QStringLiteral("tell_ashkhas"), phones}});
        Seen seen;
        closeWhenShown(seen);
        // Blocks until the timer armed above closes the window, so the checks below see what was
        // noted while it was open.
        services().payamak(id, QStringLiteral("ashkhas"), Texts::personsKey);
        QVERIFY(seen.visible);
        QVERIFY(seen.modal);
        QCOMPARE(seen.recipients, recipients);
        // The memo shows the phone field exactly as stored, with its separators and Persian
        // digits; just the recipient list is normalised. A null field gives an empty string on
        // both sides.
        QCOMPARE(seen.numbers, phones.toString());
        // The message is the same for all three rows: template 10 with its office tags filled,
        // even when the person does not exist.
        QCOMPARE(seen.message, office(templateText(10)));
        QVERIFY(f.messages.texts().isEmpty());
        // The window outlives its closing, and the modality set for this one call is undone.
        // Otherwise a later opening from the menu would block the other windows.
        QCOMPARE(seen.window->windowModality(), Qt::NonModal);
    }

    void personsWindowSmsButtonOpensItFilled()
    {
        SmsFixture f;
        const qint64 id = TDatabase::instance().insert(
            QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("رضا")},
                                        {QStringLiteral("tell_ashkhas"), QStringLiteral("09125550187")}});
        TF_Ashkhas* persons = TF_Ashkhas::openStored(id, TF_Ashkhas::Mode::Card);
        QVERIFY(persons);
        Seen seen;
        closeWhenShown(seen);
        // The click returns only after the compose window has closed, so the timer must already be
        // waiting.
        persons->findChild<QPushButton*>(QStringLiteral("BitBtn5"))->click();
        QVERIFY(seen.modal);
        QCOMPARE(seen.recipients, QStringList{QStringLiteral("09125550187")});
        QCOMPARE(seen.message, office(templateText(10)));
        // cleanup() covers the four SMS windows and not this one, so the persons window is deleted
        // and taken out of the registry here.
        delete persons;
        WindowRegistry::forget(QStringLiteral("vrn::TF_Ashkhas"));
    }

    // Opened from the menu, the window is taken over: both memos replaced, held modal until closed.
    void composeHookTakesTheOpenWindow()
    {
        SmsFixture f;
        TF_Sms_ersal* open = TF_Sms_ersal::openFresh();
        // Leaves a number and a draft in the window, so that the checks below can tell replacing
        // from appending.
        open->setNumbers(QStringLiteral("09121111111"));
        open->setMessage(QStringLiteral("پیش نویس من"));
        Seen seen;
        closeWhenShown(seen);
        // The list starts with a line break, and no empty recipient may come of it.
        services().showSmsCompose(QStringLiteral("\r\n09125550187\r\n09365550142"), Texts::ownersKey);
        // The hook must reuse the open window and not create a second one.
        QCOMPARE(seen.window, open);
        QVERIFY(seen.modal);
        QCOMPARE(seen.recipients,
                 (QStringList{QStringLiteral("09125550187"), QStringLiteral("09365550142")}));
        QCOMPARE(seen.message, office(templateText(6)));

        // A title no template holds leaves the message empty.
        Seen again;
        // The first timer has already fired, so the second blocking call needs one of its own.
        closeWhenShown(again);
        services().showSmsCompose(QStringLiteral("09125550187"), QStringLiteral("نیست"));
        QCOMPARE(again.window, open);
        // The window still held the owners' message from the call before; an unknown title clears
        // it while the new number is taken over as usual.
        QVERIFY(again.message.isEmpty());
        QCOMPARE(again.recipients, QStringList{QStringLiteral("09125550187")});
    }

    void settingsShowStoredValuesThenDefaults()
    {
        SmsFixture f;
        // Two rows hold the same key, and the later one must win: "office2" is expected below, not
        // "first".
        SettingsStore().append({{QStringLiteral("sms_user"), QStringLiteral("first")}}, QStringLiteral("1"));
        SettingsStore().append({{QStringLiteral("sms_user"), QStringLiteral("office2")},
                                {QStringLiteral("sms_line_no"), QStringLiteral("3000999")}},
                               QStringLiteral("1"));
        // Empties the values in memory, so that what the window shows has to come from the stored
        // rows or the defaults.
        runtimeSettings().sms = {};
        services().openSmsSettings();
        auto* w = WindowRegistry::current<TF_Setting_sms>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("تنظیمات پیامک"));
        QCOMPARE(KeyboardLayout::lastRequested(), KeyboardLayout::us);
        auto edit = [w](const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); };
        QCOMPARE(edit("sms_user")->text(), QStringLiteral("office2"));
        QCOMPARE(edit("sms_line_no")->text(), QStringLiteral("3000999"));
        // Neither row holds the two passwords, so the built-in values fill these fields.
        QCOMPARE(edit("sms_pass")->text(), Defaults::sms.sms_pass);
        QCOMPARE(edit("sms_webse_pass")->text(), Defaults::sms.sms_webse_pass);
        QCOMPARE(edit("sms_pass")->echoMode(), QLineEdit::Password);
        QCOMPARE(edit("sms_webse_pass")->echoMode(), QLineEdit::Password);
        QCOMPARE(runtimeSettings().sms.sms_line_no, QStringLiteral("3000999")); // shown values count at once

        // Esc asks with the Arabic yeh.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        f.messages.answer(QMessageBox::Cancel);
        QTest::keyClick(edit("sms_user"), Qt::Key_Escape);
        QCOMPARE(f.messages.texts(), QStringList{Texts::arabicClose});
        QVERIFY(w->isVisible());
    }

    // Only the keys changed in the window are appended: a key another workstation saved since the window
    // loaded stays in effect, here and in the values the program goes on with.
    void settingsSaveKeepsAnotherWorkstationsKey()
    {
        SmsFixture f;
        services().openSmsSettings();
        auto* w = WindowRegistry::current<TF_Setting_sms>();
        {
            // Saves through a separate connection while the settings window is already open with
            // the older value. The inner scope ends that connection before the window saves.
            SecondWorkstation other(f.db);
            SettingsStore(other.db())
                .append({{QStringLiteral("sms_user"), QStringLiteral("office3")}}, QStringLiteral("2"));
        }
        w->findChild<QLineEdit*>(QStringLiteral("sms_line_no"))->setText(QStringLiteral("3000777"));
        w->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        QCOMPARE(SettingsStore().value(QStringLiteral("sms_user")), QStringLiteral("office3"));
        QCOMPARE(SettingsStore().value(QStringLiteral("sms_line_no")), QStringLiteral("3000777"));
        // Saving also brings the other workstation's user name into the running program, although
        // this window was opened before that name was stored.
        QCOMPARE(runtimeSettings().sms.sms_user, QStringLiteral("office3"));
        QCOMPARE(runtimeSettings().sms.sms_line_no, QStringLiteral("3000777"));
    }

    // Saved as typed, logged, closed without a word; the next send takes the key trimmed.
    void settingsSaveAppendsARowAndTheNextSendUsesIt()
    {
        SmsFixture f;
        services().openSmsSettings();
        auto* w = WindowRegistry::current<TF_Setting_sms>();
        auto edit = [w](const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); };
        // The blanks around the key matter: the store must keep them, while the request at the end
        // of this test must not contain them.
        edit("sms_webse_pass")->setText(QStringLiteral(" newkey "));
        edit("sms_line_no")->setText(QStringLiteral("3000555"));
        // Drops what was recorded while the window opened, so the check after the click speaks for
        // saving alone.
        f.messages.clear();
        const int rowsBefore =
            TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM setting")).toInt();
        w->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        QVERIFY(f.messages.texts().isEmpty());
        QVERIFY(!w->isVisible());
        // Two fields were changed but one row is added: a save writes its changed keys together.
        QCOMPARE(TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM setting")).toInt(),
                 rowsBefore + 1);
        QCOMPARE(SettingsStore().value(QStringLiteral("sms_webse_pass")), QStringLiteral(" newkey "));
        // A key left as shown is not stored: the built-in value still counts.
        QVERIFY(!SettingsStore().value(QStringLiteral("sms_user")));
        QCOMPARE(runtimeSettings().sms.sms_user, Defaults::sms.sms_user);
        QCOMPARE(f.logLines(), QStringList{Texts::settingsLog});

        // Saving without a change appends one more row.
        services().openSmsSettings();
        WindowRegistry::current<TF_Setting_sms>()
            ->findChild<QPushButton*>(QStringLiteral("BitBtn1"))
            ->click();
        QCOMPARE(TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM setting")).toInt(),
                 rowsBefore + 2);

        TF_Sms_ersal compose;
        compose.setNumbers(QStringLiteral("09125550187"));
        compose.setMessage(QStringLiteral("x"));
        // The server's replies are prepared before the click, since the request is made while the
        // click is handled.
        f.server.script(200, SmsFixture::status("200"));
        f.balance();
        compose.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        const HttpServer::Request& r = f.server.requests().first();
        // The path holds "newkey" without its blanks and the gateway is the line number just
        // saved, so the send uses the new settings without a restart. The recipient list ends in a
        // comma even for one number. The rest of the target is left unchecked.
        QVERIFY2(r.target.startsWith("/v1/newkey/sms/send.json?gateway=3000555&to=09125550187,&text=x"),
                 r.target.constData());
    }

    void menuOpensComposeReportAndThePanel()
    {
        SmsFixture f;
        // Stands in for opening the browser: it records the addresses asked for and returns the
        // result the test chooses.
        ShellRecorder shell;
        bool changed = false;
        // The lambda refers to a local variable, so the hook is emptied again at the end of the
        // test.
        services().changeUser = [&changed] { changed = true; };

        services().openSmsMenu();
        auto* menu = WindowRegistry::current<TF_Sms>();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->windowTitle(), QStringLiteral("پیامک"));
        QCOMPARE(KeyboardLayout::lastRequested(), KeyboardLayout::persian);
        QCOMPARE(menu->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->text(),
                 QStringLiteral("شارژ پنل پیامک"));

        shell.result = false; // no browser: nothing is said, the menu stays
        menu->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
        QCOMPARE(shell.opened, QStringList{f.server.url() + QStringLiteral("/login")});
        QVERIFY(f.messages.texts().isEmpty());
        QVERIFY(menu->isVisible());

        menu->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(menu));
        QTest::keyClick(menu, Qt::Key_U, Qt::ControlModifier);
        QVERIFY(changed);

        // Puts a number into an earlier compose window, so the checks below can show that the
        // menu's button starts with an empty one. This differs from the compose hook, which takes
        // over the window already open.
        TF_Sms_ersal* old = TF_Sms_ersal::instance();
        old->setNumbers(QStringLiteral("09125550187"));
        menu->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        TF_Sms_ersal* compose = WindowRegistry::current<TF_Sms_ersal>();
        // The old pointer is just compared here and not followed, since the menu has replaced that
        // window.
        QVERIFY(compose != old); // a fresh window
        QVERIFY(compose->isVisible());
        QCOMPARE(compose->windowModality(), Qt::NonModal);
        QVERIFY(compose->numbersText().isEmpty());
        QVERIFY(!menu->isVisible());

        services().openSmsMenu();
        // Looked up again after each opening, so the test does not rely on the menu being the same
        // object as before.
        menu = WindowRegistry::current<TF_Sms>();
        menu->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
        QVERIFY(WindowRegistry::current<TF_Sms_gozaresh>()->isVisible());
        QVERIFY(!menu->isVisible());

        services().openSmsMenu();
        menu = WindowRegistry::current<TF_Sms>();
        menu->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(menu));
        QTest::keyClick(menu, Qt::Key_Escape); // closes without asking
        QVERIFY(!menu->isVisible());
        QVERIFY(f.messages.texts().isEmpty());
        services().changeUser = {};
    }
};

// Creates the application object these widgets need, unlike the text tests, which run without one.
// Waiting for a window to become active also needs a platform that can activate windows.
QTEST_MAIN(TestSmsWindows)
#include "tst_sms_windows.moc"
