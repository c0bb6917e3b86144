// The SMS templates: the store's rules and log lines, and the templates window as a user meets it.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

#include "SmsFixture.h"
#include "common/Errors.h"
#include "common/KeyboardLayout.h"
#include "common/WindowRegistry.h"
#include "data/PagedQueryModel.h"
#include "messaging/SmsTemplateStore.h"
#include "messaging/SmsText.h"
#include "messaging/Sms_ersal.h"
#include "messaging/Sms_pishnevis.h"
#include "support/SecondWorkstation.h"
#include "support/Typing.h"

using namespace vrn;
using namespace vrn::test;

namespace {

namespace Texts {
// Spelled with the Arabic yeh, as in template 6. Typing it with the Persian yeh would make it
// another title, and the checks on the key template would no longer meet it.
const QString ownerKey = QStringLiteral("ثبت مالکين");
// The title of template 10, the key template used below for refused deletion and for lookups by
// title.
const QString personsKey = QStringLiteral("اشخاص");
const QString required = QStringLiteral("عنوان و متن پیامک پیش نویس باید وارد شود");
const QString duplicate = QStringLiteral("این عنوان قبلا ثبت شده است، عنوان جدیدی را انتخاب کنید");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
// Shown before the "edited" message when a key template's title was changed: the title is refused
// but the text is still saved.
const QString keyTitle =
    QStringLiteral("از آنجاییکه این عنوان یک عنوان کلیدی برای ارسال پیامک می باشد، قابل ویرایش "
                   "نیست. ولی متن آنرا میتوانید تغییر دهید");
const QString edited = QStringLiteral("ویرایش شد");
const QString keyDelete =
    QStringLiteral("از آنجاییکه این عنوان یک عنوان کلیدی برای ارسال پیامک می باشد، قابل حذف نیست.");
const QString confirmDelete = QStringLiteral("آیا از حذف این رکورد مطمئن هستید؟");
const QString deleted = QStringLiteral("رکورد حذف گردید");
const QString chooseOne = QStringLiteral("یک مورد را جهت ویرایش انتخاب کنید");
const QString showLog = QStringLiteral("نمایش پیامک های پیش نویس");
const QString closeQuestion = QStringLiteral("آیا از بستن پنجره مطمئن هستید؟");
const QString missing = QStringLiteral("پیش نویس مورد نظر یافت نشد");
} // namespace Texts

TDatabase& db()
{
    return TDatabase::instance();
}

// Reads the table itself and not the store, so a check on what was written does not lean on the
// store's own lookup.
QString title(qint64 id)
{
    return db()
        .scalar(QStringLiteral("SELECT onvan_sms_pishnevis FROM sms_pishnevis WHERE id_sms_pishnevis = ?"),
                {id})
        .toString();
}

// The text comes back as stored, with CRLF line ends; the window's editor works with LF, so
// comparisons between the two must convert.
QString text(qint64 id)
{
    return db()
        .scalar(QStringLiteral("SELECT matn_sms_pishnevis FROM sms_pishnevis WHERE id_sms_pishnevis = ?"),
                {id})
        .toString();
}

// An edit of the whole template as it is stored now.
SmsTemplateStore::EditOutcome edit(SmsTemplateStore& store, qint64 id, const QString& title,
                                   const QString& text, const QString& userName)
{
    // The stored row is read just before the edit and passed as the state the edit started from,
    // so no change by others can lie between. For a deleted id an empty template goes in, and the
    // store itself has to answer Missing.
    return store.edit(id, store.find(id).value_or(SmsTemplate{}), SmsTemplateStore::columns(title, text),
                      userName);
}

// A fresh fixture holds ten templates, so the first one added gets id 11.
int templates()
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM sms_pishnevis")).toInt();
}

// The templates window of a compose window, driven through its controls.
struct Window
{
    // Declared before the pointer and destroyed after the destructor's body, so the compose window
    // is still there while the templates window is deleted.
    TF_Sms_ersal compose;
    // Turns null if the window deletes itself on closing. Checks after a close therefore accept
    // either a null pointer or a hidden window.
    QPointer<TF_sms_pishnevis> w;

