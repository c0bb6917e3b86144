// The reminder windows: entry with series, the list, today's and a calendar day's windows, their row
// handlers and the hooks the main window and the login call.
#include <QApplication>
#include <QCalendar>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/DateLists.h"
#include "common/Errors.h"
#include "common/KeyboardLayout.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "data/PagedQueryModel.h"
#include "data/ReminderDates.h"
#include "data/ReminderStore.h"
#include "data/RuntimeSettings.h"
#include "data/TickedQueryModel.h"
#include "messaging/ReminderRows.h"
#include "messaging/RemindersWiring.h"
#include "messaging/Yadavari.h"
#include "messaging/Yadavari_afzoodan.h"
#include "messaging/Yadavari_namayesh.h"
#include "messaging/Yadavari_namayesh_taghvim.h"
#include "support/MessageRecorder.h"
#include "support/SecondWorkstation.h"
#include "support/TestDatabase.h"
#include "support/TickedGrids.h"
#include "support/Typing.h"

using namespace vrn;
using namespace vrn::test;

namespace {

namespace Texts {
const QString noText = QStringLiteral("متن یادآوری وارد نشده است!");
const QString noRepetition = QStringLiteral("تعداد یا فاصله تکرار وارد نشده است!");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString savedLog = QStringLiteral("یادآوری ثبت شد");
const QString edited = QStringLiteral("اطلاعات ویرایش گردید");
const QString editedLog = QStringLiteral("یادآوری ویرایش شد");
const QString confirmDelete = QStringLiteral("آیا از حذف این یادآوری مطمئن هستید؟");
// %1 takes the number of ticked rows; the text above is the question when a single row is deleted.
const QString confirmMany = QStringLiteral("آیا از حذف %1 یادآوری انتخاب شده مطمئن هستید؟");
const QString deleted = QStringLiteral("رکورد حذف گردید");
const QString deletedLog = QStringLiteral("یادآوری حذف شد");
const QString shownLog = QStringLiteral("نمایش یادآوری و جستجو");
const QString chooseOne = QStringLiteral("یک مورد را جهت ویرایش انتخاب کنید");
const QString chooseRows = QStringLiteral("ردیف یا ردیف هایی را جهت حذف انتخاب کنید");
const QString rowsDeleted = QStringLiteral("موارد انتخاب شده حذف گردید");
const QString day = QStringLiteral("روز");
const QString week = QStringLiteral("هفته");
const QString month = QStringLiteral("ماه");
const QString year = QStringLiteral("سال");
// These three titles are written with the Arabic yeh, unlike the reminder texts above. The SMS
// hook's title is compared with them exactly, so retyping them with the Persian letter would fail
// the tests.
const QString ownerTemplate = QStringLiteral("يادآوري مالکين");
const QString requestTemplate = QStringLiteral("يادآوري متقاضيان");
const QString contractTemplate = QStringLiteral("يادآوري قرارداد");
const QString todayHeading = QStringLiteral("لیست یادآوری های امروز");
const QString dayHeading = QStringLiteral("لیست یادآوری های تاریخ:");
} // namespace Texts

TDatabase& db()
{
    return TDatabase::instance();
}

// Searches all descendants by object name and type. A wrong name or a wrong type stops the whole
// run with the name in the message, so callers use the result without checking it.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// The click's handlers have run when this returns, so a test can check their effects on the next
// line. A disabled button ignores the call.
void click(QWidget* w, const char* name)
{
    child<QPushButton>(w, name)->click();
}

// The text must match an entry exactly. One that is not in the list gives index -1, which leaves
// the box with nothing selected. A changed index emits the box's signals just as a user's choice
// would.
void choose(QWidget* w, const char* name, const QString& text)
{
    QComboBox* box = child<QComboBox>(w, name);
    box->setCurrentIndex(box->findText(text));
}

// Reads the log oldest id first, so a test can compare the whole list and notice an extra line as
// well as a missing one.
QStringList logLines()
{
    QSqlQuery q = db().exec(QStringLiteral("SELECT info FROM user_log ORDER BY id_user_log"));
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    return lines;
}

// Ordered by id and not by date, so a series is compared in the order its rows were written.
QStringList storedDates()
{
    QSqlQuery q = db().exec(QStringLiteral("SELECT date_yadavari FROM yadavari ORDER BY id_yadavari"));
    QStringList dates;
    while (q.next())
        dates << q.value(0).toString();
    return dates;
}

// The ids in the order the model shows them, so a comparison checks the sorting along with the
// filter.
QList<qint64> listed(PagedQueryModel* model)
{
    QList<qint64> ids;
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->idAt(row);
    return ids;
}

// Writes the row straight to the table, past the store and the windows, so no log line, no log
// column and no change notice comes with it. The columns in more are added to the text and the
// date, for example a link to an owner's file.
qint64 reminder(const QString& date, const QString& text = QStringLiteral("یادآوری"), const Row& more = {})
{
    Row row{{QStringLiteral("matn_yadavari"), text}, {QStringLiteral("date_yadavari"), date}};
    row << more;
    const qint64 id = db().insert(QStringLiteral("yadavari"), row);
    // A single reminder heads its own group. Its id is known only after the insert, so the group
    // column needs this second statement.
    db().exec(QStringLiteral("UPDATE yadavari SET id_sargrooh = id_yadavari WHERE id_yadavari = ?"), {id});
    return id;
}

// A click on a row's first shown cell as the mouse makes it.
void mouseClickRow(QTableView* grid, int row)
{
    // A hidden column has an empty rectangle, so the click must aim at the first column that is
    // shown.
    int column = 0;
    while (grid->isColumnHidden(column))
        ++column;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, column)).center());
}

// Makes a row current and clicks one of its cells.
void clickRow(QTableView* grid, int row)
{
    // Works on column 0 even when it is hidden, because the signal is emitted by hand and no mouse
    // position is needed. Use mouseClickRow where the grid's own mouse handling is part of the
    // test.
    const QModelIndex index = grid->model()->index(row, 0);
    grid->setCurrentIndex(index);
    emit grid->clicked(index);
}

} // namespace

