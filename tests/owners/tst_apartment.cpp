// The apartment listing form as a user meets it: the columns a save writes, the required fields, money,
// learning, the modes, edit and delete, the record opener's round trip and the form's own amenities.
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/NumberEdit.h"
#include "common/PersonHandBack.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "data/AttachedFiles.h"
#include "data/Database.h"
#include "data/RuntimeSettings.h"
#include "data/UserHistory.h"
#include "attachments/PicImport.h"
#include "common/RightsGuard.h"
#include "owners/OwnerFileStore.h"
#include "owners/Emkanat.h"
#include "owners/MaFoAparteman.h"
#include "owners/MaForoosh.h"
#include "owners/OwnerForms.h"
#include "owners/OwnerOpener.h"
#include "persons/Ashkhas.h"
#include "persons/jostojoo_ashkhas.h"
#include "support/MessageRecorder.h"
#include "support/SecondWorkstation.h"
#include "support/TestDatabase.h"

using namespace vrn;
using forms::FieldKind;
using test::MessageRecorder;
using test::SecondWorkstation;
using test::TestDatabase;

namespace {

namespace Texts {
// The tests compare these messages whole against what the form shows, so a changed letter or space
// in the form's wording fails them. Kept in one place, a reworded message needs one change here.
const QString required = QStringLiteral("نام مالک و آدرس ملک حتما باید وارد شود");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString edited = QStringLiteral("اطلاعات ویرایش گردید");
const QString confirmDelete =
    QStringLiteral("کلیه قرار دادهای مربوط به این ملک نیز حذف می گردد! آیا مایلید؟");
const QString deleted = QStringLiteral("اطلاعات مورد نظر حذف گردید");
// The three log prefixes end in a space because the file's number is appended straight after them,
// followed by ---name---deal---type.
const QString insertLog = QStringLiteral("فایل مالکین ثبت شد ---فایل شماره ");
const QString editLog = QStringLiteral("فایل مالکین ویرایش شد ---فایل شماره ");
const QString deleteLog = QStringLiteral("فایل مالکین حذف شد ---فایل شماره ");
const QString sale = QStringLiteral("فروش");
const QString rent = QStringLiteral("اجاره");
const QString apartment = QStringLiteral("آپارتمان");
const QString smsTemplate = QStringLiteral("ثبت مالکين");
// The address used for hand-offs to the apartment form: PersonHandBack delivers to it, and
// appState().destSit holds it while an attachment folder waits to be saved.
const QString token = QStringLiteral("MaFoAparteman");
// The name under which the form is chosen from the menu, created by createOwnerForm and looked up
// in the WindowRegistry.
const QString className = QStringLiteral("TF_MaFoAparteman");
} // namespace Texts

// Looked up on each call instead of being kept in a variable, so no helper holds a reference from
// before initTestCase() has set up the test database.
TDatabase& db()
{
    return TDatabase::instance();
}

// Runs a counting query and reads its single value as an int. The values are bound in order to the
// question marks in the text.
int count(const QString& sql, const QVariantList& values = {})
{
    return db().scalar(sql, values).toInt();
}

// Reads one stored file back as a record that outlives the query. When no row has the id, the
// record is empty: value() then gives an invalid QVariant and isNull() gives true for any column
// name.
QSqlRecord fileRow(qint64 id)
{
    QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM malekin WHERE id_malekin = ?"), {id});
    return q.next() ? q.record() : QSqlRecord();
}

// The audit lines in the order they were written, so last() is the newest and a whole-list
// comparison also checks the order.
QStringList logLines()
{
    QSqlQuery q = db().exec(QStringLiteral("SELECT info FROM user_log ORDER BY id_user_log"));
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    return lines;
}

// Types text one character at a time, as a keyboard of any layout would.
void type(QWidget* w, const QString& text)
{
    // The key code stays Key_unknown and the character travels as the event's text, so a Persian
    // digit such as ۲ can be typed too. sendEvent() delivers at once and straight to w, so later
    // letters still reach the field when an earlier one has opened another window.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Destroys what deleteLater() has marked. A test slot does not return to the event loop between
// its steps, so without this call closed windows would linger and a QPointer to one would not turn
// null.
void flush()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Stores a person with just a name and a telephone and returns the new id, which the tests compare
// with the id_ashkhas saved in a file.
qint64 addPerson(const QString& name, const QString& tell)
{
    return db().insert(QStringLiteral("ashkhas"),
                       {{QStringLiteral("name_ashkhas"), name}, {QStringLiteral("tell_ashkhas"), tell}});
}

// A fresh apartment form through the menus, as the user opens it.
OwnerForm* openApartment(const QString& deal)
{
    // Goes the menu's way: the deal window is opened for sale or rent, then the listing type is
    // chosen by class name. The deal given here is what a save later stores as moamele_type.
    return TF_MaForoosh::openFor(deal)->chooseType(Texts::className);
}

// The person picker's hand-back.
void choosePerson(const QString& name, qint64 id)
{
    // The person is delivered to a token, not to a form pointer, so with a villa form open as well
    // the person still reaches the apartment form.
    PersonHandBack::deliverTo(Texts::token, name, id);
}

// A text for every stored field of the form: digits where the field takes digits only.
QString sampleText(const forms::Field& f)
{
    // Free text carries the field's own name, so a value saved in the wrong column shows up:
    // info_melk must come back as "v info_melk". Digits and money fields get plain digits, since
    // other text would not suit them.
    switch (f.kind) {
    case FieldKind::Digits:
        return QStringLiteral("3");
    case FieldKind::Money:
        return QStringLiteral("12500000");
    default:
        return QStringLiteral("v ") + f.name;
    }
}

// Fills every field, tick and amenity; returns the person's id.
qint64 fillEverything(OwnerForm* form)
{
    // The telephone given here is expected again in the file's tell_ashkhas, because a save takes
    // it from the chosen person and not from a field filled below.
    const qint64 person = addPerson(QStringLiteral("Ali"), QStringLiteral("0912 000"));
    choosePerson(QStringLiteral("Ali"), person);
    // The loop follows the form's own description, so a field added there is filled without a
    // change here. If it is stored, its column must then be added to the expected list in
    // saveWritesEveryColumnOfTheForm().
    for (const forms::Field& f : TF_MaFoAparteman::description().fields) {
        // Buttons, hidden labels, the date and the person are left out: the person has already
        // come through the hand-back above, and the date is stamped from the clock at saving.
        if (f.kind == FieldKind::Check)
            form->setChecked(f.name, true);
        else if (f.kind != FieldKind::Button && f.kind != FieldKind::HiddenLabel &&
                 f.kind != FieldKind::Date && f.kind != FieldKind::Person)
            form->setText(f.name, sampleText(f));
    }
    // The counts are written through the amenities dialog that belongs to this form, as a user
    // would fill them there.
    for (const QString& c : TF_Emkanat::countColumns())
        form->amenities()->count(c)->setText(QStringLiteral("2"));
    // Two ticks stay off on purpose of the checks that follow: sona is stored as the text False
    // and labi as the number 0, so both ways of storing an unticked box are covered beside the
    // ticked ones.
    for (const QString& c : TF_Emkanat::checkColumns())
        form->amenities()->check(c)->setChecked(c != QLatin1String("sona") && c != QLatin1String("labi"));
    return person;
}

// The file chooser answers with the given files.
struct ChosenFiles : DialogHandler
{
    // The answer of the multiple choice, the one question this handler really answers. The other
    // three return an empty string, which is what a cancelled dialog gives. Dialogs keeps a
    // pointer to the handler, so a test sets it back to nullptr before this object goes out of
    // scope.
    QStringList files;
    std::function<void()> meanwhile; // what happens while the dialog is up
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override
    {
        // Runs before the files are returned, so the form receives its answer in a world that has
        // already changed, for example with the user's right withdrawn.
        if (meanwhile)
            meanwhile();
        return files;
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
};

} // namespace

// Drives the real form against a real test database and checks three things after each action: the
// stored rows, the messages shown and the audit log. One database serves the whole run, while
// init() empties the tables and resets the shared application state, so each test builds its own
// persons and files. Slots ending in _data feed the slot of the same name, which runs once per row
// with init() and cleanup() around each run.
class TestApartment : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // One entry per SMS request, as person id, table and template title. init() empties it and its
    // recorder fills it.
    QList<QStringList> m_sms;

private slots:
    // Created once, before the first init(), which already needs the connection to empty the
    // tables.
    void initTestCase() { m_db = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        // The user table is not in this list, so a test that changes a user's rights has to put
        // them back itself. Tests find a new file's id with MAX(id_malekin) and do not count on
        // numbering starting again at 1.
        for (const char* t : {"malekin", "setting", "gharardad", "motaghaziyan", "ashkhas", "user_log"})
            db().exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        // The hour, minute and second are 9, 3 and 7, so the expected 09:03:07 also proves that
        // single digits are padded with a zero.
        Clock::setSource([] { return QDateTime(QDate(2019, 9, 27), QTime(9, 3, 7)); }); // 1398/07/05
        refreshToday();
        // The name u1 is expected in the user_name of saved files and learned rows and in the log
        // column after an edit.
        TestDatabase::actAs(QStringLiteral("u1"));
        // The attachment hand-off lives in application-wide state. A folder left there by one test
        // could be taken up by the next test's new file.
        appState().destSit.clear();
        appState().destDir.clear();
        PersonHandBack::clearWaiting();
        // The reset comes before the recorder is installed, or it would wipe the recorder out
        // again. It also removes a hook left by an earlier test, such as the one that throws.
        services() = Services();
        m_sms.clear();
        // Stands in for sending: the call is written down as strings, so a test can compare the
        // complete request in one step. It captures this object, whose list it fills.
        services().payamak = [this](qint64 id, const QString& table, const QString& title) {
            m_sms << QStringList{QString::number(id), table, title};
        };
    }
    void cleanup()
    {
        // The loop walks a copy of the window list, and a window that deletes itself on close is
        // only marked for it here. The pointers therefore stay valid until flush() destroys the
        // marked windows after the loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        flush();
        Clock::setSource({});
    }

    // Fills the whole form, saves, and compares the names of the columns that are not NULL with a
    // fixed list. That catches a column the save forgets as well as one it writes without being
    // expected to.
    void saveWritesEveryColumnOfTheForm()
    {
        MessageRecorder messages;
        // A QPointer, so the check at the end can tell a form that is merely hidden from one that
        // has been destroyed.
        QPointer<OwnerForm> form = openApartment(Texts::sale);
        const qint64 person = fillEverything(form);
        // Plays the part of the picture import handing over its folder. The path is only stored in
        // aks and compared as text, so it need not exist on disk.
        form->receiveAttachFolder(QStringLiteral("/pics/Malek1/"));
        // BitBtn3 saves a new file. In the tests below BitBtn7 saves an edit, BitBtn6 deletes,
        // BitBtn2 attaches pictures and BitBtn1 opens the amenities.
        form->button(QStringLiteral("BitBtn3"))->click();

        const qint64 id = db().scalar(QStringLiteral("SELECT MAX(id_malekin) FROM malekin")).toLongLong();
        QCOMPARE(count("SELECT COUNT(*) FROM malekin"), 1);
        const QSqlRecord row = fileRow(id);
        // Collects the columns that received a value. The id is left out because the database
        // assigns it and not the form.
        QStringList written;
        for (int i = 0; i < row.count(); ++i)
            if (!row.isNull(i) && row.fieldName(i) != QLatin1String("id_malekin"))
                written << row.fieldName(i);
        // Columns of the table missing from this list must stay NULL even after a full save. One
        // of them is log, which gets its first line from an edit.
        QStringList expected = {"name_malek",
                                "tell_ashkhas",
                                "id_ashkhas",
                                "address_melk",
                                "code_posti",
                                "pelak",
                                "mantaghe_melk",
                                "position_melk",
                                "karbari_melk",
                                "sanad_type",
                                "pishraft",
                                "t_tabaghe",
                                "t_vahed_tabaghe",
                                "s_zamin",
                                "kol_vahedha",
                                "fee_kol_vahedha",
                                "fee_metri_vahedha",
                                "tabaghe",
                                "vahed",
                                "zirbana",
                                "khab",
                                "ashpazkhane",
                                "open_ash",
                                "kafpoosh",
                                "panjereh",
                                "nama",
                                "tell_melk",
                                "omre_bana",
                                "vazeeyat_sokoonat",
                                "bazsazi_shode",
                                "gheir_ghabele_sokoonat",
                                "karshenasi",
                                "takhfif",
                                "ajale",
                                "fee_metri",
                                "fee_kol",
                                "karshenasi_mablagh",
                                "karshenasi_name",
                                "info_melk",
                                "manba_etela",
                                "moamele_type",
                                "melk_type",
                                "aks",
                                "malekin_date",
                                "malekin_time",
                                "user_name"};
        // The well count is stored like the other counts.
        expected << TF_Emkanat::countColumns() << TF_Emkanat::checkColumns();
        // Sorting both sides makes the comparison independent of column order. It still compares
        // the lists entry by entry, so a name listed twice on one side fails too.
        written.sort();
        expected.sort();
        QCOMPARE(written, expected);

        // Money was typed as 12500000 and must be stored as that whole number, without the
        // thousands separators the form shows after loading it.
        QCOMPARE(row.value("fee_kol").toLongLong(), 12500000LL);
        QCOMPARE(row.value("karshenasi_mablagh").toLongLong(), 12500000LL);
        // Ticks are stored in two ways. kol_vahedha, shoofaj and labi hold -1 for ticked and 0 for
        // not, while estakhr and sona hold the words True and False. Code that reads or writes a
        // tick has to know which kind its column is.
        QCOMPARE(row.value("kol_vahedha").toInt(), -1);
        QCOMPARE(row.value("shoofaj").toInt(), -1);
        QCOMPARE(row.value("labi").toInt(), 0);
        QCOMPARE(row.value("estakhr").toString(), QStringLiteral("True"));
        QCOMPARE(row.value("sona").toString(), QStringLiteral("False"));
        QCOMPARE(row.value("chahe_ab").toString(), QStringLiteral("2"));
        QCOMPARE(row.value("id_ashkhas").toLongLong(), person);
        QCOMPARE(row.value("tell_ashkhas").toString(), QStringLiteral("0912 000"));
        // The deal comes from the menu choice and the type from the form's class. The date, time
        // and user below are stamped at saving, from the fixed clock and the acting user.
        QCOMPARE(row.value("moamele_type").toString(), Texts::sale);
        QCOMPARE(row.value("melk_type").toString(), Texts::apartment);
        QCOMPARE(row.value("malekin_date").toString(), QStringLiteral("1398/07/05"));
        QCOMPARE(row.value("malekin_time").toString(), QStringLiteral("09:03:07"));
        QCOMPARE(row.value("user_name").toString(), QStringLiteral("u1"));
        QCOMPARE(row.value("aks").toString(), QStringLiteral("/pics/Malek1/"));
        QCOMPARE(row.value("info_melk").toString(), QStringLiteral("v info_melk"));

        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        // The pictures the save stored are logged with it, under the file's number.
        QCOMPARE(logLines(),
                 (QStringList{Texts::insertLog + QString::number(id) + QStringLiteral("---Ali---") +
                                  Texts::sale + QStringLiteral("---") + Texts::apartment,
                              picturesLogLine(QStringLiteral("malekin"), id)}));
        // Exactly one SMS request, addressed with the person's id and not with the file's.
        QCOMPARE(m_sms, (QList<QStringList>{
                            {QString::number(person), QStringLiteral("malekin"), Texts::smsTemplate}}));
        // The apartment form only closes; the hand-off is cleared.
        QVERIFY(form && !form->isVisible());
        // The registry still finds the hidden form under its class name, so being closed is not
        // the same as being unregistered here.
        QCOMPARE(WindowRegistry::current(Texts::className), form.data());
        QVERIFY(appState().destSit.isEmpty());
    }

    // Saves a new file with no more than a person and an address. Text, money and counts left
    // empty become NULL, but each unticked box is written as its own form of no.
    void emptyFieldsStayNull()
    {
        MessageRecorder messages;
        OwnerForm* form = openApartment(Texts::rent);
        choosePerson(QStringLiteral("Ali"), addPerson(QStringLiteral("Ali"), QStringLiteral("1")));
        form->setText(QStringLiteral("address_melk"), QStringLiteral("Street 1"));
        form->button(QStringLiteral("BitBtn3"))->click();
        const QSqlRecord row =
            fileRow(db().scalar(QStringLiteral("SELECT MAX(id_malekin) FROM malekin")).toLongLong());
        // Reaches beyond the form's empty fields: log, gharardad_malekin, arshiv and villa_type
        // are columns that a new apartment file must leave alone.
        for (const char* c :
             {"code_posti", "pelak", "mantaghe_melk", "fee_kol", "fee_metri", "karshenasi_name", "parking",
              "chahe_ab", "aks", "log", "gharardad_malekin", "arshiv", "villa_type"})
            QVERIFY2(row.isNull(c), c);
        // A new file stores an untouched tick as 0 or False, not NULL. An edit differs: there a
        // tick that was unset and not touched stays NULL.
        for (const char* c :
             {"kol_vahedha", "open_ash", "karshenasi", "takhfif", "ajale", "shoofaj", "doorbin"})
            QCOMPARE(row.value(c).toInt(), 0);
        for (const char* c : {"shoomine", "estakhr", "sona", "jakozi"})
            QCOMPARE(row.value(c).toString(), QStringLiteral("False"));
        QCOMPARE(row.value("moamele_type").toString(), Texts::rent);
        // With no region, facade or other such value typed, the save must not add an empty row to
        // the learned values.
        QCOMPARE(count("SELECT COUNT(*) FROM setting"), 0);
    }

    // Each row leaves out one of the three things a file needs: the address, the owner's name or
    // the person's id.
    void requiredFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("personLabel"); // "*": the person chosen
        QTest::newRow("no address") << "Ali"
                                    << ""
                                    << "*";
        QTest::newRow("no name") << ""
                                 << "Street"
                                 << "*";
        // The text is the caption in the hidden person label. It is not an id, so a form whose
        // label still reads this way counts as having no person.
        QTest::newRow("no person") << "Ali"
                                   << "Street" << QStringLiteral("کد شخص");
        QTest::newRow("empty id handed back") << "Ali"
                                              << "Street"
                                              << "";
    }
    void requiredFields()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, personLabel);
        MessageRecorder messages;
        OwnerForm* form = openApartment(Texts::sale);
        const qint64 person = addPerson(QStringLiteral("Ali"), QStringLiteral("1"));
        if (personLabel == QLatin1String("*"))
            choosePerson(QStringLiteral("Ali"), person);
        else
            form->setText(QStringLiteral("id_ashkhas"), personLabel);
        {
            // Setting the name normally sets off what is connected to the field, which could
            // change the person state prepared just above. With the signals held back, the row
            // tests exactly the combination it describes. The block ends with the inner scope,
            // before the address is set.
            const QSignalBlocker quiet(form->control(QStringLiteral("name_malek")));
            form->setText(QStringLiteral("name_malek"), name);
        }
        form->setText(QStringLiteral("address_melk"), address);
        // A facade that is not yet known, so there is something to learn. The count of zero in
        // setting below then proves that the required fields are checked before anything is
        // learned.
        form->setText(QStringLiteral("nama"), QStringLiteral("new facade"));
        form->button(QStringLiteral("BitBtn3"))->click();
        QCOMPARE(messages.texts(), QStringList{Texts::required});
        QCOMPARE(count("SELECT COUNT(*) FROM malekin"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM setting"), 0);
        // The refused form is still a new file and still open, so the user can fill in what is
        // missing and save again.
        QCOMPARE(form->mode(), forms::FormMode::New);
        QVERIFY(form->isVisible());
    }

    // A price of 1.5 must be neither rounded nor cut to 1: the save stops with one warning, stores
    // no row and leaves the form in new file mode. Just the icon is checked, not the wording.
    void moneyThatIsNoWholeNumberIsRefused()
    {
        MessageRecorder messages;
        OwnerForm* form = openApartment(Texts::sale);
        choosePerson(QStringLiteral("Ali"), addPerson(QStringLiteral("Ali"), QStringLiteral("1")));
        form->setText(QStringLiteral("address_melk"), QStringLiteral("Street"));
        form->setText(QStringLiteral("fee_metri"), QStringLiteral("1.5"));
        form->button(QStringLiteral("BitBtn3"))->click();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Warning);
        QCOMPARE(count("SELECT COUNT(*) FROM malekin"), 0);
        QCOMPARE(form->mode(), forms::FormMode::New);
    }

    // The table already holds North and Brick. A save adds a row when it brings an unknown region
    // or facade, comparing without regard to letter case, so NORTH with brick adds nothing.
    void learning_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("facade");
        QTest::addColumn<QString>("row"); // mantaghe|code_posti|nama of the one learned row; empty: none
        QTest::newRow("two new values") << "South"
                                        << "Stone"
                                        << "South|12345|Stone";
        QTest::newRow("nothing new") << "North"
                                     << "Brick"
                                     << "";
        QTest::newRow("only letter case differs") << "NORTH"
                                                  << "brick"
                                                  << "";
        QTest::newRow("nothing typed") << ""
                                       << ""
                                       << "";
    }
    void learning()
    {
        QFETCH(QString, region);
        QFETCH(QString, facade);
        QFETCH(QString, row);
        MessageRecorder messages;
        // The one row of known values. The query further down recognises it by its lowest id and
        // skips it.
        db().insert(QStringLiteral("setting"), {{QStringLiteral("mantaghe"), QStringLiteral("North")},
                                                {QStringLiteral("nama"), QStringLiteral("Brick")}});
        OwnerForm* form = openApartment(Texts::sale);
        choosePerson(QStringLiteral("Ali"), addPerson(QStringLiteral("Ali"), QStringLiteral("1")));
        form->setText(QStringLiteral("address_melk"), QStringLiteral("Street"));
        // The learned row keeps the first five digits: 1234567890 is expected as 12345. The code
        // alone is no reason to learn, since the rows without a new region or facade expect no new
        // row although this code is typed.
        form->setText(QStringLiteral("code_posti"), QStringLiteral("1234567890"));
        form->setText(QStringLiteral("mantaghe_melk"), region);
        form->setText(QStringLiteral("nama"), facade);
        form->button(QStringLiteral("BitBtn3"))->click();
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        // Selects the rows added after the starting one. The three values are joined with a bar,
        // so South, 12345 and Stone read back as South|12345|Stone and match the data row in one
        // comparison.
        QSqlQuery q =
            db().exec(QStringLiteral("SELECT CONCAT_WS('|', mantaghe, code_posti, nama), setting_date, "
                                     "user_name FROM setting WHERE id_Setting > "
                                     "(SELECT MIN(id_Setting) FROM setting)"));
        if (row.isEmpty()) {
            QVERIFY(!q.next());
            return;
        }
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), row);
        QCOMPARE(q.value(1).toString(), QStringLiteral("1398/07/05"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("u1"));
        // Both new values share a single row. A second row here would mean that each had been
        // learned separately.
        QVERIFY(!q.next());
    }

    // F5 is a shortcut for saving a new file. On a stored file, whether opened for editing or
    // read-only, it must do nothing: no second row and no message.
    void f5SavesOnlyANewFile()
    {
        MessageRecorder messages;
        const qint64 id = db().insert(QStringLiteral("malekin"),
                                      {{QStringLiteral("name_malek"), QStringLiteral("Ali")},
                                       {QStringLiteral("address_melk"), QStringLiteral("Street")},
                                       {QStringLiteral("id_ashkhas"), addPerson(QStringLiteral("Ali"), "1")},
                                       {QStringLiteral("melk_type"), Texts::apartment},
                                       {QStringLiteral("moamele_type"), Texts::sale}});
        for (bool readOnly : {false, true}) {
            OwnerForm* form = namayesh_malekin(id, readOnly);
            QVERIFY(form);
            QTest::keyClick(form->control(QStringLiteral("pelak")), Qt::Key_F5);
            QCOMPARE(count("SELECT COUNT(*) FROM malekin"), 1);
        }
        QCOMPARE(messages.texts(), QStringList{});
    }

    // The SMS step comes after the row is stored. When it throws, the form must already count as
    // stored, or pressing save again would add the same file twice.
    void aFailingSmsStepStillLeavesNewFileMode()
    {
        MessageRecorder messages;
        // Replaces the recorder from init() for this test. The next init() resets the services, so
        // the failure does not carry over.
        services().payamak = [](qint64, const QString&, const QString&) {
            throw Error(QStringLiteral("no gateway"));
        };
        // The form is created directly here and not through the menu, so the deal has to be set by
        // hand first.
        appState().moameleType = Texts::sale;
        // The test holds this form itself and deletes it at the end, after closing and showing it
        // again.
        OwnerForm* form = createOwnerForm(Texts::className);
        form->show();
        choosePerson(QStringLiteral("Ali"), addPerson(QStringLiteral("Ali"), QStringLiteral("1")));
        form->setText(QStringLiteral("address_melk"), QStringLiteral("Street"));
        form->button(QStringLiteral("BitBtn3"))->click();
        // The order matters: the success message comes first because the file is already stored,
        // then the text of the failed step.
        QCOMPARE(messages.texts(), (QStringList{Texts::saved, QStringLiteral("no gateway")}));
        // isHidden() asks about the button itself. isVisible() would also be false for any button
        // of a closed window and so would prove nothing.
        QVERIFY(form->button(QStringLiteral("BitBtn3"))->isHidden());
        // Shown again to try a second save by keyboard. The count must stay at 1, and storedId()
        // must name the row written by the first save.
        form->show();
        QTest::keyClick(form->control(QStringLiteral("pelak")), Qt::Key_F5);
        QCOMPARE(count("SELECT COUNT(*) FROM malekin"), 1);
        QCOMPARE(form->storedId(),
                 std::optional<qint64>(db().scalar("SELECT MAX(id_malekin) FROM malekin").toLongLong()));
        delete form;
    }

    // Saves a full file, opens it through the record opener, then saves it unchanged. The row must
    // come back identical apart from its log column, which shows that loading and writing agree on
    // each column's format.
    void openThenEditRoundTrip()
    {
        MessageRecorder messages;
        OwnerForm* first = openApartment(Texts::rent);
        const qint64 person = fillEverything(first);
        first->button(QStringLiteral("BitBtn3"))->click();
        const qint64 id = db().scalar(QStringLiteral("SELECT MAX(id_malekin) FROM malekin")).toLongLong();
        const QSqlRecord before = fileRow(id);
        // Lets the pending deletions left by the first save run, so the reopened form starts clear
        // of them.
        flush();

        // Set to the wrong deal on purpose: opening the file must switch the shared state to the
        // rent stored in the row.
        appState().moameleType = Texts::sale;
        QPointer<OwnerForm> form = namayesh_malekin(id);
        QVERIFY(form && form->isVisible());
        QCOMPARE(appState().moameleType, Texts::rent);
        QVERIFY(form->windowTitle().endsWith(QStringLiteral(" -> فایل شماره ") + QString::number(id)));
        QCOMPARE(form->mode(), forms::FormMode::Stored);
        // Loaded money is shown in groups of three, so the stored 12500000 appears as 12,500,000.
        // Saving has to turn it back into the plain number.
        QCOMPARE(form->text(QStringLiteral("fee_metri")), QStringLiteral("12,500,000"));
        QCOMPARE(form->text(QStringLiteral("name_malek")), QStringLiteral("Ali"));
        QCOMPARE(form->personId(), std::optional<qint64>(person));
        QVERIFY(form->isChecked(QStringLiteral("kol_vahedha")));
        QVERIFY(form->amenities()->check(QStringLiteral("estakhr"))->isChecked());
        QVERIFY(!form->amenities()->check(QStringLiteral("sona"))->isChecked());
        QCOMPARE(form->amenities()->count(QStringLiteral("chahe_ab"))->text(), QStringLiteral("2"));
        QCOMPARE(TF_Emkanat::latest(), form->amenities());
        // A stored file shows its saved date in the tarikh label in place of the day control.
        QVERIFY(!form->control(QStringLiteral("day"))->isVisible());
        QCOMPARE(form->text(QStringLiteral("tarikh")),
                 QStringLiteral("تاریخ ثبت:  ") + QStringLiteral("1398/07/05"));
        // Loading fills in the owner's name, and that must not open the person picker as typing a
        // name does.
        QVERIFY(!WindowRegistry::current<TF_jostojoo_ashkhas>() ||
                !WindowRegistry::current<TF_jostojoo_ashkhas>()->isVisible());

        // An edit of what was opened writes the same row back, with one audit line.
        messages.clear();
        form->button(QStringLiteral("BitBtn7"))->click();
        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        const QSqlRecord after = fileRow(id);
        // The columns are matched by name, and the name goes into the failure message. log is left
        // out because an edit adds a line to it, which is checked next.
        for (int i = 0; i < before.count(); ++i) {
            const QString c = before.fieldName(i);
            if (c != QLatin1String("log"))
                QVERIFY2(before.value(i) == after.value(c), qPrintable(c));
        }
        // One edit adds date, time and user, parted by three asterisks and closed with a carriage
        // return and line feed. The log was NULL before, so this line is its whole content.
        QCOMPARE(after.value("log").toString(), QStringLiteral("1398/07/05***09:03:07***u1\r\n"));
        QCOMPARE(logLines().last(), Texts::editLog + QString::number(id) + QStringLiteral("---Ali---") +
                                        Texts::rent + QStringLiteral("---") + Texts::apartment);
        QVERIFY(!form->isVisible());
    }

    // Changing the owner of a file can reach its contracts. With the new name Ali Rezaei both
    // contracts take the new name and id; when another person has the same name Ali, they keep the
    // old id.
    void editClearsAndRenames_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("same name, another person") << "Ali" << false;
        QTest::newRow("new name") << "Ali Rezaei" << true;
    }
    void editClearsAndRenames()
    {
        QFETCH(QString, newName);
        QFETCH(bool, renamed);
        MessageRecorder messages;
        const qint64 ali = addPerson(QStringLiteral("Ali"), QStringLiteral("1"));
        const qint64 other = addPerson(newName, QStringLiteral("2"));
        const qint64 id = db().insert(QStringLiteral("malekin"),
                                      {{QStringLiteral("name_malek"), QStringLiteral("Ali")},
                                       {QStringLiteral("address_melk"), QStringLiteral("Street")},
                                       {QStringLiteral("id_ashkhas"), ali},
                                       {QStringLiteral("pelak"), QStringLiteral("7")},
                                       {QStringLiteral("fee_kol"), 900LL},
                                       {QStringLiteral("melk_type"), Texts::apartment},
                                       {QStringLiteral("moamele_type"), Texts::sale}});
        // Two contracts, so an update that reached just the first would be noticed.
        for (int i = 0; i < 2; ++i)
            db().insert(QStringLiteral("gharardad"), {{QStringLiteral("id_malekin"), id},
                                                      {QStringLiteral("name_malek"), QStringLiteral("Ali")},
                                                      {QStringLiteral("id_malek"), ali}});
        OwnerForm* form = namayesh_malekin(id);
        // Clearing a filled field must store NULL, not an empty text or a price of 0.
        form->setText(QStringLiteral("pelak"), QString());
        form->setText(QStringLiteral("fee_kol"), QString());
        choosePerson(newName, other);
        form->receiveAttachFolder(QStringLiteral("/pics/Malek9/"));
        form->button(QStringLiteral("BitBtn7"))->click();

        const QSqlRecord row = fileRow(id);
        QVERIFY(row.isNull("pelak"));
        QVERIFY(row.isNull("fee_kol"));
        QCOMPARE(row.value("id_ashkhas").toLongLong(), other);
        // The telephone follows the newly chosen person: 2 belongs to the second one, although no
        // field of the form was typed into for it.
        QCOMPARE(row.value("tell_ashkhas").toString(), QStringLiteral("2"));
        QCOMPARE(row.value("aks").toString(), QStringLiteral("/pics/Malek9/"));
        // Counts contracts carrying both the new name and the new id. The next check counts those
        // still holding the old id, so a half-done update fails one of the two.
        QCOMPARE(
            count("SELECT COUNT(*) FROM gharardad WHERE name_malek = ? AND id_malek = ?", {newName, other}),
            renamed ? 2 : 0);
        QCOMPARE(count("SELECT COUNT(*) FROM gharardad WHERE id_malek = ?", {ali}), renamed ? 0 : 2);
        // The hand-off is cleared: a later new file does not take this folder.
        QVERIFY(appState().destSit.isEmpty());
        OwnerForm* next = openApartment(Texts::sale);
        choosePerson(QStringLiteral("Ali"), ali);
        next->setText(QStringLiteral("address_melk"), QStringLiteral("Street 2"));
        next->button(QStringLiteral("BitBtn3"))->click();
        QVERIFY(fileRow(db().scalar(QStringLiteral("SELECT MAX(id_malekin) FROM malekin")).toLongLong())
                    .isNull("aks"));
    }

    // The row vanishes between opening and saving. The edit must not bring it back as a new row,
    // and it must leave no learned value and no audit line; the user gets one warning and keeps
    // the open form with the typed text.
    void editOfAFileDeletedMeanwhile()
    {
        MessageRecorder messages;
        const qint64 id = db().insert(QStringLiteral("malekin"),
                                      {{QStringLiteral("name_malek"), QStringLiteral("Ali")},
                                       {QStringLiteral("address_melk"), QStringLiteral("Street")},
                                       {QStringLiteral("id_ashkhas"), addPerson(QStringLiteral("Ali"), "1")},
                                       {QStringLiteral("melk_type"), Texts::apartment}});
        OwnerForm* form = namayesh_malekin(id);
        db().exec(QStringLiteral("DELETE FROM malekin"));
        // An unknown facade, so that learning would leave a trace if it ran although the edit
        // failed.
        form->setText(QStringLiteral("nama"), QStringLiteral("new facade"));
        form->button(QStringLiteral("BitBtn7"))->click();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Warning);
        QCOMPARE(count("SELECT COUNT(*) FROM malekin"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM setting"), 0);
        QCOMPARE(logLines(), QStringList{});
        QVERIFY(form->isVisible());
    }

    // Another workstation saves the file between this form's opening and its edit. Only the columns the
    // clerk changed are written, so another column saved meanwhile stays and an untouched tick or amenity
    // of an unset column stays unset; where both changed the same column, nothing is written and the
    // clerk is asked whether to load the stored file, the typed value staying in the form on No.
    void editMeetsAnotherWorkstationsSave_data()
    {
        QTest::addColumn<QString>("theirColumn");
        QTest::addColumn<QVariant>("theirs");
        QTest::addColumn<QString>("myField");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<bool>("refused");
        // Different columns: the other desk's Street 2 and the price 1000 typed here must both end
        // up in the row.
        QTest::newRow("address changed, price edited")
            << "address_melk" << QVariant(QStringLiteral("Street 2")) << "fee_kol"
            << "1000" << false;
        // Both desks change 900 to 1000. The stored value already equals the typed one, so this is
        // no conflict and the edit goes through.
        QTest::newRow("same price at both") << "fee_kol" << QVariant(1000) << "fee_kol"
                                            << "1000" << false;
        // The form loaded 900, the row now says 950 and the clerk typed 1000. Three different
        // values in one column make the conflict that is refused.
        QTest::newRow("price edited at both") << "fee_kol" << QVariant(950) << "fee_kol"
                                              << "1000" << true;
        // The plate starts as NULL, so a conflict must also be noticed where the form loaded
        // nothing: the other desk stores 8, this one types 9.
        QTest::newRow("plate set, plate edited") << "pelak" << QVariant(QStringLiteral("8")) << "pelak"
                                                 << "9" << true;
    }
    void editMeetsAnotherWorkstationsSave()
    {
        QFETCH(QString, theirColumn);
        QFETCH(QVariant, theirs);
        QFETCH(QString, myField);
        QFETCH(QString, mine);
        QFETCH(bool, refused);
        MessageRecorder messages;
        const qint64 ali = addPerson(QStringLiteral("Ali"), QStringLiteral("1"));
        const qint64 id = db().insert(QStringLiteral("malekin"),
                                      {{QStringLiteral("name_malek"), QStringLiteral("Ali")},
                                       {QStringLiteral("address_melk"), QStringLiteral("Street")},
                                       {QStringLiteral("id_ashkhas"), ali},
                                       {QStringLiteral("tell_ashkhas"), QStringLiteral("1")},
                                       {QStringLiteral("fee_kol"), 900LL},
                                       {QStringLiteral("melk_type"), Texts::apartment},
                                       {QStringLiteral("moamele_type"), Texts::sale}});
        // The form has to be opened before the other desk writes, since it compares with the
        // values it loaded here.
        QPointer<OwnerForm> form = namayesh_malekin(id);
        {
            // Writes straight to one column through a separate workstation object, which is gone
            // again before this form saves.
            SecondWorkstation other(*m_db);
            other.db().update(QStringLiteral("malekin"), {{theirColumn, theirs}},
                              QStringLiteral("id_malekin"), id);
        }
        // Prepared before the click because the question is answered while the button's handler
        // runs. The rows without a conflict ask nothing and do not use it.
        messages.answer(QMessageBox::No);
        form->setText(myField, mine);
        form->button(QStringLiteral("BitBtn7"))->click();

        const QSqlRecord row = fileRow(id);
        // Holds for each row: the other desk's value survives a merge, a refusal and the case
        // where both typed the same.
        QCOMPARE(row.value(theirColumn).toString(), theirs.toString());
        if (refused) {
            QCOMPARE(messages.texts(), QStringList{ChangedElsewhere().text()});
            QCOMPARE(messages.shown().first().icon, MessageIcon::Question);
            QVERIFY(form->isVisible());
            // The form may show a price with separators or Persian digits. Both are normalised
            // first, so a displayed 1,000 compares equal to the typed 1000, while a plate of 9
            // passes through unchanged.
            QCOMPARE(NumberEdit::asciiDigits(form->text(myField)).remove(QLatin1Char(',')), mine);
            // A refused edit leaves no trace: no line in the row's log column and none in the
            // audit log.
            QVERIFY(row.isNull("log"));
            QVERIFY(logLines().isEmpty());
        } else {
            QCOMPARE(messages.texts(), QStringList{Texts::edited});
            QCOMPARE(row.value(myField).toString(), mine);
            QCOMPARE(logLines().size(), 1);
        }
        // Neither touched these: unset stays unset, though the form shows them unticked or empty.
        for (const char* column : {"kol_vahedha", "ajale", "estakhr", "nama"})
            QVERIFY2(row.isNull(column), column);
    }

    // Yes opens the stored file in a fresh form in place of the refused one.
    void aRefusedEditLoadsTheStoredFileOnYes()
    {
        // No answer is prepared in this test. The recorder's own reply to the question leads down
        // the Yes path.
        MessageRecorder messages;
        const qint64 id = db().insert(QStringLiteral("malekin"),
                                      {{QStringLiteral("name_malek"), QStringLiteral("Ali")},
                                       {QStringLiteral("address_melk"), QStringLiteral("Street")},
                                       {QStringLiteral("id_ashkhas"), addPerson(QStringLiteral("Ali"), "1")},
                                       {QStringLiteral("melk_type"), Texts::apartment}});
        QPointer<OwnerForm> form = namayesh_malekin(id);
        // Changes the row behind the open form. The form loaded Street, the row now holds Street 2
        // and the clerk types Street 3, which makes a conflict.
        db().exec(QStringLiteral("UPDATE malekin SET address_melk = 'Street 2' WHERE id_malekin = ?"), {id});
        form->setText(QStringLiteral("address_melk"), QStringLiteral("Street 3"));
        form->button(QStringLiteral("BitBtn7"))->click();
        QCOMPARE(messages.texts(), QStringList{ChangedElsewhere().text()});
        flush();
        // The refused form may be destroyed or merely hidden; either way the user must no longer
        // see it.
        QVERIFY(!form || !form->isVisible());
        auto* fresh = qobject_cast<OwnerForm*>(WindowRegistry::current(Texts::className));
        // The registry must now give a different, visible form under the same class name. It shows
        // the stored Street 2, so the typed Street 3 has been given up.
        QVERIFY(fresh && fresh != form && fresh->isVisible());
        QCOMPARE(fresh->storedId(), std::optional<qint64>(id));
        QCOMPARE(fresh->text(QStringLiteral("address_melk")), QStringLiteral("Street 2"));
    }

    // Deleting a file takes its contracts with it and releases the requests those contracts had
    // settled. The requests themselves stay, with their contract mark set back to NULL.
    void deleteAsksThenFreesRequests()
    {
        MessageRecorder messages;
        const qint64 id =
            db().insert(QStringLiteral("malekin"), {{QStringLiteral("name_malek"), QStringLiteral("Ali")},
                                                    {QStringLiteral("melk_type"), Texts::apartment},
                                                    {QStringLiteral("moamele_type"), Texts::sale}});
        QList<qint64> requests;
        for (int i = 0; i < 2; ++i) {
            // -1 marks a request as having a contract. Each one is tied to the file through its
            // own contract row, which is how the delete finds it.
            requests << db().insert(QStringLiteral("motaghaziyan"),
                                    {{QStringLiteral("gharardad_motaghaziyan"), -1}});
            db().insert(QStringLiteral("gharardad"), {{QStringLiteral("id_malekin"), id},
                                                      {QStringLiteral("id_motaghaziyan"), requests.last()}});
        }
        OwnerForm* form = namayesh_malekin(id);
        // Cancel must leave the three tables untouched, so the counts below cover files, contracts
        // and requests.
        messages.answer(QMessageBox::Cancel);
        form->button(QStringLiteral("BitBtn6"))->click();
        QCOMPARE(messages.texts(), QStringList{Texts::confirmDelete});
        QCOMPARE(messages.shown().first().icon, MessageIcon::Warning);
        QCOMPARE(count("SELECT COUNT(*) FROM malekin"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM gharardad"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM motaghaziyan WHERE gharardad_motaghaziyan = -1"), 2);

        // Clearing the recorder lets the second click start fresh: this time the question is not
        // cancelled and the deletion goes through.
        messages.clear();
        form->button(QStringLiteral("BitBtn6"))->click();
        QCOMPARE(messages.texts(), (QStringList{Texts::confirmDelete, Texts::deleted}));
        QCOMPARE(count("SELECT COUNT(*) FROM malekin"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM gharardad"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM motaghaziyan WHERE gharardad_motaghaziyan IS NULL"), 2);
        // The audit line still carries the name, deal and type, so they must be read before the
        // row is gone.
        QCOMPARE(logLines(),
                 QStringList{Texts::deleteLog + QString::number(id) + QStringLiteral("---Ali---") +
                             Texts::sale + QStringLiteral("---") + Texts::apartment});
        QVERIFY(!form->isVisible());
    }

    // Pictures can be attached before the file has a number. They wait in a temporary folder, and
    // the save moves them to the folder named after the new id and stores that path in aks.
    void attachmentsReachTheSavedFile()
    {
        MessageRecorder messages;
        QTemporaryDir dir;
        // The picture root points into a temporary directory that is removed with its content when
        // the test ends. The setting is application-wide, so the tests that attach pictures each
        // set their own root.
        runtimeSettings().general.pic_dir = dir.filePath(QStringLiteral("pics"));
        QFile picture(dir.filePath(QStringLiteral("plan.jpg")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write("jpg");
        picture.close();
        ChosenFiles chooser;
        chooser.files = {picture.fileName()};
        // Set after the chooser has its files and taken back right after the click, so the pointer
        // does not outlast the local object.
        Dialogs::setHandler(&chooser);

        OwnerForm* form = openApartment(Texts::sale);
        choosePerson(QStringLiteral("Ali"), addPerson(QStringLiteral("Ali"), QStringLiteral("1")));
        form->setText(QStringLiteral("address_melk"), QStringLiteral("Street"));
        form->button(QStringLiteral("BitBtn2"))->click();
        Dialogs::setHandler(nullptr);
        // A folder of the form's own until the file has its number.
        const QString pending = form->attachFolder();
        // The folder path can end in a slash, and QFileInfo would then give an empty name.
        // cleanPath() drops the slash, so the last folder's name is what gets compared.
        QVERIFY2(QFileInfo(QDir::cleanPath(pending)).fileName().startsWith(QStringLiteral("Malek-new-")),
                 qPrintable(pending));
        QVERIFY(QFile::exists(QDir(pending).filePath(QStringLiteral("plan.jpg"))));
        // The waiting folder is announced under this form's token. After the save the same state
        // must be empty again, as checked at the end.
        QCOMPARE(appState().destSit, Texts::token);
        form->button(QStringLiteral("BitBtn3"))->click();
        const qint64 id = db().scalar(QStringLiteral("SELECT MAX(id_malekin) FROM malekin")).toLongLong();
        // With the id 12, for example, the folder is Malek12 under the picture root, written with
        // a closing slash just as it is stored.
        const QString folder = runtimeSettings().general.pic_dir + QStringLiteral("/Malek%1/").arg(id);
        QCOMPARE(fileRow(id).value("aks").toString(), folder);
        // Hidden files are listed as well, so a helper file left behind in the final folder would
        // fail the comparison.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plan.jpg")});
        QVERIFY(!QDir(pending).exists());
        QVERIFY(appState().destSit.isEmpty());
    }

    // The attachments button acts under the form's right: withdrawn at another desk before the click or
    // while the file dialog is up, nothing is copied or logged and the refusal is told.
    void attachingNeedsTheRight_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("whileChoosing");
        QTest::newRow("new file, before the click") << false << false;
        QTest::newRow("new file, while choosing") << false << true;
        QTest::newRow("stored file, before the click") << true << false;
        QTest::newRow("stored file, while choosing") << true << true;
    }
    void attachingNeedsTheRight()
    {
        QFETCH(bool, stored);
        QFETCH(bool, whileChoosing);
        MessageRecorder messages;
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("pics"));
        runtimeSettings().general.pic_dir = root;
        // Inserted for each data row, though only the stored ones open it. A new file form leaves
        // it aside.
        const qint64 id = db().insert(QStringLiteral("malekin"),
                                      {{QStringLiteral("name_malek"), QStringLiteral("Ali")},
                                       {QStringLiteral("address_melk"), QStringLiteral("Street")},
                                       {QStringLiteral("id_ashkhas"), addPerson(QStringLiteral("Ali"), "1")},
                                       {QStringLiteral("melk_type"), Texts::apartment},
                                       {QStringLiteral("moamele_type"), Texts::sale}});
        QPointer<OwnerForm> form = stored ? namayesh_malekin(id) : openApartment(Texts::sale);
        QVERIFY(form);
        // Changes the right on the database's admin connection, outside the form's own session: 0
        // withdraws it and -1 grants it. The table is qualified with the test database's name
        // because the statement runs on that other connection.
        const auto setRight = [&](int value) {
            QSqlQuery q(m_db->admin());
            QVERIFY(q.exec(QStringLiteral("UPDATE `%1`.user SET sabt_file = %2 WHERE user_name = 'u1'")
                               .arg(m_db->name())
                               .arg(value)));
        };
        ChosenFiles chooser;
        QFile picture(dir.filePath(QStringLiteral("plan.jpg")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write("jpg");
        picture.close();
        chooser.files = {picture.fileName()};
        // Either the right goes away while the file dialog is open, after any check made at the
        // click, or it is already gone before the click.
        if (whileChoosing)
            chooser.meanwhile = [&] { setRight(0); };
        else
            setRight(0);
        Dialogs::setHandler(&chooser);
        // Counted just before the click, so lines written earlier do not disturb the comparison.
        const int logs = logLines().size();
        form->button(QStringLiteral("BitBtn2"))->click();
        Dialogs::setHandler(nullptr);
        // Given back before the checks, because a failing check leaves the test at once and init()
        // does not restore the user table. Later tests would then run without the right.
        setRight(-1);
        QCOMPARE(messages.texts(), QStringList{RightsGuard::refusal});
        QVERIFY(form->attachFolder().isEmpty());
        QCOMPARE(logLines().size(), logs);
        // Searches the whole picture root with its subfolders and hidden files, so a copy in a
        // pending folder would be found too. If the root was never created, the search simply
        // finds nothing.
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
    }

    // Two workstations open one stored file without a folder and each attaches a picture: whichever
    // saves first, both pictures are in the folder the file names and no other folder holds one.
    void twoDesksAttachToOneStoredFile_data()
    {
        QTest::addColumn<bool>("formSavesFirst");
        QTest::newRow("this desk saves first") << true;
        QTest::newRow("the other desk saves first") << false;
    }
    void twoDesksAttachToOneStoredFile()
    {
        QFETCH(bool, formSavesFirst);
        MessageRecorder messages;
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("pics"));
        runtimeSettings().general.pic_dir = root;
        // Writes a small source picture beside the picture root, not inside it, so the search at
        // the end sees the copies and not the originals. The content names the desk it came from.
        const auto picture = [&](const QString& name, const QByteArray& content) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::WriteOnly))
                f.write(content);
            return f.fileName();
        };
        const qint64 id = db().insert(QStringLiteral("malekin"),
                                      {{QStringLiteral("name_malek"), QStringLiteral("Ali")},
                                       {QStringLiteral("address_melk"), QStringLiteral("Street")},
                                       {QStringLiteral("id_ashkhas"), addPerson(QStringLiteral("Ali"), "1")},
                                       {QStringLiteral("melk_type"), Texts::apartment},
                                       {QStringLiteral("moamele_type"), Texts::sale}});
        ChosenFiles chooser;
        Dialogs::setHandler(&chooser);
        QPointer<OwnerForm> form = namayesh_malekin(id);
        // The chooser is shared by both desks, so its answer is set anew before each one attaches.
        chooser.files = {picture(QStringLiteral("plan.jpg"), "desk 1")};
        form->button(QStringLiteral("BitBtn2"))->click();

        // The other desk: what its attachments button and its edit button run, on its own connection.
        SecondWorkstation other(*m_db);
        // Built by hand in place of a second form. It carries the id, the user and the folder, so
        // this update is about the attachment alone.
        OwnerFileStore::FileEdit edit;
        edit.id = id;
        edit.userName = QStringLiteral("2");
        chooser.files = {picture(QStringLiteral("map.jpg"), "desk 2")};
        AttachedFiles otherFiles(QStringLiteral("malekin"));
        QVERIFY(TF_PicImport::openFor(AttachmentKind::OwnerFile, id, otherFiles));
        edit.attachFolder = otherFiles.pending();
        otherFiles.saved();
        Dialogs::setHandler(nullptr);
        // found must be true: the row is still there for the other desk's save, whichever order is
        // being tested.
        const auto otherSaves = [&] { QVERIFY(OwnerFileStore(other.db()).update(edit).found); };
        // The two conditions place the other desk's save before or after this form's edit, so one
        // body covers both orders.
        if (!formSavesFirst)
            otherSaves();
        form->button(QStringLiteral("BitBtn7"))->click();
        if (formSavesFirst)
            otherSaves();

        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        const QString aks = fileRow(id).value("aks").toString();
        // Maps each file's full path to its content. A picture lost, overwritten or left in a
        // second folder changes a key, a value or the number of entries.
        QMap<QString, QByteArray> files;
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            files.insert(f.fileName(), f.readAll());
        }
        QCOMPARE(files,
                 (QMap<QString, QByteArray>{{QDir(aks).filePath(QStringLiteral("plan.jpg")), "desk 1"},
                                            {QDir(aks).filePath(QStringLiteral("map.jpg")), "desk 2"}}));
    }

    // Amenities belong to the form that opened them. The villa form makes its own dialog the
    // latest one, yet saving the apartment form afterwards must store the ticks and counts set in
    // the first dialog.
    void eachFormKeepsItsOwnAmenities()
    {
        MessageRecorder messages;
        OwnerForm* first = openApartment(Texts::sale);
        first->amenities()->check(QStringLiteral("shoofaj"))->setChecked(true);
        first->amenities()->count(QStringLiteral("parking"))->setText(QStringLiteral("1"));
        // Another listing form opened meanwhile has a dialog of its own.
        OwnerForm* second = TF_MaForoosh::openFor(Texts::sale)->chooseType(QStringLiteral("TF_MaFoVila"));
        QVERIFY(second);
        // latest() has moved on to the second form, so a save that used it would store the
        // apartment without its ticks.
        QCOMPARE(TF_Emkanat::latest(), second->amenities());
        QVERIFY(!second->amenities()->check(QStringLiteral("shoofaj"))->isChecked());

        // The hand-back goes to the apartment's token, so the first form gets the person although
        // the villa form was opened later.
        choosePerson(QStringLiteral("Ali"), addPerson(QStringLiteral("Ali"), QStringLiteral("1")));
        first->setText(QStringLiteral("address_melk"), QStringLiteral("Street"));
        first->button(QStringLiteral("BitBtn3"))->click();
        const QSqlRecord row =
            fileRow(db().scalar(QStringLiteral("SELECT MAX(id_malekin) FROM malekin")).toLongLong());
        QCOMPARE(row.value("shoofaj").toInt(), -1);
        QCOMPARE(row.value("parking").toString(), QStringLiteral("1"));
    }

    // The same walk through the picker and the persons window runs for the apartment and the villa
    // form.
    void personArrivesFromThePickerAndTheNewPersonWindow_data()
    {
        QTest::addColumn<QString>("className");
        QTest::newRow("apartment") << Texts::className;
        QTest::newRow("villa") << QStringLiteral("TF_MaFoVila");
    }
    void personArrivesFromThePickerAndTheNewPersonWindow()
    {
        QFETCH(QString, className);
        MessageRecorder messages;
        // Two persons, so the picker's filter has something to leave out: for Ali it must list Ali
        // Rezaei and not Hasan.
        const qint64 ali = addPerson(QStringLiteral("Ali Rezaei"), QStringLiteral("0912"));
        addPerson(QStringLiteral("Hasan"), QStringLiteral("0935"));
        QPointer<OwnerForm> form = TF_MaForoosh::openFor(Texts::sale)->chooseType(className);
        QVERIFY(form && form->isVisible());
        auto* name = qobject_cast<QLineEdit*>(form->control(QStringLiteral("name_malek")));

        // Typing opens the picker with the text so far; Enter hands the listed person back.
        type(name, QStringLiteral("Ali"));
        // The picker is found through the registry because it was opened by the field itself and
        // not by the test.
        QPointer<TF_jostojoo_ashkhas> picker = WindowRegistry::current<TF_jostojoo_ashkhas>();
        QVERIFY(picker && picker->isVisible());
        QCOMPARE(picker->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), QStringLiteral("Ali"));
        auto* grid = picker->findChild<QTableView*>(QStringLiteral("DBGridEh1"));
        QCOMPARE(grid->model()->rowCount(), 1);
        QTest::keyClick(grid, Qt::Key_Return);
        flush();
        // After flush() the picker must be destroyed and not merely hidden, and the registry must
        // have forgotten it.
        QVERIFY(!picker);
        QVERIFY(!WindowRegistry::current<TF_jostojoo_ashkhas>());
        QCOMPARE(form->personName(), QStringLiteral("Ali Rezaei"));
        QCOMPARE(form->personId(), std::optional<qint64>(ali));
        // The cursor stands behind the full name, so typing goes on at the end of it.
        QCOMPARE(name->cursorPosition(), name->text().size());

        // F4 in the name field: the persons window for a new person, whose save lands in the form.
        QTest::keyClick(name, Qt::Key_F4);
        QPointer<TF_Ashkhas> persons = WindowRegistry::current<TF_Ashkhas>();
        QVERIFY(persons && persons->isVisible());
        QCOMPARE(persons->mode(), TF_Ashkhas::Mode::New);
        persons->findChild<QLineEdit*>(QStringLiteral("name_ashkhas"))->setText(QStringLiteral("Maryam"));
        persons->findChild<QPlainTextEdit*>(QStringLiteral("tell_ashkhas"))
            ->setPlainText(QStringLiteral("0936"));
        persons->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        flush();
        QVERIFY(!persons);
        // Writing the new person's name into the form must not count as typing and open the picker
        // again.
        QVERIFY(!WindowRegistry::current<TF_jostojoo_ashkhas>() ||
                !WindowRegistry::current<TF_jostojoo_ashkhas>()->isVisible());
        const qint64 maryam =
            db().scalar(QStringLiteral("SELECT id_ashkhas FROM ashkhas WHERE name_ashkhas = 'Maryam'"))
                .toLongLong();
        QCOMPARE(form->personName(), QStringLiteral("Maryam"));
        QCOMPARE(form->personId(), std::optional<qint64>(maryam));
        // The one message comes from saving the person. Choosing from the picker and handing back
        // show nothing.
        QCOMPARE(messages.texts(), QStringList{Texts::saved});

        // The file is saved with that person.
        form->setText(QStringLiteral("address_melk"), QStringLiteral("Street"));
        form->button(QStringLiteral("BitBtn3"))->click();
        const QSqlRecord row =
            fileRow(db().scalar(QStringLiteral("SELECT MAX(id_malekin) FROM malekin")).toLongLong());
        // The file must carry the last person handed over, with name, id and telephone all from
        // Maryam and nothing left of Ali Rezaei.
        QCOMPARE(row.value("name_malek").toString(), QStringLiteral("Maryam"));
        QCOMPARE(row.value("id_ashkhas").toLongLong(), maryam);
        QCOMPARE(row.value("tell_ashkhas").toString(), QStringLiteral("0936"));
    }

    void parkingCountTakesDigitsOnly()
    {
        MessageRecorder messages;
        OwnerForm* form = openApartment(Texts::sale);
        form->button(QStringLiteral("BitBtn1"))->click();
        QVERIFY(form->amenities()->isVisible());
        QLineEdit* parking = form->amenities()->count(QStringLiteral("parking"));
        // Three keys: 1 is accepted, while the letter a and the Persian ۲ are each refused with a
        // message. That leaves the text 1 and exactly two messages.
        type(parking, QStringLiteral("1a۲"));
        QCOMPARE(parking->text(), QStringLiteral("1"));
        QCOMPARE(messages.texts(),
                 (QStringList{QStringLiteral("فقط عدد تایپ کنید"), QStringLiteral("فقط عدد تایپ کنید")}));
        QCOMPARE(parking->toolTip(), QStringLiteral("فقط عدد تایپ کنید"));
        // The other counts take Persian digits as ASCII, silently.
        QLineEdit* lifts = form->amenities()->count(QStringLiteral("asansor"));
        // Here ۲ is turned into 2 and x is dropped without a word, so the message count at the end
        // is still the two from the parking field.
        type(lifts, QStringLiteral("۲x"));
        QCOMPARE(lifts->text(), QStringLiteral("2"));
        // Escape in a count field closes the amenities dialog, while the form keeps the dialog for
        // later use.
        QTest::keyClick(lifts, Qt::Key_Escape);
        QVERIFY(!form->amenities()->isVisible());
        QCOMPARE(messages.texts().size(), 2);
    }
};

// Builds the application object the widgets need and runs the slots in the order they are
// declared. The moc file is included below because the class with Q_OBJECT is defined in a source
// file and not in a header.
QTEST_MAIN(TestApartment)
#include "tst_apartment.moc"