    // Opens the window as a user does, from the compose window's button, so a double click later
    // has a compose window to fill. The registry then tells which window was opened.
    Window()
    {
        compose.findChild<QPushButton*>(QStringLiteral("BitBtn6"))->click();
        w = WindowRegistry::current<TF_sms_pishnevis>();
    }
    // Deleting a null pointer does nothing, so a window already gone needs no check. The registry
    // entry is dropped as well, under the class name with its namespace, so that the next Window
    // does not meet a leftover from this one.
    ~Window()
    {
        delete w;
        WindowRegistry::forget(QStringLiteral("vrn::TF_sms_pishnevis"));
    }
    QTableView* grid() { return w->findChild<QTableView*>(QStringLiteral("DBGridEh1")); }
    QLineEdit* edit(const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPlainTextEdit* matn() { return w->findChild<QPlainTextEdit*>(QStringLiteral("matn")); }
    QPushButton* button(const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }
    // The order is add, edit, delete; newState and chosenState below use the same order.
    QList<bool> enabled()
    {
        return {button("BitBtn4")->isEnabled(), button("BitBtn1")->isEnabled(),
                button("BitBtn6")->isEnabled()};
    }
    // Read from the model at each call, in the order listed, so a call after a search or a save
    // sees the new rows.
    QList<qint64> ids()
    {
        auto* model = qobject_cast<PagedQueryModel*>(grid()->model());
        QList<qint64> list;
        for (int row = 0; row < model->rowCount(); ++row)
            list << model->idAt(row);
        return list;
    }
    // Clicks the row of a template.
    void choose(qint64 id)
    {
        auto* model = qobject_cast<PagedQueryModel*>(grid()->model());
        const int row = model->rowOfId(id);
        // A failed QVERIFY returns from this helper alone; the calling test is marked as failed
        // but runs on.
        QVERIFY(row >= 0);
        const QModelIndex index = model->index(row, 1);
        // A row outside the visible part has no place in the viewport to click, so it is scrolled
        // into view before its rectangle is taken.
        grid()->scrollTo(index);
        // A real click goes through the window's own handling, which fills the fields and switches
        // the buttons.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(index).center());
    }
};

// With no template chosen there is nothing to edit or delete, so adding alone is open.
const QList<bool> newState{true, false, false};
// With one chosen, adding is closed until the "new" button is pressed.
const QList<bool> chosenState{false, true, true};

} // namespace

class TestSmsTemplates : public QObject
{
    Q_OBJECT

private slots:
    void addingKeepsTitlesUnique()
    {
        SmsFixture f;
        SmsTemplateStore store;
        qint64 id = 0;
        // Template 6 already has this title, so the store refuses it before anything is written.
        QCOMPARE(store.add(Texts::ownerKey, QStringLiteral("x"), QStringLiteral("1")),
                 SmsTemplateStore::AddOutcome::Duplicate);
        QCOMPARE(store.add(QString(), QStringLiteral("x"), QStringLiteral("1")),
                 SmsTemplateStore::AddOutcome::Empty);
        QCOMPARE(store.add(QStringLiteral("t"), QString(), QStringLiteral("1")),
                 SmsTemplateStore::AddOutcome::Empty);
        // None of the three refusals left a row or a log line.
        QCOMPARE(templates(), 10);
        QVERIFY(f.logLines().isEmpty());
        // The Persian yeh makes another title than the Arabic one of the key template.
        const QString persianYeh = QStringLiteral("ثبت مالکین");
        // Titles are compared exactly, so one differing letter is enough to be accepted. The new
        // id comes back through the last argument.
        QCOMPARE(store.add(persianYeh, QStringLiteral("متن\r\nدوم"), QStringLiteral("1"), &id),
                 SmsTemplateStore::AddOutcome::Added);
        QCOMPARE(id, 11);
        QCOMPARE(title(11), persianYeh);
        // Both spellings are now stored, and each lookup must find its own text, not the other's.
        QCOMPARE(store.textByTitle(Texts::ownerKey), text(6));
        QCOMPARE(store.textByTitle(persianYeh), QStringLiteral("متن\r\nدوم"));
        QCOMPARE(store.add(persianYeh, QStringLiteral("y"), QStringLiteral("1")),
                 SmsTemplateStore::AddOutcome::Duplicate);
        // One line in all: the refused repeat just above wrote none. It carries the id, the title
        // and the text, line break included.
        QCOMPARE(f.logLines(), QStringList{QStringLiteral("ثبت پیامک پیشنویس---شناسه  11---") + persianYeh +
                                           QStringLiteral("---متن\r\nدوم")});
        QCOMPARE(
            db().scalar(QStringLiteral("SELECT user_name FROM sms_pishnevis WHERE id_sms_pishnevis = 11"))
                .toString(),
            QStringLiteral("1"));
        // The key title for owners begins with this word, so a search by beginning would have
        // found something.
        QVERIFY(!store.textByTitle(QStringLiteral("ثبت")).has_value()); // no partial match
    }

