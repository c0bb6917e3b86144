// The general and server settings windows: loading, saving, choosers, the upgrade button and reconnecting.
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "admin/Setting_server.h"
#include "admin/Setting_total.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/KeyboardLayout.h"
#include "common/ProgramPaths.h"
#include "common/Services.h"
#include "common/Skins.h"
#include "data/RuntimeSettings.h"
#include "data/SettingsStore.h"
#include "support/MessageRecorder.h"
#include "support/SecondWorkstation.h"
#include "support/ServerAway.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::SecondWorkstation;
using test::TestDatabase;

namespace {

// The windows' texts.
namespace GeneralText {
const QString caption = QStringLiteral("تنظیمات کلی");
const QString picDirLabel = QStringLiteral("محل ذخیره عکس، نقشه، اسکن قرارداد");
const QString nameLabel = QStringLiteral("نام دفتر");
const QString telLabel = QStringLiteral("تلفن دفتر");
const QString addressLabel = QStringLiteral("آدرس دفتر");
const QString skinLabel = QStringLiteral("پوسته فعلی");
const QString skinButton = QStringLiteral("تغییر پوسته");
const QString beforeLabel = QStringLiteral("نمایش یادآوری از");
const QString beforeUnit = QStringLiteral("روز قبل");
const QString afterLabel = QStringLiteral("نمایش یادآوری تا");
const QString afterUnit = QStringLiteral("روز بعد");
const QString saveButton = QStringLiteral("ثبت");
const QString upgradeButton = QStringLiteral("بروز رسانی جداول پایگاه داده");
const QString saveLog = QStringLiteral("تغییر تنظیمات کلی نرم افزار");
const QString saved = QStringLiteral("تنظیمات با موفقیت ثبت گردید");
const QString folderTitle = QStringLiteral("Select a directory");
// A prefix: the expected log line is this text, its trailing space included, with the chosen path
// straight after it. skinLog works the same way.
const QString folderLog = QStringLiteral("تغییر مسیر ذخیره عکسها ");
const QString skinTitle = QStringLiteral("انتخاب پوسته");
const QString skinLog = QStringLiteral("تغییر پوسته برنامه: ");
const QString closeQuestion = QStringLiteral("آیا از بستن پنجره مطمئن هستید؟");
} // namespace GeneralText
namespace ServerText {
const QString caption = QStringLiteral("تنظیمات سرور");
const QString serverLabel = QStringLiteral("سرور");
const QString portLabel = QStringLiteral("پورت");
const QString userLabel = QStringLiteral("نام کاربری");
const QString passwordLabel = QStringLiteral("رمز عبور");
const QString databaseLabel = QStringLiteral("نام دیتابیس");
const QString connectButton = QStringLiteral("اتصال");
// Spelled with the Arabic yeh (U+064A) where GeneralText::closeQuestion has the Persian one
// (U+06CC). The two questions look alike but do not compare equal, so neither constant can replace
// the other.
const QString closeQuestion = QStringLiteral("آيا از بستن پنجره مطمئن هستيد؟");
const QString checkInput = QStringLiteral("مقادیر ورودی را بررسی نمایید");
// One message written as two adjacent literals; the compiler joins them, and the space before the
// break is part of the text.
const QString confirmSave = QStringLiteral("آیا از ذخیره این تنظیمات مطمئن هستید؟ اشتباه در ورود پارامتر ها "
                                           "منجر به قطع ارتباط شما با پایگاه داده می گردد!");
const QString cannotConnect = QStringLiteral("اتصال به سرور امکان پذیر نیست");
const QString connected = QStringLiteral("اتصال با دیتابیس برقرار شد");
const QString connectLog = QStringLiteral("اتصال به سرور ");
// Follows the connected message when the database reached has no user_log table; see
// serverConnectsStoresAndLogs.
const QString upgradeRequest = QStringLiteral("لطفا از صفحه تنظیمات کلی، پایگاه داده را بروزرسانی کنید");
} // namespace ServerText

// Answers the file and folder dialogs and remembers how they were asked.
class FakeDialogs : public DialogHandler
{
public:
    // The handler is global, so a test creates this object before its first click on a chooser.
    // The destructor sets null instead of putting an earlier handler back, so two of these must
    // not be alive at once.
    FakeDialogs() { Dialogs::setHandler(this); }
    ~FakeDialogs() override { Dialogs::setHandler(nullptr); }

    // Empty stands for a cancelled dialog, which is also the state a new object starts in.
    QString answer;
    // What the latest dialog was asked with; the next one overwrites it.
    QString caption, dir, filter;
    int asked = 0;

    QString openFileName(QWidget*, const QString& c, const QString& d, const QString& f) override
    {
        remember(c, d, f);
        return answer;
    }
    QStringList openFileNames(QWidget*, const QString& c, const QString& d, const QString& f) override
    {
        remember(c, d, f);
        // A cancelled choice has to be an empty list. A list holding one empty string would count
        // as one chosen file.
        return answer.isEmpty() ? QStringList() : QStringList{answer};
    }
    QString saveFileName(QWidget*, const QString& c, const QString& d, const QString& f) override
    {
        remember(c, d, f);
        return answer;
    }
    QString existingDirectory(QWidget*, const QString& c, const QString& d) override
    {
        // A folder dialog has no filter, so the one kept from an earlier file dialog is blanked.
        remember(c, d, {});
        return answer;
    }

private:
    void remember(const QString& c, const QString& d, const QString& f)
    {
        caption = c;
        dir = d;
        filter = f;
        ++asked;
    }
};

// The connection the program itself works on. Checks made through it therefore also tell whether a
// window left the connection in order.
TDatabase& db()
{
    return TDatabase::instance();
}

// toInt() gives 0 for a value that is no number, so an expected 0 says less than any other count.
int count(const QString& sql)
{
    return db().scalar(sql).toInt();
}

// Both windows append to this one table, so the count covers general and server saves alike.
int settingRows()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM setting"));
}

