// The persons window and its store as a user meets them: the namesake rule, save, edit with rename,
// delete with its cascade, the card, and the hand-back to an entry form.
#include <atomic>
#include <thread>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/PersonHandBack.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "persons/Ashkhas.h"
#include "persons/PersonStore.h"
#include "persons/PersonsWiring.h"
#include "support/MessageRecorder.h"
#include "support/SecondWorkstation.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::SecondWorkstation;
using test::TestDatabase;

namespace {

namespace Texts {
// These texts are written out here instead of being taken from the program, so a changed wording
// or a lost blank makes the comparisons fail.
const QString required = QStringLiteral("نام و تلفن مالک حتما باید وارد شود");
const QString namesake = QStringLiteral(
    "این نام قبلا ثبت شده است، چنانچه مایل به ثبت مجدد این نام می باشید کد ملی جدید را وارد کنید");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString confirmDelete = QStringLiteral(
    "کلیه فایل های مالکین، متقاضیان و قراردادها که با این نام ثبت شده اند پاک می شوند! آیا مایلید؟");
const QString deleted = QStringLiteral("اطلاعات مورد نظر حذف گردید");
const QString closeQuestion = QStringLiteral("آیا از بستن پنجره مطمئن هستید؟");
// The blanks at the end belong to the text: two follow the word here, one in the edit and delete
// prefixes, and the id comes right after them.
const QString addLog = QStringLiteral("ثبت اشخاص---شناسه  ");
const QString editLog = QStringLiteral("ویرایش اشخاص---شناسه ");
const QString deleteLog = QStringLiteral("حذف اشخاص---شناسه ");
const QString man = QStringLiteral("مرد");
const QString woman = QStringLiteral("زن");
const QString smsTemplate = QStringLiteral("اشخاص");
const QString idPlaceholder = QStringLiteral("کد شخص");
const QString missing = QStringLiteral("شخص مورد نظر یافت نشد");
} // namespace Texts

TDatabase& db()
{
    return TDatabase::instance();
}

// Without a code the column is stored as null, which is how a person with no national code looks
// to the namesake rule. The phones get a default because the window refuses to save a person
// without them.
qint64 addPerson(const QString& name, const QVariant& code = {},
                 const QVariant& tell = QStringLiteral("0912"))
{
    return db().insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), name},
                                                   {QStringLiteral("code_melli"), code},
                                                   {QStringLiteral("tell_ashkhas"), tell}});
}

// A null flag means the file is under no contract; the delete tests pass -1 for one that is. The
// owner is linked by id and also copied by name, so a rename has two things to match.
qint64 addFile(qint64 person, const QString& name, const QVariant& underContract = {})
{
    return db().insert(QStringLiteral("malekin"), {{QStringLiteral("id_ashkhas"), person},
                                                   {QStringLiteral("name_malek"), name},
                                                   {QStringLiteral("gharardad_malekin"), underContract}});
}

// The applicant's counterpart of addFile, with the same meaning of the flag.
qint64 addRequest(qint64 person, const QString& name, const QVariant& underContract = {})
{
    return db().insert(QStringLiteral("motaghaziyan"),
                       {{QStringLiteral("id_ashkhas"), person},
                        {QStringLiteral("name_motaghazi"), name},
                        {QStringLiteral("gharardad_motaghaziyan"), underContract}});
}

// A contract holds both parties by id and by name, plus the file and the request it joins.
// Inserting it here does not touch the flags of that file and request; a test that needs them set
// does so itself.
qint64 addContract(qint64 owner, const QString& ownerName, qint64 file, qint64 applicant,
                   const QString& applicantName, qint64 request)
{
    return db().insert(QStringLiteral("gharardad"), {{QStringLiteral("id_malek"), owner},
                                                     {QStringLiteral("name_malek"), ownerName},
                                                     {QStringLiteral("id_malekin"), file},
                                                     {QStringLiteral("id_motaghazi"), applicant},
                                                     {QStringLiteral("name_motaghazi"), applicantName},
                                                     {QStringLiteral("id_motaghaziyan"), request}});
}

// Table and column names cannot be bound as parameters, so they go into the text between
// backquotes, and just the id is bound. The result stays a QVariant so that callers can tell null
// from an empty text.
QVariant cell(const QString& table, const QString& column, const QString& key, qint64 id)
{
    return db().scalar(QStringLiteral("SELECT `%1` FROM `%2` WHERE `%3` = ?").arg(column, table, key), {id});
}

// Reads the first column of the first row as a number, so it also serves for fetching a single id.
int count(const QString& sql, const QVariantList& values = {})
{
    return db().scalar(sql, values).toInt();
}

// Sorted by the log's own key, so the lines come in the order they were written.
QStringList logLines()
{
    QSqlQuery q = db().exec(QStringLiteral("SELECT info FROM user_log ORDER BY id_user_log"));
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    return lines;
}

// A closed window may still wait for its queued deletion; this carries it out without returning to
// the event loop.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The current persons window, driven through its controls.
struct Window
{
    // The window can be deleted while a test still holds this wrapper. The QPointer then becomes
    // null, and open() answers false instead of touching a dead object.
    QPointer<TF_Ashkhas> w;