    void keyTemplatesKeepTitlesAndStay()
    {
        SmsFixture f;
        SmsTemplateStore store;
        // KeyTitleKept is a partial success: the new text is written and the title stays.
        QCOMPARE(
            edit(store, 6, QStringLiteral("عنوان تازه"), QStringLiteral("متن تازه"), QStringLiteral("1")),
            SmsTemplateStore::EditOutcome::KeyTitleKept);
        QCOMPARE(title(6), Texts::ownerKey);
        QCOMPARE(text(6), QStringLiteral("متن تازه"));
        // The row keeps its own history in the log column, apart from the activity log. Its last
        // entry ends with the user who edited.
        QVERIFY(db().scalar(QStringLiteral("SELECT log FROM sms_pishnevis WHERE id_sms_pishnevis = 6"))
                    .toString()
                    .endsWith(QStringLiteral("***1\r\n")));
        // Passing the title unchanged is an ordinary edit, so the outcome no longer speaks of a
        // kept title.
        QCOMPARE(edit(store, 6, Texts::ownerKey, QStringLiteral("متن سوم"), QStringLiteral("1")),
                 SmsTemplateStore::EditOutcome::Edited);
        QCOMPARE(store.remove(10), SmsTemplateStore::RemoveOutcome::KeyRefused);
        QCOMPARE(templates(), 10);
        // The first line names the title that was asked for, although the row kept its old one.
        // The refused deletion between them and the end of the list adds nothing.
        QCOMPARE(f.logLines(),
                 (QStringList{QStringLiteral("ویرایش پیامک پیش نویس با عنوان عنوان تازه و متن: متن تازه"),
                              QStringLiteral("ویرایش پیامک پیش نویس با عنوان ") + Texts::ownerKey +
                                  QStringLiteral(" و متن: متن سوم")}));

        // Above the key ones any title goes, a key one too; lookups keep finding the key template.
        qint64 id = 0;
        store.add(QStringLiteral("تولد"), QStringLiteral("تبریک"), QStringLiteral("1"), &id);
        // An edit may produce a title that add() would refuse as a duplicate. Two rows now share
        // it, and the lookup after this must still return template 10, not the new one.
        QCOMPARE(edit(store, id, Texts::personsKey, QStringLiteral("متن دیگر"), QStringLiteral("1")),
                 SmsTemplateStore::EditOutcome::Edited);
        QCOMPARE(title(id), Texts::personsKey);
        QCOMPARE(store.textByTitle(Texts::personsKey), text(10));

        QCOMPARE(store.remove(id), SmsTemplateStore::RemoveOutcome::Removed);
        QCOMPARE(f.logLines().last(), QStringLiteral("حذف پیامک پیش نویس با عنوان ") + Texts::personsKey +
                                          QStringLiteral(" و متن: متن دیگر"));
        // Gone meanwhile: nothing written, nothing logged.
        const int lines = int(f.logLines().size());
        // The helper finds no row any more and hands over an empty template, so this reaches the
        // store's own answer for a missing id.
        QCOMPARE(edit(store, id, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("1")),
                 SmsTemplateStore::EditOutcome::Missing);
        QCOMPARE(store.remove(id), SmsTemplateStore::RemoveOutcome::Missing);
        QCOMPARE(f.logLines().size(), lines);
        QCOMPARE(templates(), 10);
    }