// Ordered by id because the tests compare the whole list, and so the sequence of the entries too.
QStringList logLines()
{
    QSqlQuery q = db().exec(QStringLiteral("SELECT info FROM user_log ORDER BY id_user_log"));
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    return lines;
}

// Asks the server itself and not the settings kept on this side, so it shows where the connection
// really stands after a window tried to change it.
QString currentDatabase()
{
    return db().scalar(QStringLiteral("SELECT DATABASE()")).toString();
}

// Does not return null: a missing name ends the whole test program through qFatal. QVERIFY is no
// choice here, since it returns without a value and would not compile in a function that has to
// return one.
QLineEdit* edit(QWidget& w, const char* name)
{
    auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(name));
    if (!e)
        qFatal("no edit %s", name);
    return e;
}

// Looks for the common base class, so it finds push buttons such as BitBtn1 as well as the tool
// button SpeedButton1.
QAbstractButton* button(QWidget& w, const char* name)
{
    auto* b = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (!b)
        qFatal("no button %s", name);
    return b;
}

// Types text key by key; QTest::keyClicks knows only ASCII.
void type(QWidget* w, const QString& text)
{
    // Goes through UTF-16 units, which is enough for Persian letters and digits as each is a
    // single unit. The line edit takes its input from the event's text, so the key code may stay
    // unknown. sendEvent delivers at once, and the field is up to date when the loop ends.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Needed before keys such as F5 and Esc are sent to a window, since shortcuts depend on the active
// window; click() does without it. A failing QVERIFY marks the test as failed but returns from
// this helper alone, so the caller still runs on.
void showActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Each name is both a column of the setting table and the object name of a line edit. The order
// matters: texts() and lastRow() answer in it, and the expected lists are written in it.
const QStringList generalKeys = {QStringLiteral("pic_dir"),      QStringLiteral("name_daftar"),
                                 QStringLiteral("tel_daftar"),   QStringLiteral("address_daftar"),
                                 QStringLiteral("skin_add"),     QStringLiteral("yadavari_ghabl"),
                                 QStringLiteral("yadavari_baad")};
// Names and order serve as for generalKeys; here the order is also the tab order expected after
// the connect button.
const QStringList serverKeys = {QStringLiteral("server_add"), QStringLiteral("port"),
                                QStringLiteral("mysql_user"), QStringLiteral("mysql_pass"),
                                QStringLiteral("db_name")};

// The values of the last setting row for the keys; null values stay null.
QVariantList lastRow(const QStringList& keys)
{
    // Backticks make MySQL read every key as a column name, whatever word it is.
    QStringList columns;
    for (const QString& k : keys)
        columns << QLatin1Char('`') + k + QLatin1Char('`');
    // The newest row by id, which is what the latest save wrote. It is not the settings in effect:
    // a key left null here takes its value from an earlier row.
    QSqlQuery q = db().exec(QStringLiteral("SELECT %1 FROM setting ORDER BY id_Setting DESC LIMIT 1")
                                .arg(columns.join(QLatin1Char(','))));
    // Stays empty when the table has no row, so a comparison with expected values fails on the
    // size. A null becomes an invalid QVariant, which keeps it apart from a stored empty text.
    QVariantList values;
    if (q.next())
        for (int i = 0; i < keys.size(); ++i)
            values << (q.isNull(i) ? QVariant() : q.value(i));
    return values;
}

// The names must belong to line edits of the window, because the result of findChild is used
// unchecked.
QStringList texts(const QWidget& w, const QStringList& names)
{
    QStringList t;
    for (const QString& n : names)
        t << w.findChild<QLineEdit*>(n)->text();
    return t;
}

} // namespace