    explicit Window(TF_Ashkhas* window) : w(window) {}
    // Controls are looked up by object name. The name must exist on the window, because callers
    // use the result without checking it.
    QLineEdit* edit(const char* name) const { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPlainTextEdit* memo(const char* name) const
    {
        return w->findChild<QPlainTextEdit*>(QString::fromLatin1(name));
    }
    QComboBox* list(const char* name) const { return w->findChild<QComboBox*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) const
    {
        return w->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    void click(const char* name) const { button(name)->click(); }
    // Sets the three fields the namesake and required rules look at; the remaining controls keep
    // what the window put there.
    void fill(const QString& name, const QString& code, const QString& tell) const
    {
        edit("name_ashkhas")->setText(name);
        edit("code_melli")->setText(code);
        memo("tell_ashkhas")->setPlainText(tell);
    }
    // Visibility of save, edit, delete, attach and SMS.
    QList<bool> buttons() const
    {
        QList<bool> shown;
        // isHidden tells whether the button itself was hidden, whereas isVisible would also depend
        // on the window being shown.
        for (const char* b : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5"})
            shown << !button(b)->isHidden();
        return shown;
    }
    // False both for a window that was closed and for one already deleted.
    bool open() const { return w && w->isVisible(); }
    // Types value into the control of a column, as the clerk would.
    void type(const QString& column, const QString& value) const
    {
        // The controls carry the names of their columns, so one string serves for the control here
        // and for the stored cell in the checks. The casts pick the setter that fits the kind of
        // control.
        QWidget* c = w->findChild<QWidget*>(column);
        if (auto* e = qobject_cast<QLineEdit*>(c))
            e->setText(value);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(c))
            m->setPlainText(value);
        else if (auto* l = qobject_cast<QComboBox*>(c))
            l->setCurrentText(value);
    }
    // The counterpart of type() for reading. The column must belong to a line edit, a memo or a
    // list, as the last cast is used without a check.
    QString shown(const QString& column) const
    {
        QWidget* c = w->findChild<QWidget*>(column);
        if (auto* e = qobject_cast<QLineEdit*>(c))
            return e->text();
        if (auto* m = qobject_cast<QPlainTextEdit*>(c))
            return m->toPlainText();
        return qobject_cast<QComboBox*>(c)->currentText();
    }
    // Window shortcuts need the window active.
    bool activate() const
    {
        // Activation is up to the window system and takes time, so the result is waited for; false
        // means it did not happen before the timeout.
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }
};

// An entry form standing in for the owners' and applicants' forms.
struct Receiver : QObject
{
    QString name;
    qint64 id = 0;
    // Counting the calls tells a delivery made twice from one made once, which name and id alone
    // would not show.
    int calls = 0;
};

} // namespace

class TestPersons : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so none depends on the clock, the user, the waiting
    // form or the handlers left by another.
    void init()
    {
        // The time has a leading zero in each part, so the stored texts also show that the parts
        // are padded to two digits.
        Clock::setSource([] { return QDateTime(QDate(2019, 9, 27), QTime(9, 3, 7)); }); // 1398/07/05
        appState().username = QStringLiteral("1");
        PersonHandBack::clearWaiting();
        // A fresh object drops handlers set by an earlier test, such as the SMS one. wirePersons
        // has to follow, since this assignment would also wipe what it connects.
        services() = Services();
        wirePersons();
    }
    // Runs even when a check failed and left the test early, so a window still open is closed here
    // instead of reaching the next test. The fixed clock is dropped last.
    void cleanup()
    {
        if (QWidget* w = WindowRegistry::current<TF_Ashkhas>())
            w->close();
        flushDeletes();
        Clock::setSource({});
    }