    void windowSearchesAndSwitchesStates()
    {
        SmsFixture f;
        KeyboardLayout::setSwitcher([](const QString&) {});
        // Added before the window opens, so the first listing already has it. It gets id 11, and
        // its title is the one that holds a percent sign.
        SmsTemplateStore().add(QStringLiteral("تولد ۱۰۰%"), QStringLiteral("تبریک"), QStringLiteral("1"));
        Window t;
        QVERIFY(t.w);
        QVERIFY(t.w->isVisible());
        QCOMPARE(t.w->windowTitle(), QStringLiteral("پیشنویس ها"));
        QVERIFY(t.w->windowFlags().testFlag(Qt::Tool)); // no taskbar button
        QCOMPARE(KeyboardLayout::lastRequested(), KeyboardLayout::persian);
        QCOMPARE(f.logLines().size(), 2); // the add, then the showing
        QCOMPARE(f.logLines().last(), Texts::showLog);
        QCOMPARE(t.ids().size(), 11);
        QCOMPARE(t.w->findChild<QComboBox*>(QStringLiteral("users"))->itemText(1),
                 QStringLiteral("مدیر نرم افزار"));
        QCOMPARE(t.enabled(), newState);

        // Literal search over id, title and text.
        t.edit("Edit1")->setText(QStringLiteral("%"));
        // As a wildcard the sign would have listed all eleven.
        QCOMPARE(t.ids(), QList<qint64>{11});
        t.edit("Edit1")->setText(QStringLiteral("11"));
        // Found by its id: the digits in its title are Persian ones and do not match the typed 11.
        QCOMPARE(t.ids(), QList<qint64>{11});
        t.edit("Edit1")->setText(QStringLiteral("ثبت"));
        QCOMPARE(t.ids(), (QList<qint64>{4, 5, 6}));
        t.edit("Edit1")->setText(QStringLiteral("هیچ"));
        QVERIFY(t.ids().isEmpty());
        // A search without results leaves the buttons as they were, since still nothing is chosen.
        QCOMPARE(t.enabled(), newState);

        // Brings the full list back, as template 6 has to be listed before it can be clicked.
        t.edit("Edit1")->clear();
        t.choose(6);
        QCOMPARE(t.edit("onvan")->text(), Texts::ownerKey);
        QCOMPARE(t.matn()->toPlainText(), SmsText::withLf(text(6)));
        QCOMPARE(t.enabled(), chosenState);
        t.button("BitBtn2")->click(); // new
        QCOMPARE(t.enabled(), newState);
        QVERIFY(t.edit("onvan")->text().isEmpty());
    }