// Drives the reminder windows through their controls and checks the stored rows, the recorded
// messages and the user log. One test database serves the whole run; init() empties the two tables
// and rewires the hooks before each test and each data row, and cleanup() removes the windows
// afterwards. The private slots run in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. A question with no answer set beforehand is
// answered with consent by the recorder.
class TestReminderWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        // An empty switcher keeps the tests from changing the desktop's keyboard layout, while
        // lastRequested() still tells which layout a window asked for.
        KeyboardLayout::setSwitcher([](const QString&) {});
    }
    void init()
    {
        // Drops the hooks an earlier test put in. Some of them hold references to that test's
        // local lists, which are gone by now. The wiring has to come after this line, or it would
        // be wiped out with them.
        services() = Services();
        wireReminders();
        // 1403/07/25
        Clock::setSource([] { return QDateTime(QDate(2024, 10, 16), QTime(10, 0)); });
        // Has to follow the new clock source, so that the day taken over is the fixed one and not
        // the real date.
        refreshToday();
        appState().username = QStringLiteral("1");
        // Two days before and two after: with today at 1403/07/25 the span runs from 1403/07/23 to
        // 1403/07/27. Tests that need another span set both values themselves.
        runtimeSettings().general.yadavari_ghabl = QStringLiteral("2");
        runtimeSettings().general.yadavari_baad = QStringLiteral("2");
        db().exec(QStringLiteral("DELETE FROM yadavari"));
        db().exec(QStringLiteral("DELETE FROM user_log"));
        // Cleared last, so that a test's first comparison sees only its own messages.
        m_messages.clear();
    }
    void cleanup()
    {
        // Runs after a failed test too, so a window left open by an early return does not reach
        // the next test. A key with no window gives null, which delete accepts. The entry is
        // forgotten afterwards so that the registry starts the next test without it.
        for (const char* key : {"vrn::TF_Yadavari", "vrn::TF_Yadavari_afzoodan", "vrn::TF_Yadavari_namayesh",
                                "vrn::TF_Yadavari_namayesh_taghvim"}) {
            delete WindowRegistry::current(QString::fromLatin1(key));
            WindowRegistry::forget(QString::fromLatin1(key));
        }
        // An empty function takes the fixed day away again.
        Clock::setSource({});
    }

    // Checks a new entry window: today's date in the lists, the buttons of its mode, the
    // repetition controls that follow their tick box, and the order of the checks before a save.
    void newReminderWindow()
    {
        TF_Yadavari_afzoodan* w = TF_Yadavari_afzoodan::openNew();
        QCOMPARE(KeyboardLayout::lastRequested(), KeyboardLayout::persian);
        QCOMPARE((QStringList{child<QComboBox>(w, "day")->currentText(),
                              child<QComboBox>(w, "month")->currentText(),
                              child<QComboBox>(w, "year")->currentText()}),
                 (QStringList{"25", "7", "1403"}));
        // In this window BitBtn4 saves a new reminder, BitBtn1 saves an edit and BitBtn6 deletes.
        // Which of them are shown depends on how the window was opened. The list window uses some
        // of the same names for other actions.
        QVERIFY(!child<QPushButton>(w, "BitBtn4")->isHidden());
        QVERIFY(child<QPushButton>(w, "BitBtn1")->isHidden());
        QVERIFY(child<QPushButton>(w, "BitBtn6")->isHidden());
        QComboBox* unit = child<QComboBox>(w, "dore_tekrar");
        QCOMPARE(unit->currentText(), Texts::day);
        QCOMPARE(unit->count(), 4);
        // The labels are in the list as well as the inputs, since all five are switched together
        // by the tick box.
        const QList<QWidget*> repetition{child<QLabel>(w, "Label5"), child<QLabel>(w, "Label6"),
                                         child<QLineEdit>(w, "tedad_tekrar"),
                                         child<QLineEdit>(w, "fasele_tekrar"), unit};
        for (QWidget* c : repetition)
            QVERIFY(!c->isEnabled());
        child<QCheckBox>(w, "tekrar")->setChecked(true);
        for (QWidget* c : repetition)
            QVERIFY(c->isEnabled());
        QLineEdit* count = child<QLineEdit>(w, "tedad_tekrar");
        // The Persian digit is stored as 1, the letter leaves nothing and the 2 is appended, which
        // gives 12.
        for (const QString& typed : {QStringLiteral("۱"), QStringLiteral("x"), QStringLiteral("2")})
            count->insert(typed);
        QCOMPARE(count->text(), QStringLiteral("12"));

        // The checks of the save, before anything is written.
        click(w, "BitBtn4");
        // At the first click the interval was empty as well as the memo, yet only the missing text
        // was reported: the text is checked first and ends the save. With a text typed and the
        // count emptied, the second click reaches the repetition check.
        count->clear();
        child<QPlainTextEdit>(w, "matn_yadavari")->setPlainText(QStringLiteral("تمدید"));
        click(w, "BitBtn4");
        QCOMPARE(m_messages.texts(), (QStringList{Texts::noText, Texts::noRepetition}));
        // Both refusals must leave the table empty and the window open, so that the clerk can
        // complete the entry.
        QVERIFY(storedDates().isEmpty());
        QVERIFY(w->isVisible());
    }

    // Reminders need no right, but every write needs an account that exists: a session whose account was
    // deleted at another workstation saves nothing.
    void aDeletedAccountSavesNoReminder()
    {
        // init() does not reset the user id, and a failed QCOMPARE returns at once, so a guard
        // puts it back on every way out.
        auto logOut = qScopeGuard([] { appState().userId = 0; });
        appState().username = QStringLiteral("sara");
        appState().userId = m_db->addAccount(QStringLiteral("sara"), {QStringLiteral("sms")});
        TF_Yadavari_afzoodan* w = TF_Yadavari_afzoodan::openNew();
        child<QPlainTextEdit>(w, "matn_yadavari")->setPlainText(QStringLiteral("تمدید"));
        // Goes through the admin connection, so the program's own session is told nothing and
        // still holds the user id.
        QVERIFY(QSqlQuery(m_db->admin()).exec(QStringLiteral("DELETE FROM user WHERE user_name = 'sara'")));
        // Leaves only the messages of the save itself for the comparison below.
        m_messages.clear();
        click(w, "BitBtn4");
        QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!")});
        QVERIFY(storedDates().isEmpty());
        QVERIFY(logLines().isEmpty());
        QVERIFY(w->isVisible());
    }

    // The running program's case: the list open, three repetitions every 10 days.
    void seriesSavedAndListed()
    {
        // The list is opened before the entry window so that the test can see it take up the new
        // rows without being searched by hand.
        TF_Yadavari* list = TF_Yadavari::openFresh();
        QCOMPARE(list->model()->rowCount(), 0);
        TF_Yadavari_afzoodan* w = TF_Yadavari_afzoodan::openNew();
        child<QCheckBox>(w, "tekrar")->setChecked(true);
        child<QLineEdit>(w, "tedad_tekrar")->setText(QStringLiteral("3"));
        child<QLineEdit>(w, "fasele_tekrar")->setText(QStringLiteral("10"));
        child<QPlainTextEdit>(w, "matn_yadavari")->setPlainText(QStringLiteral("تمدید"));
        click(w, "BitBtn4");
        // Three repetitions come on top of the first date, so four rows are stored. Mehr has 30
        // days, so 25 Mehr plus 10 days is 5 Aban, followed by the 15th and the 25th.
        QCOMPARE(storedDates(), (QStringList{"1403/07/25", "1403/08/05", "1403/08/15", "1403/08/25"}));
        QCOMPARE(m_messages.texts(), QStringList{Texts::saved});
        // One line for opening the list and one for the whole series, not one for each of its
        // rows.
        QCOMPARE(logLines(), (QStringList{Texts::shownLog, Texts::savedLog}));
        QVERIFY(!w->isVisible());
        QCOMPARE(list->model()->rowCount(), 4);

        // Unticked: one row without repetition columns, whatever the disabled edits hold.
        w = TF_Yadavari_afzoodan::openNew();
        // setText() also fills a disabled field, so the values are really there and the save has
        // to ignore them because the box is not ticked.
        child<QLineEdit>(w, "tedad_tekrar")->setText(QStringLiteral("3"));
        child<QLineEdit>(w, "fasele_tekrar")->setText(QStringLiteral("10"));
        child<QPlainTextEdit>(w, "matn_yadavari")->setPlainText(QStringLiteral("تک"));
        click(w, "BitBtn4");
        // The four rows of the series hold repetition values, so the count of 1 can only be the
        // new row.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM yadavari WHERE tedad_tekrar IS NULL AND "
                                            "fasele_tekrar IS NULL AND dore_tekrar IS NULL"))
                     .toInt(),
                 1);
        QCOMPARE(list->model()->rowCount(), 5);
    }

    // A series whose rows would leave the year lists is refused before writing.
    void seriesBeyondTheYearLists_data()
    {
        // The columns are the unit, the interval, the count and whether the series is stored. All
        // rows start from 1403/07/25. The first one steps 5 years three times and would end in
        // 1418.
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("stored");
        // The lists reach 1413 in 1403.
        QTest::newRow("years") << Texts::year << "5"
                               << "3" << false;
        // Two steps of 5 years end in 1413, the last year the lists hold, so the limit itself is
        // allowed.
        QTest::newRow("years, to the last") << Texts::year << "5"
                                            << "2" << true;
        // Three times 60 months is 15 years, which ends in 1418.
        QTest::newRow("months") << Texts::month << "60"
                                << "3" << false;
        // Nine times 52 weeks is 3276 days, a little under nine years, so the last row still falls
        // in 1412.
        QTest::newRow("weeks, inside") << Texts::week << "52"
                                       << "9" << true;
        // Forty times 100 days is 4000 days, nearly eleven years, so the last row would fall in
        // 1414. The early rows would fit, but the series is refused as a whole.
        QTest::newRow("days") << Texts::day << "100"
                              << "40" << false;
    }
    void seriesBeyondTheYearLists()
    {
        QFETCH(QString, unit);
        QFETCH(QString, interval);
        QFETCH(QString, count);
        QFETCH(bool, stored);
        TF_Yadavari_afzoodan* w = TF_Yadavari_afzoodan::openNew();
        child<QCheckBox>(w, "tekrar")->setChecked(true);
        choose(w, "dore_tekrar", unit);
        child<QLineEdit>(w, "tedad_tekrar")->setText(count);
        child<QLineEdit>(w, "fasele_tekrar")->setText(interval);
        child<QPlainTextEdit>(w, "matn_yadavari")->setPlainText(QStringLiteral("x"));
        click(w, "BitBtn4");
        // A stored series has one row more than its count, for the first date; a refused one has
        // none at all, not even the rows that would fit.
        QCOMPARE(storedDates().size(), stored ? count.toInt() + 1 : 0);
        QCOMPARE(m_messages.texts().size(), 1);
        // Both outcomes give exactly one message. For a refusal it is only checked that the
        // message is not the one for a successful save.
        QCOMPARE(m_messages.texts().first() == Texts::saved, stored);
        // The window closes only after a save; a refusal keeps the typed values on screen.
        QCOMPARE(w->isVisible(), !stored);
    }

    // openEdit() offers changing but not deleting or repeating. The test follows one row from
    // loading, through a refused empty text, to the stored result.
    void editOnly()
    {
        const qint64 id = reminder(QStringLiteral("1403/06/31"), QStringLiteral("قدیم"));
        TF_Yadavari_afzoodan* w = TF_Yadavari_afzoodan::openEdit(id);
        // The hidden label carries the id of the row being edited, and other tests read it to see
        // which reminder a window was opened for.
        QCOMPARE(child<QLabel>(w, "id_yadavari")->text(), QString::number(id));
        QVERIFY(child<QLabel>(w, "id_yadavari")->isHidden());
        QCOMPARE(child<QComboBox>(w, "day")->currentText(), QStringLiteral("31"));
        // The lists show 6 where the column stores 06; the window converts in both directions.
        QCOMPARE(child<QComboBox>(w, "month")->currentText(), QStringLiteral("6"));
        QCOMPARE(child<QPlainTextEdit>(w, "matn_yadavari")->toPlainText(), QStringLiteral("قدیم"));
        QVERIFY(!child<QCheckBox>(w, "tekrar")->isEnabled());
        QVERIFY(child<QPushButton>(w, "BitBtn6")->isHidden());
        QVERIFY(child<QPushButton>(w, "BitBtn4")->isHidden());

        // An empty memo is refused as the save refuses it.
        child<QPlainTextEdit>(w, "matn_yadavari")->clear();
        click(w, "BitBtn1");
        QCOMPARE(m_messages.texts(), QStringList{Texts::noText});
        child<QPlainTextEdit>(w, "matn_yadavari")->setPlainText(QStringLiteral("جدید"));
        choose(w, "day", QStringLiteral("2"));
        click(w, "BitBtn1");
        QCOMPARE(m_messages.texts(), (QStringList{Texts::noText, Texts::edited}));
        QCOMPARE(logLines(), QStringList{Texts::editedLog});
        // Day 2 is padded to 02 on saving. The log column receives the date, the time and the user
        // name, joined by *** and ended by a line break; the time is the fixed clock's 10:00 and
        // the user is the 1 set in init().
        QCOMPARE(db().scalar(QStringLiteral("SELECT CONCAT(matn_yadavari, '|', date_yadavari, '|', log) FROM "
                                            "yadavari"))
                     .toString(),
                 QStringLiteral("جدید|1403/06/02|1403/07/25***10:00:00***1\r\n"));
    }

    // Another workstation saves the same reminder while the window is open: a field only one side
    // changed keeps its change; one both changed differently is refused with nothing written.
    void editMeetsAnotherWorkstationsSave_data()
    {
        // Each row names the column and value of the other workstation, then those of this window,
        // then whether the save is refused. The reminder starts out as 1403/06/31 with one known
        // text, so every value below is a real change.
        QTest::addColumn<QString>("theirColumn");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("myColumn");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<bool>("refused");
        const QString text = QStringLiteral("matn_yadavari"), date = QStringLiteral("date_yadavari");
        QTest::newRow("text changed, date edited") << text << "تماس فوری" << date << "1403/06/02" << false;
        QTest::newRow("date changed, text edited") << date << "1403/08/01" << text << "جدید" << false;
        // Both sides changed the same field, but to the same value, so nothing would be lost and
        // the save goes through.
        QTest::newRow("same text typed at both") << text << "جدید" << text << "جدید" << false;
        QTest::newRow("text edited at both") << text << "تماس فوری" << text << "جدید" << true;
        QTest::newRow("date edited at both") << date << "1403/08/01" << date << "1403/06/02" << true;
    }
    void editMeetsAnotherWorkstationsSave()
    {
        QFETCH(QString, theirColumn);
        QFETCH(QString, theirs);
        QFETCH(QString, myColumn);
        QFETCH(QString, mine);
        QFETCH(bool, refused);
        const qint64 id = reminder(QStringLiteral("1403/06/31"), QStringLiteral("قدیم"));
        // A column name cannot be bound as a parameter, so it is put into the statement's text;
        // the id is bound.
        const auto stored = [&](const QString& column) {
            return db().scalar(QStringLiteral("SELECT %1 FROM yadavari WHERE id_yadavari = ?").arg(column),
                               {id});
        };
        TF_Yadavari_afzoodan* w = TF_Yadavari_afzoodan::openEdit(id);
        {
            // The other save comes from a separate connection after the window has loaded the row,
            // so the window still holds the old values. The block ends that workstation before the
            // clerk's own save.
            SecondWorkstation other(*m_db);
            other.db().update(QStringLiteral("yadavari"), {{theirColumn, theirs}},
                              QStringLiteral("id_yadavari"), id);
        }
        // The date goes in through the window's date lists in its stored form, and setStoredText()
        // reports whether they could take it.
        if (myColumn == QStringLiteral("date_yadavari"))
            QVERIFY(w->findChild<DateLists*>()->setStoredText(mine));
        else
            child<QPlainTextEdit>(w, "matn_yadavari")->setPlainText(mine);
        // No turns down loading the stored reminder. The question comes up only in the refused
        // rows; in the others the answer is never asked for.
        m_messages.answer(QMessageBox::No);
        click(w, "BitBtn1");

        // Checked for both outcomes: a save must never undo what the other workstation wrote,
        // whether it succeeds or not.
        QCOMPARE(stored(theirColumn).toString(), theirs);
        if (refused) {
            QCOMPARE(m_messages.texts(), QStringList{ChangedElsewhere().text()});
            QCOMPARE(m_messages.shown().first().icon, MessageIcon::Question);
            QVERIFY(w->isVisible());
            // reminder() leaves the log column NULL, so a NULL here shows that the refused save
            // did not touch the row at all.
            QVERIFY(stored(QStringLiteral("log")).isNull());
            QVERIFY(logLines().isEmpty());
        } else {
            QCOMPARE(m_messages.texts(), QStringList{Texts::edited});
            // With the other side's change checked above, this shows the merge: in the first data
            // row the stored reminder has their text and this window's date 1403/06/02.
            QCOMPARE(stored(myColumn).toString(), mine);
            QCOMPARE(logLines(), QStringList{Texts::editedLog});
        }
    }

    // Yes loads the stored reminder into the window; a save from there writes the clerk's change.
    void aRefusedEditLoadsTheStoredReminderOnYes()
    {
        const qint64 id = reminder(QStringLiteral("1403/06/31"), QStringLiteral("قدیم"));
        TF_Yadavari_afzoodan* w = TF_Yadavari_afzoodan::openEdit(id);
        // Changes both fields behind the open window, so that the text conflicts and the date
        // shows whether the whole reminder is loaded afterwards.
        db().exec(
            QStringLiteral("UPDATE yadavari SET matn_yadavari = 'تماس فوری', date_yadavari = '1403/08/01' "
                           "WHERE id_yadavari = ?"),
            {id});
        child<QPlainTextEdit>(w, "matn_yadavari")->setPlainText(QStringLiteral("جدید"));
        click(w, "BitBtn1");
        // No answer was set, so the recorder consents to the question and the window loads the
        // stored row.
        QCOMPARE(m_messages.texts(), QStringList{ChangedElsewhere().text()});
        // The clerk's typed text has given way to the stored one, and the date came along although
        // the clerk had not touched it.
        QCOMPARE(child<QPlainTextEdit>(w, "matn_yadavari")->toPlainText(), QStringLiteral("تماس فوری"));
        QCOMPARE(w->findChild<DateLists*>()->storedText(), QStringLiteral("1403/08/01"));

        m_messages.clear();
        // The same text as before now saves. The loaded values have become the ones the save
        // compares with, so only the clerk's side differs from them, and the date 1403/08/01 is
        // kept.
        child<QPlainTextEdit>(w, "matn_yadavari")->setPlainText(QStringLiteral("جدید"));
        click(w, "BitBtn1");
        QCOMPARE(m_messages.texts(), QStringList{Texts::edited});
        QCOMPARE(db().scalar(QStringLiteral("SELECT CONCAT(matn_yadavari, '|', date_yadavari) FROM yadavari"))
                     .toString(),
                 QStringLiteral("جدید|1403/08/01"));
    }

    void editOfAVanishedRow()
    {
        const qint64 id = reminder(QStringLiteral("1403/07/25"));
        // A second reminder stands beside the vanished one, to show that the failed save does not
        // land on another row.
        const qint64 other = reminder(QStringLiteral("1403/07/26"), QStringLiteral("دیگر"));
        TF_Yadavari_afzoodan* w = TF_Yadavari_afzoodan::openEditOrDelete(id);
        db().exec(QStringLiteral("DELETE FROM yadavari WHERE id_yadavari = ?"), {id});
        child<QPlainTextEdit>(w, "matn_yadavari")->setPlainText(QStringLiteral("جدید"));
        click(w, "BitBtn1");
        QCOMPARE(m_messages.shown().size(), 1);
        QCOMPARE(m_messages.shown().first().icon, MessageIcon::Warning);
        QVERIFY(logLines().isEmpty());
        // The dash stands for a NULL log, so one comparison covers the text, the date and the
        // absence of a log entry.
        QCOMPARE(
            db().scalar(QStringLiteral("SELECT CONCAT(matn_yadavari, date_yadavari, COALESCE(log, '-')) FROM "
                                       "yadavari WHERE id_yadavari = ?"),
                        {other})
                .toString(),
            QStringLiteral("دیگر1403/07/26-"));
        QCOMPARE(storedDates().size(), 1);
        // Opening a row that is gone opens nothing.
        m_messages.clear();
        // A null result tells the caller that no window was opened; the clerk gets one message in
        // its place.
        QVERIFY(!TF_Yadavari_afzoodan::openEditOrDelete(id));
        QCOMPARE(m_messages.shown().size(), 1);
    }

    // Deletes one row out of the middle of a series, first declined and then confirmed, and checks
    // that its neighbours stay.
    void deleteFromTheEntryWindow()
    {
        // Two repetitions one day apart give the 25th, 26th and 27th under consecutive ids, so
        // head + 1 is the 26th.
        const qint64 head =
            ReminderStore().addSeries(QStringLiteral("x"), {1403, 7, 25}, Repetition{2, 1, Texts::day});
        TF_Yadavari_afzoodan* w = TF_Yadavari_afzoodan::openEditOrDelete(head + 1);
        QVERIFY(!child<QPushButton>(w, "BitBtn6")->isHidden());
        // The answer serves one question only. The second click below meets the recorder's consent
        // again, which is why the same question is recorded twice but the deletion once.
        m_messages.answer(QMessageBox::Cancel);
        click(w, "BitBtn6");
        QCOMPARE(storedDates().size(), 3);
        click(w, "BitBtn6");
        // Only the row that was opened is gone; the head of the series and the later repetition
        // remain.
        QCOMPARE(storedDates(), (QStringList{"1403/07/25", "1403/07/27"}));
        QCOMPARE(m_messages.texts(),
                 (QStringList{Texts::confirmDelete, Texts::confirmDelete, Texts::deleted}));
        QCOMPARE(logLines(), QStringList{Texts::deletedLog});
        QVERIFY(!w->isVisible());
    }

    // The list starts with today and ends five years later, both days included. Two reminders
    // stand on the limits, two just outside them and one has a badly formed date.
    void listWindow()
    {
        const qint64 a = reminder(QStringLiteral("1403/07/25"), QStringLiteral("سند \"ویژه\""));
        const qint64 b = reminder(QStringLiteral("1408/07/25"), QStringLiteral("آخر بازه"));
        reminder(QStringLiteral("1408/07/26"), QStringLiteral("بیرون"));
        reminder(QStringLiteral("1403/07/24"), QStringLiteral("گذشته"));
        // Compared as plain text, 1403/7/30 would lie between 1403/07/25 and 1408/07/25, because 7
        // sorts after 0. The list must leave it out all the same, and without a message.
        const qint64 bad = reminder(QStringLiteral("1403/7/30"), QStringLiteral("بد"));
        Q_UNUSED(bad);
        TF_Yadavari* w = TF_Yadavari::openFresh();
        QCOMPARE((QStringList{child<QComboBox>(w, "day2")->currentText(),
                              child<QComboBox>(w, "month2")->currentText(),
                              child<QComboBox>(w, "year2")->currentText()}),
                 (QStringList{"25", "7", "1408"}));
        QCOMPARE(logLines(), QStringList{Texts::shownLog});
        QCOMPARE(listed(w->model()), (QList<qint64>{a, b}));
        QVERIFY(m_messages.texts().isEmpty());

        // A typed text is taken literally, once the keys pause.
        typeKeys(child<QLineEdit>(w, "Edit1"), QStringLiteral("\"ویژه"));
        // Straight after the last key the old result is still there: the search waits for a pause.
        // The next line therefore waits for the list to change and does not compare at once.
        QCOMPARE(listed(w->model()).size(), 2);
        QTRY_COMPARE(listed(w->model()), QList<qint64>{a});
        child<QLineEdit>(w, "Edit1")->clear();
        QTRY_COMPARE(listed(w->model()).size(), 2);
        // Choosing another group searches at once, without the pause that typing has. No cheque
        // was stored, so this group is empty.
        choose(w, "grooh_yadavari", QStringLiteral("چک های پرداختی"));
        QVERIFY(listed(w->model()).isEmpty());
        choose(w, "grooh_yadavari", QStringLiteral("یادآوری های ثبت شده"));
        QCOMPARE(listed(w->model()).size(), 2);
        // The start moves to 1404/07/25, which drops the reminder of 1403 and keeps the one on the
        // last day.
        choose(w, "year", QStringLiteral("1404"));
        QCOMPARE(listed(w->model()), QList<qint64>{b});
        // Opening the window writes the log line; the searches since then have added none.
        QCOMPARE(logLines().size(), 1);
    }

    // Edit takes the row clicked last; delete takes the ticked rows, else that row, and asks with their
    // count.
    void listEditAndDeleteChosen()
    {
        QList<qint64> ids;
        for (int day = 25; day <= 29; ++day)
            ids << reminder(QStringLiteral("1403/07/%1").arg(day));
        TF_Yadavari* w = TF_Yadavari::openFresh();
        auto* grid = child<QTableView>(w, "DBGridEh1");
        // Takes away any current row, so that neither button has a row to work on and both must
        // ask for one.
        grid->setCurrentIndex({});
        click(w, "BitBtn1");
        click(w, "BitBtn6");
        QCOMPARE(m_messages.texts(), (QStringList{Texts::chooseOne, Texts::chooseRows}));

        // The second click replaces the first as the row that counts, so edit must open the
        // reminder in row 1.
        mouseClickRow(grid, 3);
        mouseClickRow(grid, 1);
        click(w, "BitBtn1");
        auto* entry = WindowRegistry::current<TF_Yadavari_afzoodan>();
        QVERIFY(entry && entry->isVisible());
        QCOMPARE(child<QLabel>(entry, "id_yadavari")->text(), QString::number(ids.at(1)));
        // Opened by the list's edit button, the entry window does not offer deletion.
        QVERIFY(child<QPushButton>(entry, "BitBtn6")->isHidden());
        entry->close();

        // Nothing ticked: only the row clicked last, with the question for one.
        m_messages.clear();
        // Clears the lines of opening the window, so that the check at the end sees only what the
        // deletions log.
        db().exec(QStringLiteral("DELETE FROM user_log"));
        click(w, "BitBtn6");
        // A single row gets the question without a count, but the closing message is the same as
        // for several rows.
        QCOMPARE(m_messages.texts(), (QStringList{Texts::confirmDelete, Texts::rowsDeleted}));
        QCOMPARE(listed(w->model()), (QList<qint64>{ids.at(0), ids.at(2), ids.at(3), ids.at(4)}));

        // Ticked rows: those, not the row clicked; Cancel keeps them.
        for (int row : {3, 0})
            clickRowNumber(grid, row);
        // Row 3 of the shortened list is ids.at(4) and row 0 is ids.at(0); those two are ticked.
        // The row clicked here is ids.at(2), which must survive because ticks come before the
        // clicked row.
        mouseClickRow(grid, 1);
        m_messages.clear();
        m_messages.answer(QMessageBox::Cancel);
        click(w, "BitBtn6");
        QCOMPARE(listed(w->model()).size(), 4);
        click(w, "BitBtn6");
        // The question appears twice with the count 2, once for Cancel and once for the consent,
        // followed by a single confirmation.
        QCOMPARE(m_messages.texts(),
                 (QStringList{Texts::confirmMany.arg(2), Texts::confirmMany.arg(2), Texts::rowsDeleted}));
        QCOMPARE(listed(w->model()), (QList<qint64>{ids.at(2), ids.at(3)}));
        QCOMPARE(storedDates(), (QStringList{"1403/07/27", "1403/07/28"}));
        // Deleting from the list writes no log line, whereas deleting in the entry window does.
        QVERIFY(logLines().isEmpty());
    }

    // A press on a row's lower edge (on either side of the line) drags the row taller and ticks nothing; a
    // click in the middle of a row number ticks it. Delete then takes the ticked rows only.
    void rowEdgeResizesAndNumberTicks_data()
    {
        // The last row is the plain click: it uses no offset and no drag, as the test works out
        // the middle of the number itself.
        QTest::addColumn<int>("pressBelowEdge"); // pixels below the line under row 1; negative: above
        QTest::addColumn<int>("drag");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("edge, inside the row") << -2 << 30 << false;
        QTest::newRow("edge, from the row below") << 1 << 30 << false;
        QTest::newRow("middle of the number") << 0 << 0 << true;
    }
    void rowEdgeResizesAndNumberTicks()
    {
        QFETCH(int, pressBelowEdge);
        QFETCH(int, drag);
        QFETCH(bool, ticked);
        QList<qint64> ids;
        for (int day = 25; day <= 28; ++day)
            ids << reminder(QStringLiteral("1403/07/%1").arg(day));
        TF_Yadavari* w = TF_Yadavari::openFresh();
        auto* grid = child<QTableView>(w, "DBGridEh1");
        QHeaderView* numbers = grid->verticalHeader();
        // Ticks row 3 first, so that the test also sees whether a drag leaves an existing tick
        // alone and what the deletion takes afterwards.
        clickRowNumber(grid, 3);
        const int height = numbers->sectionSize(1);
        // The position is where row 1 begins in the header, so adding its height gives the line
        // beneath it.
        const int edge = numbers->sectionViewportPosition(1) + height;
        // An offset of -2 presses inside row 1 and an offset of 1 presses at the top of row 2;
        // both must resize row 1, the row above the line.
        const int y = ticked ? edge - height / 2 : edge + pressBelowEdge;
        const QPoint from(numbers->width() / 2, y), to(from.x(), y + drag);
        QTest::mousePress(numbers->viewport(), Qt::LeftButton, {}, from);
        // Built by hand so that it reports the left button as held down; without that the header
        // would not take the move as part of a drag.
        QMouseEvent move(QEvent::MouseMove, to, numbers->viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(numbers->viewport(), &move);
        QTest::mouseRelease(numbers->viewport(), Qt::LeftButton, {}, to);
        // The row grows by exactly the drag: 30 pixels at the edge, nothing for the click in the
        // middle.
        QCOMPARE(numbers->sectionSize(1), height + drag);
        // The ids come in the order they were ticked, so row 3 stands before row 1.
        const QList<qint64> chosen = ticked ? QList<qint64>{ids.at(3), ids.at(1)} : QList<qint64>{ids.at(3)};
        QCOMPARE(w->model()->ticked(), chosen);

        click(w, "BitBtn6");
        QList<qint64> kept = ids;
        for (qint64 id : chosen)
            kept.removeOne(id);
        // In the two drag cases only the row ticked beforehand is deleted, so a tick set by the
        // press would show here as a missing reminder.
        QCOMPARE(listed(w->model()), kept);
    }

    // The same search again, when the window comes back to the front or a reminder was saved elsewhere,
    // reads the rows in place: a reminder written meanwhile shows in its place, and the current row, its
    // details and the row heights the clerk dragged stay with their reminders.
    void listSearchesAgainInPlace()
    {
        const qint64 file =
            db().insert(QStringLiteral("malekin"), {{QStringLiteral("tell_ashkhas"), "0911"}});
        QList<qint64> ids;
        // The reminder of the 27th gets its own text and a link to a file, so that its details can
        // be told from those of the other rows.
        for (int day = 25; day <= 28; ++day)
            ids << (day == 27 ? reminder(QStringLiteral("1403/07/27"), QStringLiteral("تمدید اجاره"),
                                         {{QStringLiteral("id_malekin"), file}})
                              : reminder(QStringLiteral("1403/07/%1").arg(day)));
        TF_Yadavari* w = TF_Yadavari::openFresh();
        // The window has to be active first; otherwise coming back to it later would not be a
        // change that starts a search.
        QTRY_VERIFY(w->isActiveWindow());
        auto* grid = child<QTableView>(w, "DBGridEh1");
        QHeaderView* numbers = grid->verticalHeader();
        // Only row 2 is made taller. Its height and that of its plain neighbour are kept to see
        // whether the heights move with the reminders.
        numbers->resizeSection(2, numbers->sectionSize(2) + 30);
        const int tall = numbers->sectionSize(2);
        const int plain = numbers->sectionSize(3);
        clickRow(grid, 2);
        // A model reset would lose the current row and the row heights, so the searches below have
        // to manage without one.
        QSignalSpy resets(w->model(), &QAbstractItemModel::modelReset);

        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(!w->isActiveWindow());
        // Written without a notice, so nothing but the return to the front can bring it into the
        // list.
        const qint64 elsewhere = reminder(QStringLiteral("1403/07/26"));
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        // Sorted by date, the new reminder of the 26th follows the older one of the same day.
        QCOMPARE(listed(w->model()), (QList<qint64>{ids.at(0), ids.at(1), elsewhere, ids.at(2), ids.at(3)}));

        const qint64 saved = reminder(QStringLiteral("1403/07/25"));
        // reminder() sends no notice, so the test sends the one that a save in the entry window
        // would give. This time the window stays in front, and the notice alone starts the search.
        emit ReminderNotices::instance().changed();
        QCOMPARE(listed(w->model()),
                 (QList<qint64>{ids.at(0), saved, ids.at(1), elsewhere, ids.at(2), ids.at(3)}));
        QCOMPARE(resets.count(), 0);
        // Two rows were inserted above it, so the reminder moved from row 2 to row 4. The current
        // row, the height and the details are looked up by id, because the old row numbers now
        // belong to other reminders.
        QCOMPARE(w->model()->idAt(grid->currentIndex().row()), ids.at(2));
        QCOMPARE(numbers->sectionSize(w->model()->rowOfId(ids.at(2))), tall);
        QCOMPARE(numbers->sectionSize(w->model()->rowOfId(ids.at(3))), plain);
        const auto details = [w] {
            return QStringList{child<QPlainTextEdit>(w, "Memo1")->toPlainText(),
                               QString::number(child<QPushButton>(w, "BitBtn2")->isEnabled()),
                               QString::number(child<QPushButton>(w, "BitBtn18")->isEnabled())};
        };
        QCOMPARE(details(), (QStringList{QStringLiteral("تمدید اجاره"), "1", "1"}));

        // Another search lists anew: no row is current and the details are empty.
        child<QLineEdit>(w, "Edit1")->setText(QStringLiteral("تمدید"));
        // Calls the search directly, so there is no need to wait for the pause after typing.
        w->jostojoo_yadavari();
        QCOMPARE(listed(w->model()), QList<qint64>{ids.at(2)});
        QVERIFY(!grid->currentIndex().isValid());
        QCOMPARE(details(), (QStringList{QString(), "0", "0"}));
    }

    // The row handlers: memo and buttons by link, the linked record and the SMS through the hooks.
    void rowHandlers()
    {
        const qint64 person1 =
            db().insert(QStringLiteral("ashkhas"), {{QStringLiteral("tell_ashkhas"), "0912111"}});
        const qint64 person2 =
            db().insert(QStringLiteral("ashkhas"), {{QStringLiteral("tell_ashkhas"), "0912222"}});
        const qint64 file =
            db().insert(QStringLiteral("malekin"), {{QStringLiteral("tell_ashkhas"), "0911"}});
        const qint64 request =
            db().insert(QStringLiteral("motaghaziyan"), {{QStringLiteral("tell_ashkhas"), "0913"}});
        // The contract names two people, so its SMS has to go to two numbers.
        const qint64 contract =
            db().insert(QStringLiteral("gharardad"),
                        {{QStringLiteral("id_malek"), person1}, {QStringLiteral("id_motaghazi"), person2}});
        // One reminder without a link and one for each kind of link. All four days lie within the
        // span from the 23rd to the 27th, and their dates put them in rows 0 to 3 in this order.
        reminder(QStringLiteral("1403/07/24"), QStringLiteral("خود"));
        reminder(QStringLiteral("1403/07/25"), QStringLiteral("فایل"),
                 {{QStringLiteral("id_malekin"), file}});
        reminder(QStringLiteral("1403/07/26"), QStringLiteral("درخواست"),
                 {{QStringLiteral("id_motaghaziyan"), request}});
        reminder(QStringLiteral("1403/07/27"), QStringLiteral("قرارداد"),
                 {{QStringLiteral("id_gharardad"), contract}});

        // Unwired hooks do nothing.
        services().namayesh_malekin = {};
        TF_Yadavari_namayesh* w = TF_Yadavari_namayesh::openFresh();
        auto* grid = child<QTableView>(w, "DBGridEh1");
        QCOMPARE(w->model()->rowCount(), 4);
        clickRow(grid, 1);
        // The buttons of a linked row can be clicked without a hook behind them; the clicks must
        // simply come back.
        click(w, "BitBtn2");
        click(w, "BitBtn18");

        QList<QPair<QString, qint64>> opened;
        QList<QStringList> composed;
        // Makes a hook that records its kind and the id it was given, so that one list shows which
        // hook was called, for which record and in what order. The record must be asked for as
        // editable.
        const auto opener = [&opened](const char* kind) {
            return [&opened, kind](qint64 id, bool readOnly) {
                QVERIFY(!readOnly);
                opened.append({QString::fromLatin1(kind), id});
            };
        };
        services().namayesh_malekin = opener("file");
        services().namayesh_motaghaziyan = opener("request");
        services().namayesh_gharardad = opener("contract");
        services().showSmsCompose = [&composed](const QString& numbers, const QString& title) {
            composed.append({numbers, title});
        };

        clickRow(grid, 0);
        // The reminder without a link shows its text but has neither a record to open nor a number
        // to write to, so both buttons are off.
        QCOMPARE(child<QPlainTextEdit>(w, "Memo1")->toPlainText(), QStringLiteral("خود"));
        QVERIFY(!child<QPushButton>(w, "BitBtn2")->isEnabled());
        QVERIFY(!child<QPushButton>(w, "BitBtn18")->isEnabled());
        for (int row = 1; row <= 3; ++row) {
            clickRow(grid, row);
            QVERIFY(child<QPushButton>(w, "BitBtn2")->isEnabled());
            QVERIFY(child<QPushButton>(w, "BitBtn18")->isEnabled());
            click(w, "BitBtn2");
            click(w, "BitBtn18");
        }
        QCOMPARE(opened, (QList<QPair<QString, qint64>>{
                             {"file", file}, {"request", request}, {"contract", contract}}));
        // The owner's file and the request give their own number, and the contract gives those of
        // both parties with a line break between them. The title follows the kind of link.
        QCOMPARE(composed, (QList<QStringList>{{"0911", Texts::ownerTemplate},
                                               {"0913", Texts::requestTemplate},
                                               {"0912111\r\n0912222", Texts::contractTemplate}}));

        // A key released in the grid shows the text and the buttons of the row it reached.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // Only the release is sent, so the key does not move the grid; the row was made current on
        // the line before.
        QTest::keyRelease(grid, Qt::Key_Up);
        QCOMPARE(child<QPlainTextEdit>(w, "Memo1")->toPlainText(), QStringLiteral("خود"));
        QVERIFY(!child<QPushButton>(w, "BitBtn2")->isEnabled());

        // A double-click opens the row for edit or delete.
        emit grid->doubleClicked(grid->model()->index(2, 0));
        auto* entry = WindowRegistry::current<TF_Yadavari_afzoodan>();
        QVERIFY(entry && entry->isVisible());
        QCOMPARE(child<QPlainTextEdit>(entry, "matn_yadavari")->toPlainText(), QStringLiteral("درخواست"));
        // A double-click offers deletion as well, unlike the edit button of the list window.
        QVERIFY(!child<QPushButton>(entry, "BitBtn6")->isHidden());
    }

    // The list's details and buttons follow the current row, however it moved: the SMS goes to the
    // party of the row the arrow keys reached.
    void detailsFollowTheCurrentRow()
    {
        const qint64 file =
            db().insert(QStringLiteral("malekin"), {{QStringLiteral("tell_ashkhas"), "0911"}});
        const qint64 request =
            db().insert(QStringLiteral("motaghaziyan"), {{QStringLiteral("tell_ashkhas"), "0913"}});
        reminder(QStringLiteral("1403/07/25"), QStringLiteral("فایل"),
                 {{QStringLiteral("id_malekin"), file}});
        reminder(QStringLiteral("1403/07/26"), QStringLiteral("درخواست"),
                 {{QStringLiteral("id_motaghaziyan"), request}});
        reminder(QStringLiteral("1403/07/27"), QStringLiteral("خود"));
        QList<QStringList> composed;
        services().showSmsCompose = [&composed](const QString& numbers, const QString& title) {
            // Records what the SMS window would be opened with, so the test can see whose number
            // was passed on.
            composed.append({numbers, title});
        };
        TF_Yadavari* w = TF_Yadavari::openFresh();
        QTRY_VERIFY(w->isActiveWindow());
        auto* grid = child<QTableView>(w, "DBGridEh1");
        // The text and the two button states in one list, with 1 for enabled and 0 for disabled,
        // so each step below is a single comparison.
        const auto details = [w] {
            return QStringList{child<QPlainTextEdit>(w, "Memo1")->toPlainText(),
                               QString::number(child<QPushButton>(w, "BitBtn2")->isEnabled()),
                               QString::number(child<QPushButton>(w, "BitBtn18")->isEnabled())};
        };
        mouseClickRow(grid, 0);
        QCOMPARE(details(), (QStringList{QStringLiteral("فایل"), "1", "1"}));
        // The mouse was on row 0 and only the key moves on from there, so what is shown next
        // cannot come from a click.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(w->model()->idAt(grid->currentIndex().row()), w->model()->idAt(1));
        QCOMPARE(details(), (QStringList{QStringLiteral("درخواست"), "1", "1"}));
        click(w, "BitBtn18");
        // The number is that of the request in row 1, not the 0911 of the row that was clicked.
        QCOMPARE(composed, (QList<QStringList>{{"0913", Texts::requestTemplate}}));
        QTest::keyClick(grid, Qt::Key_Down);
        // On a row without a link both buttons go off again, and the next step shows that they
        // come back on.
        QCOMPARE(details(), (QStringList{QStringLiteral("خود"), "0", "0"}));
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(details(), (QStringList{QStringLiteral("درخواست"), "1", "1"}));
    }

    // After login: today's window modally, only when a reminder falls in the span.
    void todaysRemindersAfterLogin_data()
    {
        // The two settings are texts, as they are stored, then comes the reminder's date and
        // whether the window should appear. Today is 1403/07/25, so 2 and 2 give the span from the
        // 23rd to the 27th.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("shown");
        QTest::newRow("first day of the span") << "2"
                                               << "2"
                                               << "1403/07/23" << true;
        QTest::newRow("last day of the span") << "2"
                                              << "2"
                                              << "1403/07/27" << true;
        QTest::newRow("outside") << "2"
                                 << "2"
                                 << "1403/07/28" << false;
        // Neither x nor 2.5 is a whole number, so both count as 0 and only the 25th is left in the
        // span.
        QTest::newRow("settings not numbers: today only") << "x"
                                                          << "2.5"
                                                          << "1403/07/25" << true;
        QTest::newRow("negative: today only") << "-3"
                                              << "0"
                                              << "1403/07/24" << false;
        // The date means today, but its month lacks the zero, so it does not count as a reminder
        // and must not raise a message.
        QTest::newRow("a bad date beside") << "0"
                                           << "0"
                                           << "1403/7/25" << false;
    }
    void todaysRemindersAfterLogin()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, date);
        QFETCH(bool, shown);
        runtimeSettings().general.yadavari_ghabl = before;
        runtimeSettings().general.yadavari_baad = after;
        reminder(date);
        bool modal = false;
        bool entryModal = false;
        int rows = -1;
        QString heading;
        // showTodaysReminders() returns only when its modal window is closed, so the checks are
        // queued beforehand and run in that window's event loop. They only fill variables: a
        // failed QCOMPARE in here would return before w->close() and leave the test waiting.
        QTimer::singleShot(0, [&] {
            auto* w = WindowRegistry::current<TF_Yadavari_namayesh>();
            if (!w || !w->isVisible())
                return;
            modal = w->windowModality() == Qt::ApplicationModal;
            rows = w->model()->rowCount();
            heading = child<QLabel>(w, "Label1")->text() + child<QLabel>(w, "tarikh")->text();
            // The entry window opened from it takes input above it.
            auto* grid = child<QTableView>(w, "DBGridEh1");
            emit grid->doubleClicked(grid->model()->index(0, 0));
            if (auto* entry = WindowRegistry::current<TF_Yadavari_afzoodan>()) {
                entryModal = entry->isVisible() && entry->windowModality() == Qt::ApplicationModal;
                // The entry window is closed before the one beneath it, as it is modal too.
                entry->close();
            }
            w->close();
        });
        // The result tells the caller whether a window was shown. When no reminder falls in the
        // span, it returns without having opened one.
        QCOMPARE(services().showTodaysReminders(), shown);
        if (shown) {
            QVERIFY(modal);
            QVERIFY(entryModal);
            QCOMPARE(rows, 1);
            // The heading shows the date without padding, unlike the stored form.
            QCOMPARE(heading, Texts::todayHeading + QStringLiteral("1403/7/25"));
        }
        QVERIFY(m_messages.texts().isEmpty());
    }

    // A series from the 31st or from a leap day stores a day past its month's end: it stands on the
    // month's last day in today's window and on the calendar, its stored text kept.
    void dayPastItsMonthsEnd_data()
    {
        // The first column is the day the clock is set to and the second the stored text. Mehr has
        // 30 days, Esfand 29 in the common year 1404 and 30 in the leap year 1403.
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("shown");
        QTest::newRow("31 Mehr on its last day") << "1403/07/30"
                                                 << "1403/07/31" << true;
        QTest::newRow("30 Esfand of a common year on its last day") << "1404/12/29"
                                                                    << "1404/12/30" << true;
        QTest::newRow("30 Esfand of a leap year is a day") << "1403/12/30"
                                                           << "1403/12/30" << true;
        QTest::newRow("not before the last day") << "1403/07/29"
                                                 << "1403/07/31" << false;
        QTest::newRow("not in the next month") << "1403/08/01"
                                               << "1403/07/31" << false;
    }
    void dayPastItsMonthsEnd()
    {
        QFETCH(QString, today);
        QFETCH(QString, stored);
        QFETCH(bool, shown);
        // The clock works with QDate, so the Jalali parts have to be converted through the
        // calendar before they can become today.
        const QCalendar jalali(QCalendar::System::Jalali);
        const QStringList parts = today.split(QLatin1Char('/'));
        const QDate day = jalali.dateFromParts(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
        QVERIFY(day.isValid());
        // Replaces the day set in init(), so today has to be refreshed once more afterwards.
        Clock::setSource([day] { return QDateTime(day, QTime(10, 0)); });
        refreshToday();
        // A span of 0 on both sides leaves only today, so the neighbouring days in the data cannot
        // match by way of the span.
        runtimeSettings().general.yadavari_ghabl = QStringLiteral("0");
        runtimeSettings().general.yadavari_baad = QStringLiteral("0");
        const qint64 id = reminder(stored);

        auto* w = TF_Yadavari_namayesh::openFresh();
        QCOMPARE(listed(w->model()), shown ? QList<qint64>{id} : QList<qint64>{});
        services().showDayReminders(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
        auto* calendarDay = WindowRegistry::current<TF_Yadavari_namayesh_taghvim>();
        QVERIFY(calendarDay && calendarDay->isVisible());
        QCOMPARE(listed(calendarDay->model()), shown ? QList<qint64>{id} : QList<qint64>{});
        const QStringList storedParts = stored.split(QLatin1Char('/'));
        // Asks about the month of the stored date, whatever today is, so the mark is expected in
        // every data row: 1403/07/31 is marked on day 30.
        const QList<int> marked = reminderDaysOfMonth(storedParts[0].toInt(), storedParts[1].toInt());
        QCOMPARE(marked, QList<int>{jalali.daysInMonth(storedParts[1].toInt(), storedParts[0].toInt())});
        // Only the display moves to the last day; the row keeps the date it was written with.
        QCOMPARE(storedDates(), QStringList{stored});
    }

    // A calendar click shows the day; a second click while it is open shows the new day.
    void calendarDays()
    {
        // Days and months with a single digit, a reminder on the following day and two on the same
        // day: this covers the padding, the limits of the day and the order of the rows.
        const qint64 first = reminder(QStringLiteral("1403/08/03"));
        reminder(QStringLiteral("1403/08/04"));
        const qint64 second = reminder(QStringLiteral("1403/09/01"));
        const qint64 secondToo = reminder(QStringLiteral("1403/09/01"));
        services().showDayReminders(1403, 8, 3);
        auto* w = WindowRegistry::current<TF_Yadavari_namayesh_taghvim>();
        QVERIFY(w && w->isVisible());
        // The window opened by the calendar does not block the others, so another day can be
        // clicked while it is open.
        QCOMPARE(w->windowModality(), Qt::NonModal);
        QCOMPARE(child<QLabel>(w, "Label1")->text(), Texts::dayHeading);
        QCOMPARE(child<QLabel>(w, "tarikh")->text(), QStringLiteral("1403/8/3"));
        QCOMPARE(listed(w->model()), QList<qint64>{first});
        services().showDayReminders(1403, 9, 1);
        // The second click must reuse the window: the same object takes over the new date in its
        // heading, its date lists and its rows.
        QCOMPARE(WindowRegistry::current<TF_Yadavari_namayesh_taghvim>(), w);
        QCOMPARE(child<QLabel>(w, "tarikh")->text(), QStringLiteral("1403/9/1"));
        QCOMPARE((QStringList{child<QComboBox>(w, "day")->currentText(),
                              child<QComboBox>(w, "month2")->currentText()}),
                 (QStringList{"1", "9"}));
        QCOMPARE(listed(w->model()), (QList<qint64>{second, secondToo}));

        // An edit elsewhere is seen at once.
        TF_Yadavari_afzoodan* entry = TF_Yadavari_afzoodan::openEditOrDelete(second);
        // Month 10 moves the reminder away from the day shown, so it has to leave the list.
        choose(entry, "month", QStringLiteral("10"));
        click(entry, "BitBtn1");
        // Compared directly after the save, with no waiting and no search by hand.
        QCOMPARE(listed(w->model()), QList<qint64>{secondToo});
    }

    // Each press opens a new list window, whereas the calendar's day window is used again.
    void remindersButtonOpensAFreshList()
    {
        services().openReminders();
        auto* first = WindowRegistry::current<TF_Yadavari>();
        QVERIFY(first && first->isVisible());
        services().openReminders();
        QVERIFY(WindowRegistry::current<TF_Yadavari>() != first);
    }

private:
    // Created once in initTestCase() and kept for the whole run; init() empties the tables the
    // tests fill most.
    std::unique_ptr<TestDatabase> m_db;
    MessageRecorder m_messages;
};

// The windows are widgets, so the main function made here creates a QApplication. The class with
// Q_OBJECT is defined in a source file, which is why the generated moc file is included below it.
QTEST_MAIN(TestReminderWindows)
#include "tst_reminder_windows.moc"