    // Each row gives the persons already stored, what the clerk types and the one message
    // expected. Together the rows state the rule: a stored name may be used again just with a
    // national code that none of its namesakes holds.
    void namesakeRule_data()
    {
        QTest::addColumn<QVariantList>("stored"); // pairs of name and national code (null: none)
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tell");
        QTest::addColumn<QString>("message");
        const QString a = QStringLiteral("علی رضایی");
        const QVariant none;
        QTest::newRow("no name") << QVariantList{} << QString() << QString() << "0912" << Texts::required;
        // Blanks and line breaks alone do not count as a phone number.
        QTest::newRow("no phones") << QVariantList{} << a << QString() << "  \n" << Texts::required;
        QTest::newRow("new name") << QVariantList{a, none} << QStringLiteral("حسن") << QString() << "0912"
                                  << Texts::saved;
        QTest::newRow("namesake, no code")
            << QVariantList{a, none} << a << QString() << "0912" << Texts::namesake;
        // The name is compared without the blanks around it; otherwise a stray space would get
        // past the rule.
        QTest::newRow("blanks around the name") << QVariantList{a, none} << QStringLiteral(" %1 ").arg(a)
                                                << QString() << "0912" << Texts::namesake;
        QTest::newRow("namesake, new code") << QVariantList{a, none} << a << "1"
                                            << "0912" << Texts::saved;
        // The first namesake has no code and the second holds 1, so typing 1 is refused although
        // one of the two does not have it.
        QTest::newRow("third with a held code") << QVariantList{a, none, a, QStringLiteral("1")} << a << "1"
                                                << "0912" << Texts::namesake;
        // The code matches the second of two namesakes, so looking at the first one alone would
        // wrongly accept it.
        QTest::newRow("code held by one of two")
            << QVariantList{a, QStringLiteral("1"), a, QStringLiteral("2")} << a << "2"
            << "0912" << Texts::namesake;
        // A code stored under a different name does not matter: this is the first person of the
        // typed name, so it needs no code at all.
        QTest::newRow("code of another name")
            << QVariantList{QStringLiteral("حسن"), QStringLiteral("1")} << a << ""
            << "0912" << Texts::saved;
        // Exact text: the Arabic yeh makes another name, though the collation calls them equal.
        QTest::newRow("arabic yeh") << QVariantList{QStringLiteral("علي رضايي"), none} << a << QString()
                                    << "0912" << Texts::saved;
    }
    void namesakeRule()
    {
        QFETCH(QVariantList, stored);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, tell);
        QFETCH(QString, message);
        TestDatabase t;
        // The list is flat, name then code, hence steps of two: four entries make two persons.
        for (int i = 0; i < stored.size(); i += 2)
            addPerson(stored.at(i).toString(), stored.at(i + 1));
        MessageRecorder messages;
        Window f(TF_Ashkhas::openNew());
        f.fill(name, code, tell);
        f.click("BitBtn1");
        QCOMPARE(messages.texts(), QStringList{message});
        // The row count shows what was really written, whatever the message said. With four
        // entries stored, a save must leave three rows and a refusal two.
        const int rows = count(QStringLiteral("SELECT COUNT(*) FROM ashkhas"));
        if (message == Texts::saved) {
            QCOMPARE(rows, stored.size() / 2 + 1);
            QVERIFY(!f.open());
        } else {
            QCOMPARE(rows, stored.size() / 2);
            QVERIFY(logLines().isEmpty());
            QVERIFY(f.open()); // a refusal leaves the window as it was
            // The text is compared as typed, blanks included, so a refusal may not tidy up the
            // field either.
            QCOMPARE(f.edit("name_ashkhas")->text(), name);
        }
    }

    // Follows one new person from the controls to the row, the audit columns and the log line.
    void saveStoresTheFilledColumns()
    {
        TestDatabase t;
        MessageRecorder messages;
        // Rows saved and deleted before: the new id is the inserted row's own, not a count.
        db().exec(QStringLiteral("ALTER TABLE ashkhas AUTO_INCREMENT = 41"));
        Window f(TF_Ashkhas::openNew());
        // A new person can be saved and given attachments; edit, delete and SMS stay hidden
        // because no row exists yet.
        QCOMPARE(f.buttons(), (QList<bool>{true, false, false, true, false}));
        // The lists start at presets, and both are changed below, so the stored values can be told
        // from the presets.
        QCOMPARE(f.list("sex_ashkhas")->currentText(), Texts::man);
        QCOMPARE(f.list("emtiyaz_ashkhas")->currentText(), QStringLiteral("1"));
        f.fill(QStringLiteral("مریم احمدی"), QStringLiteral("0012345678"), QStringLiteral("0912\n021"));
        f.edit("maharat_ashkhas")->setText(QStringLiteral("معلم"));
        f.list("sex_ashkhas")->setCurrentText(Texts::woman);
        f.list("emtiyaz_ashkhas")->setCurrentText(QStringLiteral("4"));
        f.click("BitBtn1");
        QCOMPARE(messages.texts(), QStringList{Texts::saved});

        // The checks below address the columns by position, so this order and the indices 0 to 13
        // have to change together.
        QSqlQuery q = db().exec(QStringLiteral(
            "SELECT id_ashkhas, name_ashkhas, code_melli, tell_ashkhas, address_ashkhas, maharat_ashkhas, "
            "sex_ashkhas, emtiyaz_ashkhas, info_ashkhas, ashkhas_date, ashkhas_time, user_name, log, aks "
            "FROM ashkhas"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 41);
        QCOMPARE(q.value(1).toString(), QStringLiteral("مریم احمدی"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("0012345678"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("0912\n021"));
        QVERIFY(q.value(4).isNull()); // empty controls leave their columns unset
        QCOMPARE(q.value(5).toString(), QStringLiteral("معلم"));
        QCOMPARE(q.value(6).toString(), Texts::woman);
        QCOMPARE(q.value(7).toInt(), 4);
        QVERIFY(q.value(8).isNull());
        // Date and time come from the clock fixed in init, the first written in the Persian
        // calendar, and the user name from appState.
        QCOMPARE(q.value(9).toString(), QStringLiteral("1398/07/05"));
        QCOMPARE(q.value(10).toString(), QStringLiteral("09:03:07"));
        QCOMPARE(q.value(11).toString(), QStringLiteral("1"));
        // A first save leaves log empty; an edit is what adds a line to it.
        QVERIFY(q.value(12).isNull());
        QVERIFY(q.value(13).isNull());
        // The line joins id, name and phones with three hyphens and keeps the line break between
        // the two numbers.
        QCOMPARE(logLines(), QStringList{Texts::addLog + QStringLiteral("41---مریم احمدی---0912\n021")});
        QVERIFY(!f.open());
    }

    // On a server that would cut them, notes longer than their column holds are refused naming the box;
    // nothing is written and the window stays open with the text.
    void overlongNotesAreRefused()
    {
        TestDatabase t;
        // Without strict mode the server shortens a value that is too long and merely warns, so
        // the refusal has to come from the program.
        db().exec(QStringLiteral("SET SESSION sql_mode = ''"));
        MessageRecorder messages;
        Window f(TF_Ashkhas::openNew());
        f.fill(QStringLiteral("مریم احمدی"), QString(), QStringLiteral("0912"));
        // This letter takes two bytes in UTF-8, so the notes are 40000 characters but 80000 bytes,
        // and a limit counted in bytes is reached at half as many characters.
        const QString notes = QStringLiteral("ی").repeated(40000);
        f.memo("info_ashkhas")->setPlainText(notes);
        f.click("BitBtn1");
        QCOMPARE(messages.texts().size(), 1);
        // Just the label of the box is required in the message; the rest of the wording may
        // change.
        QVERIFY2(messages.texts().first().contains(QStringLiteral("«توضیحات»")),
                 qPrintable(messages.texts().first()));
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ashkhas")), 0);
        QVERIFY(logLines().isEmpty());
        QVERIFY(f.open());
        QCOMPARE(f.memo("info_ashkhas")->toPlainText(), notes);
    }

    // Covers two rules of an edit: an emptied box does not erase its column, and the person's own
    // row is not counted as a namesake of itself.
    void editKeepsEmptiedFieldsAndSkipsItsOwnRow()
    {
        TestDatabase t;
        const QString a = QStringLiteral("علی رضایی");
        const qint64 id = addPerson(a, {}, QStringLiteral("0912"));
        // addPerson does not set these two columns, so they are filled directly before the window
        // loads the row.
        db().exec(QStringLiteral("UPDATE ashkhas SET info_ashkhas = 'notes', address_ashkhas = 'addr' "
                                 "WHERE id_ashkhas = ?"),
                  {id});
        MessageRecorder messages;
        Window f(TF_Ashkhas::openStored(id, TF_Ashkhas::Mode::Edit));
        // For a stored person the save button gives way to edit, delete and SMS, so the row cannot
        // be inserted a second time from here.
        QCOMPARE(f.buttons(), (QList<bool>{false, true, true, true, true}));
        QCOMPARE(f.memo("info_ashkhas")->toPlainText(), QStringLiteral("notes"));
        f.memo("info_ashkhas")->clear();
        f.memo("tell_ashkhas")->setPlainText(QStringLiteral("0935"));
        f.click("BitBtn2");
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        // The notes box was cleared, yet the old text is still stored, while the changed phones
        // were written by the same save.
        QCOMPARE(cell("ashkhas", "info_ashkhas", "id_ashkhas", id).toString(), QStringLiteral("notes"));
        QCOMPARE(cell("ashkhas", "tell_ashkhas", "id_ashkhas", id).toString(), QStringLiteral("0935"));
        // A null log takes the one audit line.
        QCOMPARE(cell("ashkhas", "log", "id_ashkhas", id).toString(),
                 QStringLiteral("1398/07/05***09:03:07***1\r\n"));
        // The log line carries the phones as they are after the edit.
        QCOMPARE(logLines(), QStringList{Texts::editLog + QString::number(id) + QStringLiteral("---") + a +
                                         QStringLiteral("---0935")});
        QVERIFY(!f.open());

        // With a namesake stored meanwhile, the same empty national code is refused.
        addPerson(a, QStringLiteral("7"));
        messages.clear();
        // The opened person has no code and the new namesake holds 7. An empty code does not set
        // the two apart, so the same save that worked above is now refused.
        Window g(TF_Ashkhas::openStored(id, TF_Ashkhas::Mode::Edit));
        // F5 saves only a new person: an opened one is neither inserted again nor edited.
        QVERIFY(g.activate());
        QTest::keyClick(g.w, Qt::Key_F5);
        QVERIFY(messages.texts().isEmpty());
        g.click("BitBtn2");
        QCOMPARE(messages.texts(), QStringList{Texts::namesake});
        // The one line is that of the first edit; neither F5 nor the refusal added another.
        QCOMPARE(logLines().size(), 1);
    }

    // Another workstation saves the person between this window's load and its save. Only the fields the
    // clerk changed are written, so another field saved meanwhile stays; where both changed the same field,
    // nothing is written and the clerk is asked whether to load the stored person, the typed value staying
    // in the window on No. The gender and rating lists' presets over unset columns are never written.
    void editMeetsAnotherWorkstationsSave_data()
    {
        // The first two columns are what the other workstation stores, the next two what the clerk
        // types here. refused is true where both changed the same column to different values.
        QTest::addColumn<QString>("theirColumn");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("myColumn");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<bool>("refused");
        const QString tell = QStringLiteral("tell_ashkhas"), job = QStringLiteral("maharat_ashkhas");
        const QString name = QStringLiteral("name_ashkhas");
        QTest::newRow("phone added, job edited") << tell << "0912\n0935" << job << "معلم" << false;
        // The window shows the preset gender over a column that was null when loaded. If that
        // preset were written along with the rating, it would replace the value the other
        // workstation has just stored.
        QTest::newRow("gender set, rating edited") << "sex_ashkhas" << Texts::woman << "emtiyaz_ashkhas"
                                                   << "4" << false;
        // Both sides want the same value, so nothing would be lost and the save goes through.
        QTest::newRow("same job typed at both") << job << "معلم" << job << "معلم" << false;
        // The window loaded a third value, so the stored job differs both from what was loaded and
        // from what is typed.
        QTest::newRow("job edited at both") << job << "راننده" << job << "معلم" << true;
        QTest::newRow("renamed at both") << name << "علی رضایی نژاد" << name << "علی رضائی" << true;
        // The column was null at loading although the list showed 1. The other side then stored 2
        // and the clerk picked 4, which counts as a change on both sides.
        QTest::newRow("rating set, rating edited") << "emtiyaz_ashkhas"
                                                   << "2"
                                                   << "emtiyaz_ashkhas"
                                                   << "4" << true;
    }
    void editMeetsAnotherWorkstationsSave()
    {
        QFETCH(QString, theirColumn);
        QFETCH(QString, theirs);
        QFETCH(QString, myColumn);
        QFETCH(QString, mine);
        QFETCH(bool, refused);
        TestDatabase t;
        const QString a = QStringLiteral("علی رضایی");
        const qint64 id = addPerson(a, {}, QStringLiteral("0912"));
        // Gives the job a value of its own, so the rows that change it start from a text and not
        // from null.
        db().exec(QStringLiteral("UPDATE ashkhas SET maharat_ashkhas = 'کارمند' WHERE id_ashkhas = ?"), {id});
        // Reads the column from the table at each call, so the checks see the state after the
        // save.
        const auto stored = [&](const QString& column) {
            return cell(QStringLiteral("ashkhas"), column, QStringLiteral("id_ashkhas"), id);
        };
        MessageRecorder messages;
        // The window must load before the other workstation writes; its loaded values are then
        // outdated when the clerk saves.
        Window f(TF_Ashkhas::openStored(id, TF_Ashkhas::Mode::Edit));
        {
            SecondWorkstation other(t);
            other.db().update(QStringLiteral("ashkhas"), {{theirColumn, theirs}},
                              QStringLiteral("id_ashkhas"), id);
        }
        // The answer is set beforehand because the question is asked and answered inside the
        // click.
        messages.answer(QMessageBox::No);
        f.type(myColumn, mine);
        f.click("BitBtn2");

        // Holds in each case: a refused save leaves their value alone, and an accepted one either
        // wrote another column or the very same value.
        QCOMPARE(stored(theirColumn).toString(), theirs);
        if (refused) {
            QCOMPARE(messages.texts(), QStringList{ChangedElsewhere().text()});
            QCOMPARE(messages.shown().first().icon, MessageIcon::Question);
            QVERIFY(f.open());
            QCOMPARE(f.shown(myColumn), mine);
            // The row's own log is still null and no log line exists, so the refused edit left no
            // trace behind.
            QVERIFY(stored(QStringLiteral("log")).isNull());
            QVERIFY(logLines().isEmpty());
        } else {
            QCOMPARE(messages.texts(), QStringList{Texts::saved});
            QCOMPARE(stored(myColumn).toString(), mine);
            QVERIFY(!f.open());
            QCOMPARE(logLines().size(), 1);
        }
        // Neither touched the rest: what is unset stays unset.
        for (const QString& column : {QStringLiteral("sex_ashkhas"), QStringLiteral("emtiyaz_ashkhas"),
                                      QStringLiteral("address_ashkhas"), QStringLiteral("code_melli")})
            if (column != theirColumn && column != myColumn)
                QVERIFY2(stored(column).isNull(), qPrintable(column));
    }

    // Yes loads the stored person into the window; a save from there writes the clerk's change.
    void aRefusedEditLoadsTheStoredPersonOnYes()
    {
        TestDatabase t;
        const qint64 id = addPerson(QStringLiteral("علی"), {}, QStringLiteral("0912"));
        MessageRecorder messages;
        Window f(TF_Ashkhas::openStored(id, TF_Ashkhas::Mode::Edit));
        // Changes two columns behind the open window: the job, which the clerk will also edit, and
        // the phones, which the clerk never touches.
        db().exec(QStringLiteral("UPDATE ashkhas SET maharat_ashkhas = 'راننده', tell_ashkhas = '0935' "
                                 "WHERE id_ashkhas = ?"),
                  {id});
        f.type(QStringLiteral("maharat_ashkhas"), QStringLiteral("معلم"));
        // No answer was set, so the recorder gives its own, which is taken as Yes: the checks
        // below find the stored values loaded.
        f.click("BitBtn2");
        QCOMPARE(messages.texts(), QStringList{ChangedElsewhere().text()});
        QVERIFY(f.open());
        // The clerk's text is gone from the box, as loading replaces what was typed. The phones
        // are refreshed too, not just the field in conflict.
        QCOMPARE(f.shown(QStringLiteral("maharat_ashkhas")), QStringLiteral("راننده"));
        QCOMPARE(f.shown(QStringLiteral("tell_ashkhas")), QStringLiteral("0935"));

        messages.clear();
        // The very same change is accepted now, because the stored job equals the one the window
        // loaded last.
        f.type(QStringLiteral("maharat_ashkhas"), QStringLiteral("معلم"));
        f.click("BitBtn2");
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        QCOMPARE(cell("ashkhas", "maharat_ashkhas", "id_ashkhas", id).toString(), QStringLiteral("معلم"));
        QCOMPARE(cell("ashkhas", "tell_ashkhas", "id_ashkhas", id).toString(), QStringLiteral("0935"));
        // The gender shown was a preset over null, and neither the reload nor the save turned it
        // into a stored value.
        QVERIFY(cell("ashkhas", "sex_ashkhas", "id_ashkhas", id).isNull());
    }

    // Two persons share one name, so names alone cannot say whose rows are whose. The rows are set
    // up so that changing too many or too few of them shows.
    void renameReachesOnlyThePersonsOwnRows()
    {
        TestDatabase t;
        const QString a = QStringLiteral("علی رضایی");
        const qint64 p = addPerson(a, QStringLiteral("1"));
        const qint64 namesake = addPerson(a, QStringLiteral("2"));
        const qint64 ownFile = addFile(p, a);
        // This file belongs to the person but carries another text as its name. It must keep it,
        // so a row is renamed when it has both the person's id and the old name.
        const qint64 otherText = addFile(p, QStringLiteral("علی"));
        const qint64 namesakeFile = addFile(namesake, a);
        const qint64 ownRequest = addRequest(p, a);
        const qint64 namesakeRequest = addRequest(namesake, a);
        // In c1 the person is the owner and the namesake the applicant; in c2 it is the other way
        // round. Both contracts hold the same name twice, and just one side of each may change.
        const qint64 c1 = addContract(p, a, ownFile, namesake, a, namesakeRequest);
        const qint64 c2 = addContract(namesake, a, namesakeFile, p, a, ownRequest);

        MessageRecorder messages;
        const QString b = QStringLiteral("علی رضایی نژاد");
        Window f(TF_Ashkhas::openStored(p, TF_Ashkhas::Mode::Edit));
        f.edit("name_ashkhas")->setText(b);
        f.click("BitBtn2");
        QCOMPARE(messages.texts(), QStringList{Texts::saved});

        QCOMPARE(cell("malekin", "name_malek", "id_malekin", ownFile).toString(), b);
        QCOMPARE(cell("malekin", "name_malek", "id_malekin", otherText).toString(), QStringLiteral("علی"));
        QCOMPARE(cell("malekin", "name_malek", "id_malekin", namesakeFile).toString(), a);
        QCOMPARE(cell("motaghaziyan", "name_motaghazi", "id_motaghaziyan", ownRequest).toString(), b);
        QCOMPARE(cell("motaghaziyan", "name_motaghazi", "id_motaghaziyan", namesakeRequest).toString(), a);
        // In each contract the two sides are checked separately: the person's side has the new
        // name, the namesake's side still the old one.
        QCOMPARE(cell("gharardad", "name_malek", "id_gharardad", c1).toString(), b);
        QCOMPARE(cell("gharardad", "name_motaghazi", "id_gharardad", c1).toString(), a);
        QCOMPARE(cell("gharardad", "name_malek", "id_gharardad", c2).toString(), a);
        QCOMPARE(cell("gharardad", "name_motaghazi", "id_gharardad", c2).toString(), b);
        QCOMPARE(cell("ashkhas", "name_ashkhas", "id_ashkhas", namesake).toString(), a);

        // A name longer than the contracts' column reaches them cut to its length, and is found again.
        // Characters of two UTF-16 units are never split: the server counts them as one.
        const QString longName = QString(60, QChar(0x0628));
        // One such character is two UTF-16 units but one character for the server, so 45 of them
        // have a QString size of 90 and still fit whole. A cut after 45 units would split the
        // 23rd.
        const QString house = QStringLiteral("🏠");
        const QString emoji45 = house.repeated(45);
        // The single letter in front shifts the pairs by one unit. The 45 characters that fit are
        // the letter and 44 houses, 89 units, so a cut at 90 units would also split a pair.
        const QString emoji60 = QStringLiteral("ب") + house.repeated(59);
        // Each round renames from the name of the round before, so from the second round on the
        // contract has to be found by an old name that may have been shortened. The last round
        // returns to the first name.
        for (const QString& name : {longName, emoji45, emoji60, a}) {
            Window g(TF_Ashkhas::openStored(p, TF_Ashkhas::Mode::Edit));
            g.edit("name_ashkhas")->setText(name);
            g.click("BitBtn2");
            QCOMPARE(cell("malekin", "name_malek", "id_malekin", ownFile).toString(), name);
            // The expected text is counted in code points: 45 letters out of the 60, and the whole
            // name when it is shorter.
            const QList<uint> characters = name.toUcs4().mid(0, 45);
            QCOMPARE(cell("gharardad", "name_malek", "id_gharardad", c1).toString(),
                     QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                                       characters.size()));
        }
    }

    // Deletes a person who is an owner in one contract and an applicant in two, then looks at what
    // the other parties are left with.
    void deleteCascadesAndReleasesTheOtherParty()
    {
        TestDatabase t;
        // The value of the contract flag on a file or request that is taken; null means it is
        // free.
        const qint64 set = -1;
        const QString pn = QStringLiteral("پرویز"), qn = QStringLiteral("قاسم"), rn = QStringLiteral("رضا");
        const qint64 p = addPerson(pn, {}, QVariant()); // no phones: null
        const qint64 q = addPerson(qn);
        const qint64 r = addPerson(rn);
        const qint64 fileP = addFile(p, pn, set);
        const qint64 requestP = addRequest(p, pn, set);
        const qint64 fileQ = addFile(q, qn, set);
        const qint64 fileQ2 = addFile(q, qn, set);
        const qint64 requestQ = addRequest(q, qn, set);
        const qint64 requestR = addRequest(r, rn, set);
        // The first three contracts involve the person and go with him. The last joins the second
        // file of q with the request of r, so that file appears in a deleted contract and in one
        // that stays.
        addContract(p, pn, fileP, q, qn, requestQ);
        addContract(q, qn, fileQ, p, pn, requestP);
        addContract(q, qn, fileQ2, p, pn, requestP);
        const qint64 kept = addContract(q, qn, fileQ2, r, rn, requestR);

        MessageRecorder messages;
        Window f(TF_Ashkhas::openStored(p, TF_Ashkhas::Mode::Edit));
        // The confirmation comes before any change: after Cancel the four contracts and the window
        // are still there.
        messages.answer(QMessageBox::Cancel);
        f.click("BitBtn3");
        QCOMPARE(messages.texts(), QStringList{Texts::confirmDelete});
        QCOMPARE(messages.shown().first().icon, MessageIcon::Warning);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM gharardad")), 4);
        QVERIFY(f.open());

        messages.clear();
        f.click("BitBtn3");
        QCOMPARE(messages.texts(), (QStringList{Texts::confirmDelete, Texts::deleted}));
        QVERIFY(!f.open());
        // The person's own files and requests disappear with the person; those of the other
        // parties may just lose their flag.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ashkhas WHERE id_ashkhas = ?"), {p}), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM malekin WHERE id_ashkhas = ?"), {p}), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM motaghaziyan WHERE id_ashkhas = ?"), {p}), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM gharardad")), 1);
        // One row is left, as checked above, so the single id read here must be that of the
        // contract without the person.
        QCOMPARE(count(QStringLiteral("SELECT id_gharardad FROM gharardad")), int(kept));
        // Released where no contract is left, kept where one still names the file or request.
        QVERIFY(cell("malekin", "gharardad_malekin", "id_malekin", fileQ).isNull());
        QVERIFY(cell("motaghaziyan", "gharardad_motaghaziyan", "id_motaghaziyan", requestQ).isNull());
        // One of its two contracts was deleted, but the remaining one still names this file, so
        // clearing the flag on the loss of any contract would be wrong here.
        QCOMPARE(cell("malekin", "gharardad_malekin", "id_malekin", fileQ2).toInt(), -1);
        QCOMPARE(cell("motaghaziyan", "gharardad_motaghaziyan", "id_motaghaziyan", requestR).toInt(), -1);
        // The phones are null, so the line ends with the separator and nothing after it.
        QCOMPARE(logLines(), QStringList{Texts::deleteLog + QString::number(p) + QStringLiteral("---") + pn +
                                         QStringLiteral("---")});
    }

    // A second workstation saves a contract of the person while the delete runs: it commits once the
    // delete waits on its lock, after the delete began. Whatever the delete removes, no file or request
    // keeps its contract flag without a contract that names it.
    void deleteWhileAnotherWorkstationSavesAContract()
    {
        TestDatabase t;
        const QString pn = QStringLiteral("پرویز"), qn = QStringLiteral("قاسم");
        const qint64 p = addPerson(pn);
        const qint64 q = addPerson(qn);
        // File and request start without a flag; the other thread sets both, together with the
        // contract, in its own transaction.
        const qint64 fileP = addFile(p, pn);
        const qint64 requestQ = addRequest(q, qn);
        // The server's number for this connection lets the other thread recognise the delete among
        // the running transactions.
        const qint64 deleter = db().scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();

        // Tells the main thread that the other transaction has written its rows and still holds
        // their locks. It is atomic because one thread sets it while the other polls it.
        std::atomic<bool> written = false;
        QString otherError;
        std::thread other([&] {
            // Qt allows a database connection to be used just in the thread that created it, so
            // this one is opened, used and removed inside the thread, under a name of its own.
            const QString name = QStringLiteral("second_workstation");
            {
                // The inner block ends the life of the query and the connection object before
                // removeDatabase is called, which must not happen while either is in use.
                const ConnectionSettings s = t.settings();
                QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
                b.setHostName(s.server);
                b.setPort(s.port.toInt());
                b.setUserName(s.user);
                b.setPassword(s.password);
                b.setDatabaseName(s.database);
                QSqlQuery w(b);
                const auto run = [&](const QString& sql) {
                    // The first error is kept, since later ones are often just its consequences.
                    // It is checked in the main thread, because the test's checks belong there.
                    if (!w.exec(sql) && otherError.isEmpty())
                        otherError = w.lastError().text();
                };
                if (!b.open() || !b.transaction()) {
                    otherError = b.lastError().text();
                    // Set on failure as well; otherwise the main thread would wait for it forever.
                    written = true;
                    return;
                }
                // The contract and the two flag updates form one transaction, as when a contract
                // is saved. Until the commit, other connections do not see it, yet its row locks
                // already block them.
                run(QStringLiteral("INSERT INTO gharardad (id_malek, name_malek, id_malekin, id_motaghazi, "
                                   "name_motaghazi, id_motaghaziyan) VALUES (%1, 'p', %2, %3, 'q', %4)")
                        .arg(p)
                        .arg(fileP)
                        .arg(q)
                        .arg(requestQ));
                run(QStringLiteral("UPDATE malekin SET gharardad_malekin = -1 WHERE id_malekin = %1")
                        .arg(fileP));
                run(QStringLiteral("UPDATE motaghaziyan SET gharardad_motaghaziyan = -1 "
                                   "WHERE id_motaghaziyan = %1")
                        .arg(requestQ));
                // Comes after the three statements, so the delete cannot start before the locks it
                // should run into are held.
                written = true;
                // Commits once the delete waits for this transaction's rows (10 s at most).
                for (int i = 0; i < 1000; ++i) {
                    // InnoDB lists a transaction that is blocked by a lock with this state, so a
                    // hit means that the delete has begun and now waits for this one.
                    run(QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX "
                                       "WHERE trx_mysql_thread_id = %1 AND trx_state = 'LOCK WAIT'")
                            .arg(deleter));
                    if (w.next() && w.value(0).toInt() > 0)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                // Releases the last result before the transaction ends.
                w.finish();
                if (!b.commit() && otherError.isEmpty())
                    otherError = b.lastError().text();
                b.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        // The delete must not begin earlier, or it could finish before the contract exists and the
        // two would never meet.
        while (!written)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

        // Calls the store without a window, as the delete blocks this thread until the other one
        // commits. Afterwards it must also deal with the contract that became visible in the
        // meantime.
        QCOMPARE(PersonStore().remove(p), PersonStore::Outcome::Done);
        // The error text is shared without a lock, so it may be read just after the thread has
        // ended.
        other.join();
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        // A list of contracts read before the other commit would lack this one, and it would then
        // stay behind without its owner.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM gharardad")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM malekin")), 0);
        // The request of the other party is free again, so pickers and searches find it.
        QVERIFY(cell("motaghaziyan", "gharardad_motaghaziyan", "id_motaghaziyan", requestQ).isNull());
    }

    // The window holds a person whose row is deleted behind it. Edit and delete must both notice
    // this, and neither may change rows that still carry the id.
    void aPersonGoneMeanwhileIsNeverWritten()
    {
        TestDatabase t;
        const QString a = QStringLiteral("علی");
        const qint64 id = addPerson(a);
        const qint64 file = addFile(id, a);
        MessageRecorder messages;
        Window f(TF_Ashkhas::openStored(id, TF_Ashkhas::Mode::Edit));
        // Removes just the person's row; the file stays, so a rename that ran anyway would show in
        // its name.
        db().exec(QStringLiteral("DELETE FROM ashkhas WHERE id_ashkhas = ?"), {id});
        f.edit("name_ashkhas")->setText(QStringLiteral("حسن"));
        f.click("BitBtn2");
        f.click("BitBtn3");
        // Edit reports the missing person at once. Delete asks its usual question first and finds
        // out when it is confirmed.
        QCOMPARE(messages.texts(), (QStringList{Texts::missing, Texts::confirmDelete, Texts::missing}));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ashkhas")), 0);
        // The typed name did not reach the file, so the rename is not carried out when the
        // person's own row is gone.
        QCOMPARE(cell("malekin", "name_malek", "id_malekin", file).toString(), a);
        QVERIFY(logLines().isEmpty());
    }

    void cardIsReadOnlyAndSendsSms()
    {
        TestDatabase t;
        const qint64 id = addPerson(QStringLiteral("علی"), QStringLiteral("5"));
        // This person gets a gender value that the list does not offer, for the second card below.
        const qint64 company = addPerson(QStringLiteral("شرکت نمونه"));
        db().exec(
            QStringLiteral("UPDATE ashkhas SET sex_ashkhas = ?, emtiyaz_ashkhas = 3 WHERE id_ashkhas = ?"),
            {QStringLiteral("شرکت"), company});
        MessageRecorder messages;

        // Goes through the handler that wirePersons connected in init, so the wiring is tested
        // along with the card. The window is then picked up from the registry.
        services().namayesh_ashkhas(id);
        Window f(WindowRegistry::current<TF_Ashkhas>());
        QVERIFY(f.open());
        QCOMPARE(f.w->mode(), TF_Ashkhas::Mode::Card);
        QCOMPARE(f.buttons(), (QList<bool>{false, false, false, false, true}));
        // Text boxes are made read-only, so their text can still be selected and copied; a combo
        // box has no such state and is disabled instead.
        QVERIFY(f.edit("name_ashkhas")->isReadOnly() && f.memo("tell_ashkhas")->isReadOnly());
        QVERIFY(!f.list("sex_ashkhas")->isEnabled());
        QCOMPARE(f.edit("code_melli")->text(), QStringLiteral("5"));
        QCOMPARE(f.list("sex_ashkhas")->currentText(), Texts::man); // null keeps the preset
        QCOMPARE(f.w->findChild<QLabel*>(QStringLiteral("id_ashkhas"))->text(), QString::number(id));

        // Without the SMS window wired the button does nothing visible; wired, it gets the person.
        f.click("BitBtn5");
        QList<QVariantList> sms;
        // Records the arguments in place of an SMS window. The button is pressed before and after
        // this, and the single entry below shows that the first press did nothing.
        services().payamak = [&sms](qint64 person, const QString& table, const QString& title) {
            sms << QVariantList{person, table, title};
        };
        f.click("BitBtn5");
        QCOMPARE(sms, (QList<QVariantList>{{id, QStringLiteral("ashkhas"), Texts::smsTemplate}}));

        // F5 on a card saves nothing; Esc closes it without asking.
        QVERIFY(f.activate());
        // The window stays open after F5, so Esc still reaches it; no message may come from either
        // key.
        QTest::keyClick(f.w, Qt::Key_F5);
        QTest::keyClick(f.w, Qt::Key_Escape);
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(!f.open());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ashkhas")), 2);

        // A stored value the list does not hold selects nothing.
        namayesh_ashkhas(QString::number(company));
        Window g(WindowRegistry::current<TF_Ashkhas>());
        // An empty selection is shown instead of the preset, which would pass off a wrong gender
        // as the stored one.
        QCOMPARE(g.list("sex_ashkhas")->currentIndex(), -1);
        QCOMPARE(g.list("emtiyaz_ashkhas")->currentText(), QStringLiteral("3"));
        // The card is closed and really deleted here, so the registry checks below cannot be
        // answered by it.
        g.w->close();
        flushDeletes();

        // The placeholder, negative and non-numeric ids show nothing; an unknown id says so.
        for (const QString& text :
             {Texts::idPlaceholder, QStringLiteral("-3"), QStringLiteral("x1"), QString()})
            namayesh_ashkhas(text);
        QVERIFY(!WindowRegistry::current<TF_Ashkhas>());
        QVERIFY(messages.texts().isEmpty());
        // The text is a valid number without a person behind it, so this one is reported, unlike
        // the texts above that are not usable ids.
        namayesh_ashkhas(QStringLiteral("999"));
        QCOMPARE(messages.texts(), QStringList{Texts::missing});
        QVERIFY(!WindowRegistry::current<TF_Ashkhas>());
    }

    void escAsksOnEntryModes()
    {
        TestDatabase t;
        MessageRecorder messages;
        services().openPersons();
        Window f(WindowRegistry::current<TF_Ashkhas>());
        QCOMPARE(f.w->mode(), TF_Ashkhas::Mode::New);
        QVERIFY(f.activate());
        // This answer serves for one question. The second Esc gets the recorder's own answer,
        // which closes the window.
        messages.answer(QMessageBox::Cancel);
        QTest::keyClick(f.w, Qt::Key_Escape);
        QVERIFY(f.open());
        QTest::keyClick(f.w, Qt::Key_Escape);
        QCOMPARE(messages.texts(), (QStringList{Texts::closeQuestion, Texts::closeQuestion}));
        QVERIFY(!f.open());
    }

    // The limits come from the columns, so a name cannot be typed longer than it can be stored.
    // The window is opened after the test database exists, since the lengths are those of its
    // tables.
    void textBoxesTakeTheirColumnsLengths()
    {
        TestDatabase t;
        Window f(TF_Ashkhas::openNew());
        QCOMPARE(f.edit("name_ashkhas")->maxLength(), 255);
        QCOMPARE(f.edit("code_melli")->maxLength(), 45);
        QCOMPARE(f.edit("maharat_ashkhas")->maxLength(), 255);
    }

    void handBackOnlyToTheFormThatAsked()
    {
        TestDatabase t;
        MessageRecorder messages;
        // Lives on the heap so that it can be deleted at the end of the test, which also takes its
        // registration away.
        auto* form = new Receiver;
        PersonHandBack::registerReceiver(QStringLiteral("MaFoVila"), form,
                                         [form](const QString& name, qint64 id) {
                                             form->name = name;
                                             form->id = id;
                                             ++form->calls;
                                         });
        // The form was active last, but the menu's window hands nobody back.
        PersonHandBack::setWaiting(QStringLiteral("MaFoVila"));
        services().openPersons();
        Window menu(WindowRegistry::current<TF_Ashkhas>());
        menu.fill(QStringLiteral("حسن"), QString(), QStringLiteral("0912"));
        menu.click("BitBtn1");
        QCOMPARE(form->calls, 0);
        // The token is still waiting, so a save from the menu's window neither delivers to the
        // form nor uses up its request.
        QCOMPARE(PersonHandBack::waiting(), QStringLiteral("MaFoVila"));

        // The form's new-person action: the saved person comes back with the inserted row's id.
        PersonHandBack::setWaiting(QStringLiteral("MoBagh"));
        // The token given here decides who gets the person, although another form is marked as
        // waiting by now.
        Window asked(TF_Ashkhas::openNew(QStringLiteral("MaFoVila")));
        QCOMPARE(asked.w->handBackToken(), QStringLiteral("MaFoVila"));
        asked.fill(QStringLiteral("مریم"), QString(), QStringLiteral("0935"));
        asked.click("BitBtn1");
        QCOMPARE(form->calls, 1);
        QCOMPARE(form->name, QStringLiteral("مریم"));
        // The id is compared with the one in the table, as the form will store it as its link to
        // the person.
        QCOMPARE(form->id,
                 db().scalar(QStringLiteral("SELECT id_ashkhas FROM ashkhas WHERE name_ashkhas = ?"),
                             {QStringLiteral("مریم")})
                     .toLongLong());
        // A delivery clears the waiting token even though it named another form, so a later pick
        // cannot go to a form that is no longer asking.
        QVERIFY(PersonHandBack::waiting().isEmpty());
        QVERIFY(!asked.open());

        // A refused save hands nothing back.
        Window refused(TF_Ashkhas::openNew(QStringLiteral("MaFoVila")));
        // The name was stored a moment ago and no code is given, so the namesake rule refuses this
        // save.
        refused.fill(QStringLiteral("مریم"), QString(), QStringLiteral("0935"));
        refused.click("BitBtn1");
        QCOMPARE(form->calls, 1);
        delete form;
    }

    // The first row delivers; each of the others breaks one condition: a name, an id above zero, a
    // waiting token, and a receiver registered for that token.
    void registryDelivers_data()
    {
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("waiting receiver") << "MoVila"
                                          << "علی" << qint64(7) << true;
        QTest::newRow("empty name") << "MoVila"
                                    << "" << qint64(7) << false;
        QTest::newRow("no id") << "MoVila"
                               << "علی" << qint64(0) << false;
        QTest::newRow("nobody waiting") << ""
                                        << "علی" << qint64(7) << false;
        QTest::newRow("unknown token") << "Tarif_hesab"
                                       << "علی" << qint64(7) << false;
    }
    void registryDelivers()
    {
        QFETCH(QString, waiting);
        QFETCH(QString, name);
        QFETCH(qint64, id);
        QFETCH(bool, delivered);
        // The receiver lives on the stack and takes its registration with it at the end, so the
        // next data row registers anew.
        Receiver form;
        PersonHandBack::registerReceiver(QStringLiteral("MoVila"), &form,
                                         [&form](const QString& n, qint64 i) {
                                             form.name = n;
                                             form.id = i;
                                             ++form.calls;
                                         });
        PersonHandBack::setWaiting(waiting);
        // deliver returns the object the person went to, or null when nobody got it, so a caller
        // can tell the two apart.
        QCOMPARE(PersonHandBack::deliver(name, id), delivered ? &form : nullptr);
        QCOMPARE(form.calls, delivered ? 1 : 0);
        if (delivered)
            QCOMPARE(form.id, id);
    }

    // Registers two owners for one token in turn and deletes them in the same order, as happens
    // when a form is opened again before its old window is gone.
    void receiversLeaveWithTheirOwners()
    {
        int firstCalls = 0, secondCalls = 0;
        auto* first = new QObject;
        auto* second = new QObject;
        const QString token = QStringLiteral("MaFoZamin");
        PersonHandBack::registerReceiver(token, first, [&](const QString&, qint64) { ++firstCalls; });
        // A fresh form instance takes the token over; the old one's end does not remove it.
        PersonHandBack::registerReceiver(token, second, [&](const QString&, qint64) { ++secondCalls; });
        // The old owner goes while the token already belongs to the new one. Removing by token
        // alone would cut off the form that is open now.
        delete first;
        QVERIFY(PersonHandBack::hasReceiver(token));
        // The answer is the current owner, and the counters below show that the replaced callback
        // was never called.
        QCOMPARE(PersonHandBack::deliverTo(token, QStringLiteral("x"), 1), second);
        delete second;
        QVERIFY(!PersonHandBack::hasReceiver(token));
        // With no owner left, the call delivers nothing and the callback, whose owner is gone, is
        // not run again.
        QCOMPARE(PersonHandBack::deliverTo(token, QStringLiteral("x"), 1), nullptr);
        QCOMPARE(firstCalls, 0);
        QCOMPARE(secondCalls, 1);
    }
};

// Provides main with a QApplication, which the widgets need, and runs the private slots as tests.
QTEST_MAIN(TestPersons)
#include "tst_persons.moc"