    void windowAddsEditsAndDeletes()
    {
        SmsFixture f;
        KeyboardLayout::setSwitcher([](const QString&) {});
        Window t;
        // Drops whatever opening the window may have shown, so that the comparisons below see the
        // messages of their own step.
        f.messages.clear();

        // Both fields are still empty, which the window answers with a message and no row.
        t.button("BitBtn4")->click();
        QCOMPARE(f.messages.texts(), QStringList{Texts::required});
        f.messages.clear();
        // The title of key template 10: the store's duplicate refusal reaches the user as a
        // message.
        t.edit("onvan")->setText(QStringLiteral("اشخاص"));
        t.matn()->setPlainText(QStringLiteral("x"));
        t.button("BitBtn4")->click();
        QCOMPARE(f.messages.texts(), QStringList{Texts::duplicate});
        f.messages.clear();
        t.edit("onvan")->setText(QStringLiteral("تبریک"));
        t.matn()->setPlainText(QStringLiteral("خط یک\nخط دو"));
        t.button("BitBtn4")->click();
        QCOMPARE(f.messages.texts(), QStringList{Texts::saved});
        // Typed with LF, stored with CRLF.
        QCOMPARE(text(11), QStringLiteral("خط یک\r\nخط دو"));
        // The listing took in the new row without a search: ten and one.
        QCOMPARE(t.ids().size(), 11);

        // A key template: the title stays, the text changes.
        f.messages.clear();
        t.choose(6);
        t.edit("onvan")->setText(QStringLiteral("دیگر"));
        t.matn()->setPlainText(QStringLiteral("متن نو"));
        t.button("BitBtn1")->click();
        // Two messages in this order: first why the title stays, then that the edit was done.
        QCOMPARE(f.messages.texts(), (QStringList{Texts::keyTitle, Texts::edited}));
        QCOMPARE(title(6), Texts::ownerKey);
        QCOMPARE(text(6), QStringLiteral("متن نو"));

        // Deleted at another workstation meanwhile: said so, not "edited".
        f.messages.clear();
        t.choose(11);
        // The row goes through another connection after it was chosen, so the window still shows
        // it and still offers to edit it.
        QSqlQuery(f.db.admin()).exec(QStringLiteral("DELETE FROM sms_pishnevis WHERE id_sms_pishnevis = 11"));
        t.button("BitBtn1")->click();
        QCOMPARE(f.messages.texts(), QStringList{Texts::missing});

        // Key templates are never deleted and the question is not even asked.
        SmsTemplateStore().add(QStringLiteral("حذفی"), QStringLiteral("متن"), QStringLiteral("1"));
        t.button("BitBtn2")->click();
        f.messages.clear();
        t.choose(10);
        t.button("BitBtn6")->click();
        // One message, the refusal. Asking first would let the user confirm something that is then
        // not done.
        QCOMPARE(f.messages.texts(), QStringList{Texts::keyDelete});
        f.messages.clear();
        t.choose(12);
        // Cancel serves the next question alone, so the deletion further down meets the default
        // reply and goes through.
        f.messages.answer(QMessageBox::Cancel);
        t.button("BitBtn6")->click();
        QCOMPARE(f.messages.texts(), QStringList{Texts::confirmDelete});
        QCOMPARE(title(12), QStringLiteral("حذفی"));
        f.messages.clear();
        t.choose(12);
        t.button("BitBtn6")->click();
        QCOMPARE(f.messages.texts(), (QStringList{Texts::confirmDelete, Texts::deleted}));
        // Ten at the start, 11 and 12 added, both gone again.
        QCOMPARE(templates(), 10);
        QCOMPARE(f.logLines().last(), QStringLiteral("حذف پیامک پیش نویس با عنوان حذفی و متن: متن"));
    }