// QtTest runs every private slot as a test, once per row where a slot of the same name ending in
// _data exists, with init() before and cleanup() after each run. Tests declare their TestDatabase
// before the windows: locals are destroyed in reverse order, so a window is gone before the
// database it reads.
class TestSettingsWindows : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fixed moment makes stored dates and times exact: the general window's row has
        // 1398/07/05 and 09:03:07.
        Clock::setSource([] { return QDateTime(QDate(2019, 9, 27), QTime(9, 3, 7)); }); // 1398/07/05
        // The account name that saved rows must carry in user_name.
        appState().username = QStringLiteral("1");
        // The run-time settings outlive a test, so the office name saved by one would otherwise
        // show up in the next.
        runtimeSettings() = RuntimeSettings();
        // Keeps the tests from switching the real keyboard; the requested layout can still be read
        // from KeyboardLayout::lastRequested().
        KeyboardLayout::setSwitcher([](const QString&) {});
    }
    // Runs after a failed test as well, which statements at the end of a test do not. The upgrade
    // hook in particular must go, since the one set in oldSettingsTableStillOpensTheWindow holds a
    // reference to a local variable.
    void cleanup()
    {
        Clock::setSource({});
        KeyboardLayout::setSwitcher({});
        services().runSchemaUpgrade = {};
    }

    // ---- general settings ----

    void generalShowsLastValuesOverDefaults_data()
    {
        // One Row per save, oldest first; a key missing from a Row is left null in the table.
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QStringList>("expected"); // the seven fields in generalKeys order
        const QString pic = QStringLiteral("pic_dir"), name = QStringLiteral("name_daftar"),
                      tel = QStringLiteral("tel_daftar"), skin = QStringLiteral("skin_add"),
                      before = QStringLiteral("yadavari_ghabl");
        QTest::newRow("empty table: defaults, no skin")
            << QList<Row>{}
            << QStringList{
                   Defaults::pic_dir, Defaults::name_daftar, Defaults::tel_daftar, Defaults::address_daftar,
                   QString(),         Defaults::yadavari,    Defaults::yadavari};
        // Every key is looked up on its own. The picture folder goes from A to B, the phone comes
        // from the second row, the skin from the first, the name and the days before from the
        // third. The address and the days after are in no row and take their defaults.
        QTest::newRow("last non-null wins")
            << QList<Row>{{{pic, QStringLiteral("A")}, {skin, QStringLiteral("/s/a.qss")}},
                          {{pic, QStringLiteral("B")}, {tel, QStringLiteral("021-5555")}},
                          {{name, QStringLiteral("دفتر نمونه")}, {before, QStringLiteral("7")}}}
            << QStringList{QStringLiteral("B"),      QStringLiteral("دفتر نمونه"), QStringLiteral("021-5555"),
                           Defaults::address_daftar, QStringLiteral("/s/a.qss"),   QStringLiteral("7"),
                           Defaults::yadavari};
        // An empty text is not null, so it hides the older A and 021-5555 instead of letting them
        // through. Only then is it replaced by the default; the skin has none and stays empty.
        QTest::newRow("a later empty text wins, then takes the default")
            << QList<Row>{{{pic, QStringLiteral("A")}, {tel, QStringLiteral("021-5555")}},
                          {{pic, QString()}, {tel, QString()}, {skin, QString()}}}
            << QStringList{
                   Defaults::pic_dir, Defaults::name_daftar, Defaults::tel_daftar, Defaults::address_daftar,
                   QString(),         Defaults::yadavari,    Defaults::yadavari};
    }
    void generalShowsLastValuesOverDefaults()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(QStringList, expected);
        TestDatabase t;
        // The rows go in before the window exists, so it finds them when it loads.
        for (const Row& r : rows)
            SettingsStore().append(r, QStringLiteral("1"));
        MessageRecorder messages;
        TF_Setting_total w;
        w.show();
        QCOMPARE(texts(w, generalKeys), expected);
        // Falling back to defaults is normal and must not raise a message.
        QVERIFY(messages.texts().isEmpty());
        // The opened window is the run-time store from now on.
        const GeneralSettings& g = runtimeSettings().general;
        QCOMPARE((QStringList{g.pic_dir, g.name_daftar, g.tel_daftar, g.address_daftar, g.skin_add,
                              g.yadavari_ghabl, g.yadavari_baad}),
                 expected);
        QCOMPARE(w.windowTitle(), GeneralText::caption);
        QCOMPARE(w.layoutDirection(), Qt::RightToLeft);
        // The two paths are not typed by hand; the folder and skin buttons fill them.
        QVERIFY(!edit(w, "pic_dir")->isEnabled());
        QVERIFY(!edit(w, "skin_add")->isEnabled());
        QCOMPARE(button(w, "BitBtn1")->text(), GeneralText::saveButton);
        QCOMPARE(button(w, "BitBtn4")->text(), GeneralText::skinButton);
        QCOMPARE(button(w, "BitBtn5")->text(), GeneralText::upgradeButton);
        QVERIFY(w.findChild<QToolButton*>(QStringLiteral("SpeedButton1")));
        QStringList labels;
        for (const QLabel* l : w.findChildren<QLabel*>())
            labels << l->text();
        for (const QString& label :
             {GeneralText::picDirLabel, GeneralText::nameLabel, GeneralText::telLabel,
              GeneralText::addressLabel, GeneralText::skinLabel, GeneralText::beforeLabel,
              GeneralText::beforeUnit, GeneralText::afterLabel, GeneralText::afterUnit})
            QVERIFY2(labels.contains(label), qPrintable(label));
    }

    void savingAlwaysAddsARowAndTellsTheMainWindow()
    {
        TestDatabase t;
        MessageRecorder messages;
        // Set up ahead of the windows, because a spy records just the signals sent after its
        // creation. It counts over both rounds.
        QSignalSpy officeName(&SettingsNotices::instance(), &SettingsNotices::officeNameChanged);

        // A save without a change adds its row too: the success message is never a false one.
        for (int round = 1; round <= 2; ++round) {
            TF_Setting_total w;
            showActive(w);
            const QStringList shown = texts(w, generalKeys);
            // Whatever was said while opening is dropped, so the check below sees the messages of
            // the save alone.
            messages.clear();
            // The button and F5 have to do the same, so each round saves in one of the two ways.
            if (round == 1)
                button(w, "BitBtn1")->click();
            else
                QTest::keyClick(&w, Qt::Key_F5);
            QCOMPARE(settingRows(), round);
            // Nothing was changed: the row holds no key, and what counts is what was shown.
            QCOMPARE(lastRow(generalKeys), QVariantList(generalKeys.size()));
            const GeneralSettings g = loadGeneralSettings();
            QCOMPARE((QStringList{g.pic_dir, g.name_daftar, g.tel_daftar, g.address_daftar, g.skin_add,
                                  g.yadavari_ghabl, g.yadavari_baad}),
                     shown);
            QCOMPARE(messages.texts(), QStringList{GeneralText::saved});
            QVERIFY(!w.isVisible());
        }
        // The general window stores its date in the Persian calendar; the server window uses
        // another format. The null server_add shows that this save leaves the connection keys
        // alone.
        QCOMPARE(lastRow({QStringLiteral("setting_date"), QStringLiteral("setting_time"),
                          QStringLiteral("user_name"), QStringLiteral("server_add")}),
                 (QVariantList{QStringLiteral("1398/07/05"), QStringLiteral("09:03:07"), QStringLiteral("1"),
                               QVariant()}));
        QCOMPARE(logLines(), (QStringList{GeneralText::saveLog, GeneralText::saveLog}));
        QCOMPARE(officeName.size(), 2);
        // The notice goes out with each save, even though the name did not change; its argument is
        // the name in effect, here the default.
        QCOMPARE(officeName.at(1).at(0).toString(), Defaults::name_daftar);

        // Changed values reach the table and the run-time settings.
        TF_Setting_total w;
        w.show();
        edit(w, "name_daftar")->setText(QStringLiteral("املاک نمونه"));
        edit(w, "address_daftar")->setText(QStringLiteral("تهران، خیابان آزادی"));
        button(w, "BitBtn1")->click();
        QCOMPARE(lastRow({QStringLiteral("name_daftar"), QStringLiteral("address_daftar")}),
                 (QVariantList{QStringLiteral("املاک نمونه"), QStringLiteral("تهران، خیابان آزادی")}));
        QCOMPARE(runtimeSettings().general.name_daftar, QStringLiteral("املاک نمونه"));
        // last() because the two saves above have already left their notices in the spy.
        QCOMPARE(officeName.last().at(0).toString(), QStringLiteral("املاک نمونه"));
    }

    // Only the keys changed in the window are appended: an office name another workstation saved since
    // the window loaded stays in effect, here and in what the program goes on with.
    void aSaveKeepsAnotherWorkstationsKey()
    {
        TestDatabase t;
        MessageRecorder messages;
        SettingsStore().append({{QStringLiteral("name_daftar"), QStringLiteral("دفتر قدیم")}},
                               QStringLiteral("1"));
        TF_Setting_total w;
        w.show();
        {
            // A connection of its own, alive for this one append. It writes after the window has
            // loaded, so the window does not know the new name.
            SecondWorkstation other(t);
            SettingsStore(other.db())
                .append({{QStringLiteral("name_daftar"), QStringLiteral("دفتر نو")}}, QStringLiteral("2"));
        }
        // The one field changed here, so the save appends a third row with just the value 9.
        // Looking back for the name then finds the second row, not the first one that the window
        // had loaded.
        edit(w, "yadavari_ghabl")->setText(QStringLiteral("9"));
        button(w, "BitBtn1")->click();
        QCOMPARE(messages.texts(), QStringList{GeneralText::saved});
        QCOMPARE(loadGeneralSettings().name_daftar, QStringLiteral("دفتر نو"));
        QCOMPARE(loadGeneralSettings().yadavari_ghabl, QStringLiteral("9"));
        // Holds only if the run-time settings are read from the table again after the save. Taking
        // them over from what the window loaded would bring the old name back.
        QCOMPARE(runtimeSettings().general.name_daftar, QStringLiteral("دفتر نو"));
    }

    void fullBoxesAreStoredWhole()
    {
        TestDatabase t;
        MessageRecorder messages;
        TF_Setting_total w;
        w.show();
        // Persian letters take two bytes each; every box is filled to its bound.
        QVariantList typed;
        for (const QString& key : generalKeys) {
            // The temporary made by toLatin1() lives until the end of this statement, long enough
            // for edit() to use the pointer.
            QLineEdit* e = edit(w, key.toLatin1().constData());
            // The reminder fields accept digits only, so they are filled with sevens. The others
            // get the letter beh (U+0628), two bytes in UTF-8, which uncovers a limit counted in
            // bytes where characters are meant.
            const bool digits = key.startsWith(QStringLiteral("yadavari_"));
            e->setText(QString(e->maxLength(), digits ? QLatin1Char('7') : QChar(0x0628)));
            // Read back from the field, so the comparison is with what the window really held.
            typed << e->text();
        }
        button(w, "BitBtn1")->click();
        QCOMPARE(messages.texts(), QStringList{GeneralText::saved});
        QCOMPARE(lastRow(generalKeys), typed);
    }

    void emptyPhoneIsStoredAsEmptyTextAndShownAsTheBuiltInOne()
    {
        TestDatabase t;
        // The older number makes the difference visible: if the cleared field were stored as null,
        // 021-5555 would come back at the next load.
        SettingsStore().append({{QStringLiteral("tel_daftar"), QStringLiteral("021-5555")}},
                               QStringLiteral("1"));
        MessageRecorder messages;
        {
            TF_Setting_total w;
            w.show();
            QCOMPARE(edit(w, "tel_daftar")->text(), QStringLiteral("021-5555"));
            edit(w, "tel_daftar")->clear();
            button(w, "BitBtn1")->click();
        }
        const QVariant tel = lastRow({QStringLiteral("tel_daftar")}).value(0);
        // Checked apart from the text, because toString() gives an empty string for null too.
        QVERIFY(!tel.isNull());
        QCOMPARE(tel.toString(), QString());
        // The table keeps the empty text as entered; the default takes its place when the settings
        // are read.
        QCOMPARE(runtimeSettings().general.tel_daftar, Defaults::tel_daftar);
        TF_Setting_total again;
        again.show();
        QCOMPARE(edit(again, "tel_daftar")->text(), Defaults::tel_daftar);
    }

    void saveStopsWhenTheLogCannotBeWritten()
    {
        TestDatabase t;
        // Without its table the log entry of the save must fail.
        db().exec(QStringLiteral("DROP TABLE user_log"));
        MessageRecorder messages;
        QSignalSpy officeName(&SettingsNotices::instance(), &SettingsNotices::officeNameChanged);
        TF_Setting_total w;
        w.show();
        edit(w, "name_daftar")->setText(QStringLiteral("x"));
        button(w, "BitBtn1")->click();
        // No log entry, no setting row: the change must not be stored without its trace.
        // serverConnectsStoresAndLogs expects the opposite of the server window.
        QCOMPARE(settingRows(), 0);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QVERIFY(messages.texts().first().contains(QStringLiteral("user_log")));
        // Staying open keeps what the user typed, and neither the notice nor the run-time settings
        // may tell of a save that did not happen.
        QVERIFY(w.isVisible());
        QCOMPARE(officeName.size(), 0);
        QCOMPARE(runtimeSettings().general.name_daftar, Defaults::name_daftar);
    }

    void folderChoice()
    {
        TestDatabase t;
        MessageRecorder messages;
        // Has to be in place before the click, or a real dialog would open and wait for a person.
        FakeDialogs dialogs;
        TF_Setting_total w;
        w.show();

        button(w, "SpeedButton1")->click(); // cancelled
        QCOMPARE(dialogs.caption, GeneralText::folderTitle);
        QCOMPARE(edit(w, "pic_dir")->text(), Defaults::pic_dir);
        QVERIFY(logLines().isEmpty());

        dialogs.answer = QStringLiteral("/srv/office/pictures");
        button(w, "SpeedButton1")->click();
        QCOMPARE(edit(w, "pic_dir")->text(), dialogs.answer);
        // The choice is logged at once, before any save, while the cancelled one above left no
        // line.
        QCOMPARE(logLines(), QStringList{GeneralText::folderLog + dialogs.answer});
        QCOMPARE(settingRows(), 0); // stored only by a save
        QVERIFY(messages.texts().isEmpty());
    }

    void skinChoiceAppliesAndLogs()
    {
        TestDatabase t;
        MessageRecorder messages;
        FakeDialogs dialogs;
        QTemporaryDir dir;
        const QString blue = dir.filePath(QStringLiteral("blue.qss")),
                      grey = dir.filePath(QStringLiteral("grey.qss"));
        for (const auto& [path, sheet] : {std::pair{blue, "QWidget { color: #102040; }"},
                                          std::pair{grey, "QWidget { color: #404040; }"}}) {
            // The file is closed at the end of each pass, which writes it out before the window
            // reads the sheet.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(sheet);
        }
        TF_Setting_total w;
        w.show();

        button(w, "BitBtn4")->click(); // cancelled
        QCOMPARE(dialogs.caption, GeneralText::skinTitle);
        QCOMPARE(dialogs.dir, ProgramPaths::skinsDir());
        QVERIFY(dialogs.filter.contains(QStringLiteral("*.qss")));
        // A cancelled choice leaves the field as it was, here empty since no skin is stored.
        QCOMPARE(edit(w, "skin_add")->text(), QString());

        dialogs.answer = blue;
        button(w, "BitBtn4")->click();
        QCOMPARE(edit(w, "skin_add")->text(), blue);
        // Choosing applies the skin to the whole application right away, without a save.
        QCOMPARE(Skins::current(), blue);
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QWidget { color: #102040; }"));
        QCOMPARE(logLines(), QStringList{GeneralText::skinLog + blue});

        // A log failure is swallowed: the path is shown, the skin stays as it was, no message.
        db().exec(QStringLiteral("DROP TABLE user_log"));
        dialogs.answer = grey;
        button(w, "BitBtn4")->click();
        QCOMPARE(edit(w, "skin_add")->text(), grey);
        // Field and skin differ here: the failed log entry comes before the new sheet would be
        // applied, so grey is shown while blue stays in use.
        QCOMPARE(Skins::current(), blue);
        QVERIFY(messages.texts().isEmpty());
        // The style sheet belongs to the application and not to the window, so it would stay on
        // for the tests that follow.
        qApp->setStyleSheet(QString());
    }

    void shippedSkinsParse()
    {
        TestDatabase t;
        MessageRecorder messages;
        const QDir skins(QStringLiteral(VRN_TEST_FIXTURES "/../../../resources/skins"));
        // Gives bare file names, hence the filePath() call below.
        const QStringList files = skins.entryList({QStringLiteral("*.qss")});
        // A wrong folder would give an empty list, and the loop would then pass without testing
        // anything.
        QVERIFY(files.size() >= 2);
        // Qt reports a style sheet it cannot parse as a mere warning, so the warning has to be
        // turned into a failure. This comes before the first skin is applied, or its warning would
        // slip through.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("parse")));
        for (const QString& file : files) {
            QVERIFY(Skins::apply(skins.filePath(file)));
            TF_Setting_total w;
            w.show();
            // Drawing a real window makes Qt use the sheet on its widgets.
            QVERIFY(!w.grab().isNull());
        }
        qApp->setStyleSheet(QString());
    }

    void reminderFieldsTakeDigitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ascii") << QStringLiteral("12") << QStringLiteral("12");
        // Digits of other scripts are turned into ASCII ones, so ۱۲ is shown as 12. The next row
        // mixes both kinds in one input.
        QTest::newRow("persian digits") << QStringLiteral("۱۲") << QStringLiteral("12");
        QTest::newRow("arabic-indic digits") << QStringLiteral("٣4") << QStringLiteral("34");
        QTest::newRow("letters and signs dropped") << QStringLiteral("1a-2 .") << QStringLiteral("12");
        // Eight digits typed, the first six kept; what comes after the bound is dropped.
        QTest::newRow("column length") << QStringLiteral("12345678") << QStringLiteral("123456");
    }
    void reminderFieldsTakeDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TestDatabase t;
        TF_Setting_total w;
        w.show();
        for (const char* name : {"yadavari_ghabl", "yadavari_baad"}) {
            QLineEdit* e = edit(w, name);
            // The field opens with its default, which would mix with the typed digits and use up
            // part of the six places.
            e->clear();
            type(e, typed);
            QCOMPARE(e->text(), shown);
        }
    }

    void oldSettingsTableStillOpensTheWindow()
    {
        TestDatabase t;
        // Imitates a table from before this column existed. The schema is forgotten after it, so
        // that what was known of the table does not hide the missing column.
        db().exec(QStringLiteral("ALTER TABLE setting DROP COLUMN tel_daftar"));
        db().forgetSchema();
        MessageRecorder messages;
        bool upgraded = false;
        // Stands in for the real upgrade and does just the one step this table needs. Returning
        // true reports success.
        services().runSchemaUpgrade = [&] {
            db().exec(QStringLiteral("ALTER TABLE setting ADD COLUMN tel_daftar VARCHAR(100) NULL"));
            db().forgetSchema();
            upgraded = true;
            return true;
        };
        TF_Setting_total w;
        w.show();
        QVERIFY(w.isVisible());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QVERIFY(messages.texts().first().contains(QStringLiteral("tel_daftar")));
        QCOMPARE(edit(w, "name_daftar")->text(), QString()); // no defaults after a failed read
        // The button has to work in exactly this state, as it is the way out of it.
        QVERIFY(button(w, "BitBtn5")->isEnabled());

        button(w, "BitBtn5")->click();
        QVERIFY(upgraded);
        // The upgraded table is read, so a save no longer stores blanks.
        QCOMPARE(edit(w, "name_daftar")->text(), Defaults::name_daftar);
        // Still the one message from opening: reading the upgraded table adds no second error.
        QCOMPARE(messages.shown().size(), 1);
    }

    // ---- server settings ----

    void serverShowsStoredKeysOverTheBuiltInConnection()
    {
        TestDatabase t;
        MessageRecorder messages;
        // Read from the same file as the program's own defaults, so the test does not depend on
        // what stands in it.
        const ConnectionSettings builtIn =
            ConnectionSettings::fromFile(ConnectionSettings::defaultFilePath());
        {
            TF_Setting_server w;
            w.show();
            // With no stored row the fields show the built-in connection, except for the password,
            // which is left empty instead of being shown.
            QCOMPARE(texts(w, serverKeys),
                     (QStringList{builtIn.server, builtIn.port, builtIn.user, QString(), builtIn.database}));
            QCOMPARE(KeyboardLayout::lastRequested(), KeyboardLayout::us);
            QCOMPARE(w.windowTitle(), ServerText::caption);
            QCOMPARE(edit(w, "mysql_pass")->echoMode(), QLineEdit::Password);
            QCOMPARE(edit(w, "port")->maxLength(), 8);
            QCOMPARE(edit(w, "db_name")->maxLength(), 45);
            // The connect button leads the tab order.
            QStringList chain;
            // The focus chain is a ring through all widgets of the window, labels included, so
            // those that Tab does not reach are skipped. The walk ends at six names: the button
            // and the five fields.
            for (QWidget* next = button(w, "BitBtn1"); chain.size() < 6; next = next->nextInFocusChain())
                if (next->focusPolicy() & Qt::TabFocus)
                    chain << next->objectName();
            QCOMPARE(chain, (QStringList{QStringLiteral("BitBtn1")} + serverKeys));
            QCOMPARE(button(w, "BitBtn1")->text(), ServerText::connectButton);
            QStringList labels;
            for (const QLabel* l : w.findChildren<QLabel*>())
                labels << l->text();
            // Compared as a whole list, so a missing, additional or reordered label fails;
            // findChildren gives the labels in the order they were added.
            QCOMPARE(labels,
                     (QStringList{ServerText::serverLabel, ServerText::portLabel, ServerText::userLabel,
                                  ServerText::passwordLabel, ServerText::databaseLabel}));
        }
        // Just two of the five keys are stored. The port, user and database must still come from
        // the built-in connection, which shows that each key falls back on its own.
        SettingsStore().append({{QStringLiteral("server_add"), QStringLiteral("10.0.0.5")},
                                {QStringLiteral("mysql_pass"), QStringLiteral("secret")}},
                               QStringLiteral("1"));
        TF_Setting_server w;
        w.show();
        QCOMPARE(texts(w, serverKeys), (QStringList{QStringLiteral("10.0.0.5"), builtIn.port, builtIn.user,
                                                    QStringLiteral("secret"), builtIn.database}));
        QVERIFY(messages.texts().isEmpty());
    }

    void serverRefusesEmptyRequiredValues_data()
    {
        QTest::addColumn<QString>("field");
        // The password is not in the list because it may be empty;
        // serverEmptyPasswordIsTheBuiltInOne covers that case.
        for (const char* f : {"server_add", "port", "mysql_user", "db_name"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void serverRefusesEmptyRequiredValues()
    {
        QFETCH(QString, field);
        TestDatabase t;
        MessageRecorder messages;
        TF_Setting_server w;
        w.show();
        // Starts from settings that work, so the field cleared next is the single reason for the
        // refusal.
        w.setFields(t.settings());
        w.findChild<QLineEdit*>(field)->clear();
        button(w, "BitBtn1")->click();
        // The confirmation is not among the messages: the values are checked before the user is
        // asked.
        QCOMPARE(messages.texts(), QStringList{ServerText::checkInput});
        QCOMPARE(settingRows(), 0);
        QCOMPARE(currentDatabase(), t.name());
        QVERIFY(w.isVisible());
    }

    void serverCancelledOrUnreachableStoresNothing_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("cancelled") << true << QString() << QStringList{ServerText::confirmSave};
        // Port 1 stands for a server that cannot be reached. The empty port of the row above means
        // the good one is kept.
        QTest::newRow("unreachable") << false << QStringLiteral("1")
                                     << QStringList{ServerText::confirmSave, ServerText::cannotConnect};
    }
    void serverCancelledOrUnreachableStoresNothing()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, port);
        QFETCH(QStringList, said);
        TestDatabase t;
        MessageRecorder messages;
        // Set before the click, because the question is answered while the click is being handled.
        // Without it the recorder lets the question through.
        if (cancel)
            messages.answer(QMessageBox::Cancel);
        TF_Setting_server w;
        w.show();
        w.setFields(t.settings());
        if (!port.isEmpty())
            edit(w, "port")->setText(port);
        button(w, "BitBtn1")->click();
        QCOMPARE(messages.texts(), said);
        QCOMPARE(messages.shown().first().buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(settingRows(), 0);
        // After a failed attempt the program must be back on the connection it had, with settings
        // and database unchanged.
        QCOMPARE(db().settings(), t.settings());
        QCOMPARE(currentDatabase(), t.name());
        QVERIFY(w.isVisible());
        QVERIFY(logLines().isEmpty());
    }

    // The connection is tried with the program's own bound on the network: a server that takes the
    // connection and never answers is given up within it, and nothing is stored.
    void serverThatDoesNotAnswerIsGivenUp()
    {
        TestDatabase t;
        test::ServerAway::shortenTheWait();
        // Sits between the window and the test server. Once stalled it still takes connections but
        // passes no answer on, which is a different case from the refused port above.
        test::TcpProxy proxy(t.settings());
        proxy.stall();
        MessageRecorder messages;
        TF_Setting_server w;
        w.show();
        // The same settings, led through the proxy.
        w.setFields(proxy.route(t.settings()));
        QElapsedTimer clock;
        clock.start();
        {
            // Limited to the click, so it is gone before the checks below use the database.
            test::ServerAway::Thaw thaw(proxy);
            button(w, "BitBtn1")->click();
        }
        const qint64 waited = clock.elapsed();
        // Unset ahead of the checks: a failing check returns at once, and the short wait would
        // then stay on for later tests.
        qunsetenv("VRN_DB_WAIT_SECONDS");
        // Two seconds on top of the bound leave room for a slow machine; both sides are in
        // milliseconds.
        QVERIFY2(waited < (test::ServerAway::waitSeconds + 2) * 1000, qPrintable(QString::number(waited)));
        QCOMPARE(messages.texts(), (QStringList{ServerText::confirmSave, ServerText::cannotConnect}));
        QCOMPARE(settingRows(), 0);
        QCOMPARE(db().settings(), t.settings());
    }

    void serverConnectsStoresAndLogs_data()
    {
        QTest::addColumn<bool>("logWorks");
        QTest::newRow("logged") << true;
        // Unlike the general window, this one has to succeed without a log. Otherwise nobody could
        // connect to an old database in order to upgrade it.
        QTest::newRow("old database without a log") << false;
    }
    void serverConnectsStoresAndLogs()
    {
        QFETCH(bool, logWorks);
        TestDatabase t;
        if (!logWorks)
            db().exec(QStringLiteral("DROP TABLE user_log"));
        MessageRecorder messages;
        TF_Setting_server w;
        w.show();
        const ConnectionSettings good = t.settings();
        w.setFields(good);
        button(w, "BitBtn1")->click();

        QStringList said{ServerText::confirmSave, ServerText::connected};
        // Connecting still counts as done; the request to upgrade comes as a third message after
        // it.
        if (!logWorks)
            said << ServerText::upgradeRequest;
        QCOMPARE(messages.texts(), said);
        QCOMPARE(settingRows(), 1);
        // The date is in the system's short format here, not in the Persian calendar as in the
        // general window's rows. The null pic_dir shows that no general key is written.
        QCOMPARE(
            lastRow(serverKeys + QStringList{QStringLiteral("setting_date"), QStringLiteral("setting_time"),
                                             QStringLiteral("user_name"), QStringLiteral("pic_dir")}),
            (QVariantList{good.server, good.port, good.user, good.password, good.database,
                          QLocale::system().toString(QDate(2019, 9, 27), QLocale::ShortFormat),
                          QStringLiteral("09:03:07"), QStringLiteral("1"), QVariant()}));
        if (logWorks)
            QCOMPARE(logLines(), QStringList{ServerText::connectLog + good.server});
        // Connection, run-time settings and stored row must agree on the new server, or the
        // program would go on with mixed values.
        QCOMPARE(db().settings(), good);
        QCOMPARE(runtimeSettings().server, good);
        QCOMPARE(currentDatabase(), t.name());
        QVERIFY(!w.isVisible());
    }

    void serverEmptyPasswordIsTheBuiltInOne()
    {
        TestDatabase t;
        MessageRecorder messages;
        const ConnectionSettings builtIn =
            ConnectionSettings::fromFile(ConnectionSettings::defaultFilePath());
        // With an empty built-in password the test could not tell the two cases apart.
        QVERIFY(!builtIn.password.isEmpty());
        TF_Setting_server w;
        w.show();
        QCOMPARE(edit(w, "mysql_pass")->text(), QString());
        // The test database's settings with just the password taken out. Connecting then works
        // only where the test account has the built-in password.
        ConnectionSettings shown = t.settings();
        shown.password.clear();
        w.setFields(shown);
        button(w, "BitBtn1")->click();

        QCOMPARE(messages.texts(), (QStringList{ServerText::confirmSave, ServerText::connected}));
        // The row keeps the empty text as entered; the built-in password is filled in for the
        // connection alone.
        QCOMPARE(lastRow({QStringLiteral("mysql_pass")}), QVariantList{QString()});
        QCOMPARE(db().settings().password, builtIn.password);
        QCOMPARE(currentDatabase(), t.name());
        QVERIFY(!w.isVisible());
    }

    // The window shown at start-up when the stored server cannot be reached saves before anyone has
    // logged in; once someone has, it stands behind the settings right.
    void serverWindowBeforeLoginAndAfter_data()
    {
        QTest::addColumn<QStringList>("rights"); // of the logged-in account; none logged in when null
        QTest::addColumn<bool>("saves");
        QTest::newRow("before any login") << QStringList() << true;
        QTest::newRow("logged in with the settings right") << QStringList{QStringLiteral("tanzimat")} << true;
        // Has some other right, since an empty list is already the sign for nobody being logged
        // in.
        QTest::newRow("logged in without it") << QStringList{QStringLiteral("sms")} << false;
    }
    void serverWindowBeforeLoginAndAfter()
    {
        QFETCH(QStringList, rights);
        QFETCH(bool, saves);
        TestDatabase t;
        // Drops the account name that init() set, so the first row really runs with nobody logged
        // in.
        appState() = AppState();
        if (!rights.isEmpty()) {
            appState().username = QStringLiteral("sara");
            // The account is created in the test database and its id put in place directly,
            // without going through the login window.
            appState().userId = t.addAccount(QStringLiteral("sara"), rights);
        }
        MessageRecorder messages;
        TF_Setting_server w;
        w.show();
        w.setFields(t.settings());
        button(w, "BitBtn1")->click();
        if (saves) {
            QCOMPARE(messages.texts(), (QStringList{ServerText::confirmSave, ServerText::connected}));
            QCOMPARE(settingRows(), 1);
            QVERIFY(!w.isVisible());
        } else {
            // Shown to an account without it, its show step is refused as well as its save.
            QCOMPARE(messages.texts(),
                     QStringList(2, QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!")));
            QCOMPARE(settingRows(), 0);
            QVERIFY(w.isVisible());
        }
    }

    // ---- both ----

    void escAsksItsOwnQuestion()
    {
        TestDatabase t;
        MessageRecorder messages;
        TF_Setting_total general;
        TF_Setting_server server;
        for (auto [window, question] : {std::pair<QWidget*, QString>{&general, GeneralText::closeQuestion},
                                        std::pair<QWidget*, QString>{&server, ServerText::closeQuestion}}) {
            showActive(*window);
            messages.clear();
            // Holds for one question: the first Esc is cancelled and the window stays, the second
            // is let through and closes it.
            messages.answer(QMessageBox::Cancel);
            QTest::keyClick(window, Qt::Key_Escape);
            QCOMPARE(messages.texts(), QStringList{question});
            QCOMPARE(messages.shown().first().icon, MessageIcon::Warning);
            QVERIFY(window->isVisible());
            QTest::keyClick(window, Qt::Key_Escape);
            QVERIFY(!window->isVisible());
        }
        // Leaving by Esc stores nothing in either window.
        QCOMPARE(settingRows(), 0);
    }

    void serverWindowCanBeShownModally()
    {
        TestDatabase t;
        MessageRecorder messages;
        TF_Setting_server w;
        bool wasModal = false;
        // execModal() does not return while the window is open, so the look at it has to come from
        // a timer that fires inside its event loop. The result is kept in a variable because a
        // QVERIFY here would leave the lambda and not the test. Without the close() the test would
        // hang.
        QTimer::singleShot(0, &w, [&] {
            wasModal = w.isVisible() && w.windowModality() == Qt::ApplicationModal;
            w.close();
        });
        w.execModal();
        QVERIFY(wasModal);
        QVERIFY(!w.isVisible());
        // The window must be usable as an ordinary one again after a modal run.
        QCOMPARE(w.windowModality(), Qt::NonModal);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSettingsWindows)
#include "tst_settings_windows.moc"