    // Another workstation saves the chosen template while the window shows it: a field only one side
    // changed keeps its change; one both changed differently is refused with nothing written.
    void editMeetsAnotherWorkstationsSave_data()
    {
        // The columns hold the names of table columns, so one test body can change and read either
        // field. Their names must match the QFETCH names below.
        QTest::addColumn<QString>("theirColumn");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("myColumn");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<bool>("refused");
        const QString title = QStringLiteral("onvan_sms_pishnevis"),
                      text = QStringLiteral("matn_sms_pishnevis");
        QTest::newRow("text changed, title edited") << text << "تبریک نو" << title << "تولد" << false;
        QTest::newRow("title changed, text edited") << title << "تولد" << text << "متن من" << false;
        // Both sides changed the text, but to the same value, so there is nothing to decide and
        // the edit passes.
        QTest::newRow("same text typed at both") << text << "متن من" << text << "متن من" << false;
        QTest::newRow("text edited at both") << text << "تبریک نو" << text << "متن من" << true;
        QTest::newRow("title edited at both") << title << "تولد" << title << "سالگرد" << true;
    }
    void editMeetsAnotherWorkstationsSave()
    {
        QFETCH(QString, theirColumn);
        QFETCH(QString, theirs);
        QFETCH(QString, myColumn);
        QFETCH(QString, mine);
        QFETCH(bool, refused);
        SmsFixture f;
        KeyboardLayout::setSwitcher([](const QString&) {});
        qint64 id = 0;
        SmsTemplateStore().add(QStringLiteral("تبریک"), QStringLiteral("متن"), QStringLiteral("1"), &id);
        // A column name cannot be bound as a value, so it is put into the statement with arg();
        // the id is bound.
        const auto stored = [&](const QString& column) {
            return db().scalar(
                QStringLiteral("SELECT %1 FROM sms_pishnevis WHERE id_sms_pishnevis = ?").arg(column), {id});
        };
        Window t;
        // The choice comes before the other save: the window now holds the old values and later
        // compares the stored row with them.
        t.choose(id);
        // Taken after opening, because showing the window writes a log line of its own.
        const QStringList linesBefore = f.logLines();
        {
            // The block ends the second workstation before the window saves, so its change is
            // complete by then.
            SecondWorkstation other(f.db);
            other.db().update(QStringLiteral("sms_pishnevis"), {{theirColumn, theirs}},
                              QStringLiteral("id_sms_pishnevis"), id);
        }
        // Just one field is typed into; the other keeps what the window loaded, which marks it as
        // not changed by this user.
        if (myColumn == QStringLiteral("onvan_sms_pishnevis"))
            t.edit("onvan")->setText(mine);
        else
            t.matn()->setPlainText(mine);
        f.messages.clear();
        // Matters in the refused cases, where a question comes: No leaves the typed text in place.
        // The other cases ask nothing.
        f.messages.answer(QMessageBox::No);
        t.button("BitBtn1")->click();

        // Holds in all cases: the other workstation's value is never overwritten with a different
        // one.
        QCOMPARE(stored(theirColumn).toString(), theirs);
        if (refused) {
            QCOMPARE(f.messages.texts(), QStringList{ChangedElsewhere().text()});
            QCOMPARE(f.messages.shown().first().icon, MessageIcon::Question);
            // The value typed here is still in its field after No, so the user does not have to
            // type it again.
            QCOMPARE(myColumn == QStringLiteral("onvan_sms_pishnevis") ? t.edit("onvan")->text()
                                                                       : t.matn()->toPlainText(),
                     mine);
            // Neither the add nor the other save fills this column, so an entry here could come
            // from the refused edit alone.
            QVERIFY(stored(QStringLiteral("log")).isNull());
            QCOMPARE(f.logLines(), linesBefore);
        } else {
            QCOMPARE(f.messages.texts(), QStringList{Texts::edited});
            QCOMPARE(stored(myColumn).toString(), mine);
            QCOMPARE(f.logLines().size(), linesBefore.size() + 1);
        }
    }

    // Yes loads the stored template into the window; a save from there writes the clerk's change.
    void aRefusedEditLoadsTheStoredTemplateOnYes()
    {
        SmsFixture f;
        KeyboardLayout::setSwitcher([](const QString&) {});
        qint64 id = 0;
        SmsTemplateStore().add(QStringLiteral("تبریک"), QStringLiteral("متن"), QStringLiteral("1"), &id);
        Window t;
        t.choose(id);
        // Both fields change behind the window. The title could be merged, as the clerk leaves it
        // alone, but the text is about to differ on both sides, and that refuses the whole edit.
        db().exec(
            QStringLiteral("UPDATE sms_pishnevis SET onvan_sms_pishnevis = 'تولد', matn_sms_pishnevis = "
                           "'تبریک نو' WHERE id_sms_pishnevis = ?"),
            {id});
        t.matn()->setPlainText(QStringLiteral("متن من"));
        f.messages.clear();
        // No answer is set here, so the default reply accepts the question and loads the stored
        // row.
        t.button("BitBtn1")->click();
        QCOMPARE(f.messages.texts(), QStringList{ChangedElsewhere().text()});
        // Both fields are replaced, the clerk's typed text too.
        QCOMPARE(t.edit("onvan")->text(), QStringLiteral("تولد"));
        QCOMPARE(t.matn()->toPlainText(), QStringLiteral("تبریک نو"));

        f.messages.clear();
        t.matn()->setPlainText(QStringLiteral("متن من"));
        // The same text passes this time: the window now compares with the row it just loaded, and
        // that has not changed since.
        t.button("BitBtn1")->click();
        QCOMPARE(f.messages.texts(), QStringList{Texts::edited});
        // The title from the other side survives the save.
        QCOMPARE(title(id), QStringLiteral("تولد"));
        QCOMPARE(text(id), QStringLiteral("متن من"));
    }

    void editNeedsAChosenRow()
    {
        SmsFixture f;
        KeyboardLayout::setSwitcher([](const QString&) {});
        Window t;
        f.messages.clear();
        t.edit("onvan")->setText(QStringLiteral("a"));
        t.matn()->setPlainText(QStringLiteral("b"));
        // click() does nothing on a disabled button, and without a chosen row this one is
        // disabled. Enabling it by hand reaches the handler's own check.
        t.button("BitBtn1")->setEnabled(true);
        t.button("BitBtn1")->click();
        QCOMPARE(f.messages.texts(), QStringList{Texts::chooseOne});
    }

    void doubleClickFillsTheComposeWindow()
    {
        SmsFixture f;
        KeyboardLayout::setSwitcher([](const QString&) {});
        Window t;
        // Also scrolls the row into view, which the double click below relies on for its
        // rectangle.
        t.choose(10);
        auto* model = qobject_cast<PagedQueryModel*>(t.grid()->model());
        const QModelIndex index = model->index(model->rowOfId(10), 1);
        QTest::mouseDClick(t.grid()->viewport(), Qt::LeftButton, {}, t.grid()->visualRect(index).center());
        QVERIFY(!t.w || !t.w->isVisible());
        // The office marks between # signs are replaced with the office data the fixture holds,
        // and line ends become CRLF, so the compose window gets a message ready to send.
        const QString expected = SmsText::withCrLf(text(10))
                                     .replace(QStringLiteral("#نام دفتر#"), QStringLiteral("املاک نمونه"))
                                     .replace(QStringLiteral("#آدرس دفتر#"), QStringLiteral("تهران"))
                                     .replace(QStringLiteral("#تلفن دفتر#"), QStringLiteral("021-5555"));
        QCOMPARE(t.compose.messageText(), expected);
    }

    void escapeCountsOnlyWithoutAFocusedControl()
    {
        SmsFixture f;
        KeyboardLayout::setSwitcher([](const QString&) {});
        Window t;
        f.messages.clear();
        // While a field has the focus, Escape neither asks nor closes.
        t.edit("Edit1")->setFocus();
        QTest::keyClick(t.edit("Edit1"), Qt::Key_Escape);
        QVERIFY(f.messages.texts().isEmpty());
        QVERIFY(t.w->isVisible());
        // Giving the window the focus may still leave a child as its focus widget, so that one is
        // cleared too; otherwise this would repeat the case above.
        t.w->setFocus();
        if (QWidget* focused = t.w->focusWidget())
            focused->clearFocus();
        // The default reply accepts the question, so the window goes.
        QTest::keyClick(t.w, Qt::Key_Escape);
        QCOMPARE(f.messages.texts(), QStringList{Texts::closeQuestion});
        QVERIFY(!t.w || !t.w->isVisible());
    }
    // Keys typed faster than a search runs are read first: one search for the whole word.
    void typingSearchesOnceForTheWord()
    {
        SmsFixture f;
        KeyboardLayout::setSwitcher([](const QString&) {});
        Window t;
        const QString word = QStringLiteral("ثبت");
        // One setText() is one search. Its number of SELECT statements is the measure for the
        // typed word, so the check holds however many statements a search takes.
        const qint64 oneSearch = selectsDuring([&] { t.edit("Edit1")->setText(word); });
        QCOMPARE(t.ids(), (QList<qint64>{4, 5, 6}));
        // Typing has to start from the full list, or the unchanged count during the keys would
        // prove nothing.
        t.edit("Edit1")->clear();
        QCOMPARE(t.ids().size(), 10);
        const qint64 typed = selectsDuring([&] {
            typeKeys(t.edit("Edit1"), word);
            // A failed check here leaves the lambda, not the test. Reading the ids costs no
            // SELECT, or the comparison of the two counts at the end would not come out equal.
            QCOMPARE(t.ids().size(), 10); // nothing searched while the keys come
        });
        // The waiting search has run by the time selectsDuring() returns.
        QCOMPARE(t.ids(), (QList<qint64>{4, 5, 6}));
        // A search for each of the three letters would have made about three times as many.
        QCOMPARE(typed, oneSearch);
    }
};

QTEST_MAIN(TestSmsTemplates)
#include "tst_sms_templates.moc"
