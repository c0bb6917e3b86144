// The request forms as a user meets them: the columns each save writes, empty and untouched forms,
// amounts, dates and digits, learning, the log, the deal table, captions, tab orders, edit with the
// contract rename, delete with the files it frees, the opener's round trip and the faults decided.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "applicants/Emkanat2.h"
#include "applicants/MoAparteman.h"
#include "applicants/MaKharid.h"
#include "applicants/Motaghaziyan.h"
#include "applicants/RequestForms.h"
#include "applicants/RequestOpener.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/DateLists.h"
#include "common/PersonHandBack.h"
#include "common/Services.h"
#include "common/ShamsiDate.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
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
// The expected texts are spelled out here and not read from the program, so a changed wording in a
// form fails the comparison.
const QString required = QStringLiteral("نام متقاضی حتما باید وارد شود");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString edited = QStringLiteral("اطلاعات با موفقیت ویرایش گردید");
const QString confirmDelete =
    QStringLiteral("کلیه قرار دادهای مربوط به این متقاضی نیز حذف می گردد! آیا مایلید؟");
const QString deleted = QStringLiteral("اطلاعات مورد نظر حذف گردید");
// The three log prefixes end in a space because the request number follows directly, as in prefix,
// 12, ---Ali---.
const QString insertLog = QStringLiteral("فایل متقاضیان ثبت شد ---فایل شماره ");
const QString editLog = QStringLiteral("فایل متقاضیان ویرایش شد ---فایل شماره ");
const QString deleteLog = QStringLiteral("فایل متقاضیان حذف شد ---فایل شماره ");
// This text has the Arabic yeh where the texts above have the Persian one. They look alike but
// compare as different, so retyping the text on a Persian keyboard breaks the match.
const QString smsTemplate = QStringLiteral("ثبت متقاضيان");
const QString purchase = QStringLiteral("خرید");
const QString mortgage = QStringLiteral("رهن");
const QString rent = QStringLiteral("اجاره");
const QString goodwill = QStringLiteral("سرقفلی");
const QString preSale = QStringLiteral("پیش خرید");
const QString apartment = QStringLiteral("آپارتمان");
const QString shop = QStringLiteral("مغازه");
} // namespace Texts

TDatabase& db()
{
    return TDatabase::instance();
}

// Reads the first value of the result as a number, so it also serves for a single stored column.
// NULL comes back as 0, which a test must tell apart with IS NULL or isNull().
int count(const QString& sql, const QVariantList& values = {})
{
    return db().scalar(sql, values).toInt();
}

// An id without a row gives an empty record. On such a record isNull() is true for every column
// name, so a check for NULL proves something only next to a check of a real value.
QSqlRecord requestRow(qint64 id)
{
    QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM motaghaziyan WHERE id_motaghaziyan = ?"), {id});
    return q.next() ? q.record() : QSqlRecord();
}

// On an empty table MAX gives NULL, and the result is 0.
qint64 newestRequest()
{
    return db().scalar(QStringLiteral("SELECT MAX(id_motaghaziyan) FROM motaghaziyan")).toLongLong();
}

// Sorted by id, so the lines come in the order in which they were written and a test can compare
// the whole list, which also catches a line too many.
QStringList logLines()
{
    QSqlQuery q = db().exec(QStringLiteral("SELECT info FROM user_log ORDER BY id_user_log"));
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    return lines;
}

// deleteLater() only takes effect once an event loop handles the deferred delete. Sending these
// events by hand, for all objects, removes such windows before the next test starts.
void flush()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

qint64 addPerson(const QString& name, const QString& tell)
{
    return db().insert(QStringLiteral("ashkhas"),
                       {{QStringLiteral("name_ashkhas"), name}, {QStringLiteral("tell_ashkhas"), tell}});
}

// Takes the clerk's path: the window of property types is opened for the deal, and the type chosen
// there opens the form. The form therefore gets its deal in the same way as in use.
RequestForm* openNew(const QString& deal, const QString& className)
{
    return TF_MaKharid::openFor(deal)->chooseType(className);
}

// Hands the person back under the form's own token, so the name and the id reach this form and not
// another one that is open.
void choosePerson(RequestForm* form, const QString& name, qint64 id)
{
    PersonHandBack::deliverTo(form->description().token, name, id);
}

// Gives each kind of field a text it accepts. Free text carries the field's name, so a stored
// value shows which box it came from: the box mahsool_type yields "v mahsool_type".
QString sampleText(const forms::Field& f)
{
    switch (f.kind) {
    case FieldKind::Digits:
        return QStringLiteral("3");
    case FieldKind::Money:
        return QStringLiteral("12500000");
    default:
        return QStringLiteral("v ") + f.name;
    }
}

// The kinds that can be filled with text. A field of another kind is left alone by
// fillEverything(), so a new kind of entry has to be added here before the save test covers it.
bool isEntry(const forms::Field& f)
{
    return f.kind == FieldKind::Edit || f.kind == FieldKind::Digits || f.kind == FieldKind::Money ||
           f.kind == FieldKind::Memo || f.kind == FieldKind::Learned || f.kind == FieldKind::Fixed;
}

// Fills every entry field of the form and chooses a person; returns the person's id.
qint64 fillEverything(RequestForm* form)
{
    const qint64 person = addPerson(QStringLiteral("Ali"), QStringLiteral("0912 000"));
    choosePerson(form, QStringLiteral("Ali"), person);
    for (const forms::Field& f : form->description().fields)
        if (isEntry(f))
            form->setText(f.name, sampleText(f));
    return person;
}

// Lists the columns that are not NULL, without the key, which every row has. An empty string
// counts as written. Sorting makes the comparison independent of the column order in the table.
QStringList writtenColumns(const QSqlRecord& row)
{
    QStringList written;
    for (int i = 0; i < row.count(); ++i)
        if (!row.isNull(i) && row.fieldName(i) != QLatin1String("id_motaghaziyan"))
            written << row.fieldName(i);
    written.sort();
    return written;
}

// The property box's controls in tab order, from the first list on.
QStringList propertyTabOrder(RequestForm* form, int size)
{
    // Follows Qt's own focus chain, starting at the region list, and notes each control that
    // belongs to the property box until the wanted number of names is found.
    QStringList order;
    QWidget* w = form->control(QStringLiteral("mantaghe_melk"));
    const QWidget* box = form->findChild<QWidget*>(QStringLiteral("GroupBox2"));
    // The focus chain is a ring through the whole window, so it has no end to stop at. The limit
    // of 400 steps ends the walk when fewer names than expected turn up, and the test then fails
    // on the shorter list.
    for (int i = 0; i < 400 && order.size() < size; ++i, w = w->nextInFocusChain()) {
        const QString name = w->objectName();
        // A widget counts only if the form knows exactly this widget by that name, which leaves
        // out the inner parts of compound controls. Captions, units and Qt's own helpers are
        // dropped by type or by name prefix, and a name already noted is not taken twice.
        if (box->isAncestorOf(w) && form->control(name) == w && !qobject_cast<QLabel*>(w) &&
            !name.startsWith(QLatin1String("Label")) && !name.startsWith(QLatin1String("caption_")) &&
            !name.startsWith(QLatin1String("unit_")) && !name.startsWith(QLatin1String("qt_")) &&
            !order.contains(name))
            order << name;
    }
    return order;
}

// Either link may be NULL: a contract can be set up without a file. The name Ali and the person id
// 1 are starting values, so a rename shows in both columns and a missing rename leaves both as
// they are.
qint64 addContract(const QVariant& file, const QVariant& request)
{
    return db().insert(QStringLiteral("gharardad"),
                       {{QStringLiteral("id_malekin"), file},
                        {QStringLiteral("id_motaghaziyan"), request},
                        {QStringLiteral("name_motaghazi"), QStringLiteral("Ali")},
                        {QStringLiteral("id_motaghazi"), 1}});
}

// The value -1 marks the file as under contract; the delete test expects NULL once the file is
// free again.
qint64 addFileUnderContract()
{
    return db().insert(QStringLiteral("malekin"), {{QStringLiteral("gharardad_malekin"), -1}});
}

} // namespace

// Qt Test runs the slots in the order of declaration, and init() and cleanup() surround each data
// row and not just each function. The test database lives for the whole run, and only its rows are
// cleared in between.
class TestRequests : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // One entry for each call of the SMS hook: the id, the table and the title, in the order of
    // the calls.
    QList<QStringList> m_sms;

private slots:
    void initTestCase() { m_db = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        // DELETE leaves the AUTO_INCREMENT counters where they are, so ids go on rising from test
        // to test. A test that depends on a certain number resets the counter itself.
        for (const char* t : {"motaghaziyan", "malekin", "setting", "gharardad", "ashkhas", "user_log"})
            db().exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        // A fixed clock makes dates and times comparable as plain texts. The one-digit hour,
        // minute and second show the padding with zeros: 9, 3 and 7 are stored as 09:03:07. The
        // source has to be set before today's date is refreshed.
        Clock::setSource([] { return QDateTime(QDate(2019, 9, 27), QTime(9, 3, 7)); }); // 1398/07/05
        refreshToday();
        TestDatabase::actAs(QStringLiteral("u1"));
        appState().moameleType.clear();
        PersonHandBack::clearWaiting();
        // Drops the hooks of the test before. One of them holds a reference to a local variable of
        // its test and must not be called after that test has ended.
        services() = Services();
        m_sms.clear();
        // Stands in for the SMS window and only records the call. It is set again for each test
        // because the line above has just cleared all hooks.
        services().payamak = [this](qint64 id, const QString& table, const QString& title) {
            m_sms << QStringList{QString::number(id), table, title};
        };
    }
    void cleanup()
    {
        // Windows left open would be found by later tests that look through the top-level widgets.
        // Closing comes first and the flush second, so that windows which delete themselves on
        // closing are really gone.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        flush();
        Clock::setSource({});
    }

    // The column "own" names what this type of form writes besides the columns that all of them
    // share; "melkType" is the kind the row and the log must carry.
    void saveWritesTheFormsColumns_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("melkType");
        // Land area, floor area, age of the building and stage of work: the part that most types
        // have in common. Shop and land write only some of it and list their columns themselves.
        const QString ranges = QStringLiteral("min_s_zamin max_s_zamin min_zirbana max_zirbana min_omre_bana "
                                              "max_omre_bana pishraft");
        QTest::newRow("apartment") << "TF_MoAparteman" << ranges + " khab t_tabaghe t_vahed_tabaghe tabaghe"
                                   << Texts::apartment;
        QTest::newRow("villa") << "TF_MoVila" << ranges + " khab villa_type" << QStringLiteral("ویلا");
        QTest::newRow("shop") << "TF_MoMaghaze"
                              << "min_zirbana max_zirbana min_omre_bana max_omre_bana pishraft ertefa"
                              << Texts::shop;
        // Bare land has no building, so it writes neither floor area, age nor stage.
        QTest::newRow("land") << "TF_MoZamin"
                              << "min_s_zamin max_s_zamin" << QStringLiteral("زمین");
        QTest::newRow("garden") << "TF_MoBagh" << ranges << QStringLiteral("باغ");
        QTest::newRow("workshop") << "TF_MoKargah" << ranges << QStringLiteral("کارگاه");
        QTest::newRow("warehouse") << "TF_MoAnbar" << ranges << QStringLiteral("انبار");
        QTest::newRow("greenhouse") << "TF_MoGolkhane" << ranges << QStringLiteral("گلخانه");
        QTest::newRow("livestock") << "TF_MoDamdari" << ranges << QStringLiteral("دامداری");
        // This form has no fixed kind. What fillEverything() types into the box mahsool_type is
        // stored as melk_type, so the expected kind is the sample text of that box.
        QTest::newRow("other: the kind as typed")
            << "TF_MoSayer" << ranges << QStringLiteral("v mahsool_type");
    }
    void saveWritesTheFormsColumns()
    {
        QFETCH(QString, className);
        QFETCH(QString, own);
        QFETCH(QString, melkType);
        MessageRecorder messages;
        // The guarded pointer turns null when the form is destroyed, which is how the end of the
        // test sees that the saved form has gone.
        QPointer<RequestForm> form = openNew(Texts::purchase, className);
        const qint64 person = fillEverything(form);
        form->button(QStringLiteral("BitBtn3"))->click();

        QCOMPARE(count("SELECT COUNT(*) FROM motaghaziyan"), 1);
        const qint64 id = newestRequest();
        const QSqlRecord row = requestRow(id);
        // The expected list is the form's own columns, the shared ones and those of the amenities
        // dialog. As the whole lists are compared, a column written too many fails the test just
        // like a missing one.
        QStringList expected = own.split(QLatin1Char(' '));
        expected << QStringList{"name_motaghazi", "id_ashkhas",        "tell_ashkhas",
                                "mantaghe_melk",  "position_melk",     "karbari_melk",
                                "sanad_type",     "min_fee_kol",       "max_fee_kol",
                                "min_fee_metri",  "max_fee_metri",     "info_melk",
                                "mohlat",         "zaman_bazdid",      "moamele_type",
                                "melk_type",      "motaghaziyan_date", "motaghaziyan_time",
                                "user_name"}
                 << TF_Emkanat2::columns();
        expected.sort();
        QCOMPARE(writtenColumns(row), expected);
        QCOMPARE(row.value("melk_type").toString(), melkType);
        // On every form the table's column of this name stays NULL, also on the form that has a
        // box with that name.
        QVERIFY(row.isNull("mahsool_type"));
        QCOMPARE(row.value("moamele_type").toString(), Texts::purchase);
        // The amount is stored as a plain number, whatever grouping the box shows.
        QCOMPARE(row.value("min_fee_kol").toLongLong(), 12500000LL);
        QCOMPARE(row.value("id_ashkhas").toLongLong(), person);
        // The form has the phone number from the person's record; the test types it nowhere into
        // the form.
        QCOMPARE(row.value("tell_ashkhas").toString(), QStringLiteral("0912 000"));
        QCOMPARE(row.value("motaghaziyan_date").toString(), QStringLiteral("1398/07/05"));
        QCOMPARE(row.value("motaghaziyan_time").toString(), QStringLiteral("09:03:07"));
        QCOMPARE(row.value("user_name").toString(), QStringLiteral("u1"));

        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        // The log line is built from the id of the row just written, the name, the deal and the
        // kind, joined by three dashes.
        QCOMPARE(logLines(),
                 QStringList{Texts::insertLog + QString::number(id) + QStringLiteral("---Ali---") +
                             Texts::purchase + QStringLiteral("---") + melkType});
        // The SMS is addressed by the person's id and not by the request's. The table is empty
        // here, and the title names the template.
        QCOMPARE(m_sms, (QList<QStringList>{{QString::number(person), QString(), Texts::smsTemplate}}));
        // Gone: a fresh, hidden, empty instance is the current one.
        QTRY_VERIFY(!form);
        auto* fresh = qobject_cast<RequestForm*>(WindowRegistry::current(className));
        QVERIFY(fresh && !fresh->isVisible() && fresh->personName().isEmpty());
    }

    // A new request on which only the person, a date, one price and one area are set. It shows
    // which columns then stay NULL and which get a default value.
    void anUntouchedFormStoresNoWishes()
    {
        MessageRecorder messages;
        RequestForm* form = openNew(Texts::mortgage, QStringLiteral("TF_MoZamin"));
        choosePerson(form, QStringLiteral("Ali"), addPerson(QStringLiteral("Ali"), QStringLiteral("1")));
        auto* date = form->findChild<DateLists*>();
        // The date differs from the fixed today, 1398/07/05, so the stored value can only come
        // from the date lists.
        date->setStoredText(QStringLiteral("1398/03/05"));
        // Typed with separators, stored as the number 1500000.
        form->setText(QStringLiteral("max_fee_kol"), QStringLiteral("1,500,000"));
        // Persian and Arabic-Indic digits in a range box are stored as ASCII digits.
        form->setText(QStringLiteral("min_s_zamin"), QStringLiteral("۱۲۰ ٣٤"));
        form->button(QStringLiteral("BitBtn3"))->click();
        const QSqlRecord row = requestRow(newestRequest());
        QCOMPARE(row.value("motaghaziyan_date").toString(), QStringLiteral("1398/03/05"));
        QCOMPARE(row.value("max_fee_kol").toLongLong(), 1500000LL);
        QCOMPARE(row.value("min_s_zamin").toString(), QStringLiteral("120 34"));
        // Boxes left empty must give NULL and not an empty text or 0. The column's name is passed
        // as the message, so a failure says which one was written.
        for (const char* c :
             {"min_fee_kol", "min_fee_metri", "max_fee_metri", "max_s_zamin", "mantaghe_melk", "mohlat",
              "info_melk", "log", "arshiv", "gharardad_motaghaziyan", "mahsool_type"})
            QVERIFY2(row.isNull(c), c);
        // Amenities differ from the other boxes: an unticked one is stored as a definite no. The
        // columns in wordColumns() hold the word False, the others hold 0. The test for NULL is
        // needed since a NULL also reads as 0.
        int zeros = 0;
        for (const QString& c : TF_Emkanat2::columns()) {
            if (TF_Emkanat2::wordColumns().contains(c))
                QCOMPARE(row.value(c).toString(), QStringLiteral("False"));
            else if (row.value(c).toInt() == 0 && !row.isNull(c))
                ++zeros;
        }
        // The number of amenity columns that hold 0. It has to be adjusted when such a column is
        // added to the dialog or removed from it.
        QCOMPARE(zeros, 21);
        // No text was entered in a list that learns, so the save adds no row to the lists.
        QCOMPARE(count("SELECT COUNT(*) FROM setting"), 0);
    }

    // Three ways to lack an applicant: a person without a name, a name with the label still
    // showing its caption, and a name with an empty id. All of them must be refused with the same
    // message.
    void requiredNameAndPerson_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("personLabel"); // "*": the person chosen
        QTest::newRow("no name") << ""
                                 << "*";
        // The label's own caption, "person code", stands there in place of an id. It is not empty,
        // so a check for emptiness alone would let this case through.
        QTest::newRow("no person") << "Ali" << QStringLiteral("کد شخص");
        QTest::newRow("empty id handed back") << "Ali"
                                              << "";
    }
    void requiredNameAndPerson()
    {
        QFETCH(QString, name);
        QFETCH(QString, personLabel);
        MessageRecorder messages;
        RequestForm* form = openNew(Texts::purchase, QStringLiteral("TF_MoAparteman"));
        if (personLabel == QLatin1String("*"))
            choosePerson(form, QStringLiteral("Ali"), addPerson(QStringLiteral("Ali"), QStringLiteral("1")));
        else
            form->setText(QStringLiteral("id_ashkhas"), personLabel);
        {
            // With the signals of the name box blocked, the form does not react to the new name,
            // and name and person can be set independently of each other. The blocker ends with
            // the braces, so the region below is entered normally.
            const QSignalBlocker quiet(form->control(QStringLiteral("name_motaghazi")));
            form->setText(QStringLiteral("name_motaghazi"), name);
        }
        // A new region would be learned by a successful save. The empty setting table at the end
        // shows that the refusal comes before any learning.
        form->setText(QStringLiteral("mantaghe_melk"), QStringLiteral("South"));
        form->button(QStringLiteral("BitBtn3"))->click();
        QCOMPARE(messages.texts(), QStringList{Texts::required});
        QCOMPARE(count("SELECT COUNT(*) FROM motaghaziyan"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM setting"), 0);
        // The form stays open after the refusal, so what was entered is not lost.
        QVERIFY(form->isVisible());
    }

    // Covers the smallest total price on the land form, whose box lets a decimal point in, so the
    // refusal has to come when saving. "stored" chooses between editing an existing request and
    // saving a new one.
    void theLandsTotalTakesPastesAndRefusesAPoint_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        // -1: the save is refused.
        QTest::addColumn<qint64>("saved");
        QTest::newRow("point, save") << false << QStringLiteral("1.5") << QStringLiteral("1.5") << qint64(-1);
        QTest::newRow("point, edit") << true << QStringLiteral("1.5") << QStringLiteral("1.5") << qint64(-1);
        // The Persian digits and the Arabic thousands separator are turned into the usual form at
        // once: the box shows 123,456 and the table gets 123456.
        QTest::newRow("Persian digits and separator, edit")
            << true << QStringLiteral("۱۲۳٬۴۵۶") << QStringLiteral("123,456") << qint64(123456);
    }
    void theLandsTotalTakesPastesAndRefusesAPoint()
    {
        QFETCH(bool, stored);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(qint64, saved);
        MessageRecorder messages;
        const qint64 person = addPerson(QStringLiteral("Ali"), QStringLiteral("1"));
        // The row is there in both cases. For an edit it is the request opened; for a new request
        // it is the one row that must remain alone. The price 5 is a value that no case enters, so
        // an unwanted write is noticed.
        const qint64 id = db().insert(QStringLiteral("motaghaziyan"),
                                      {{QStringLiteral("name_motaghazi"), QStringLiteral("Ali")},
                                       {QStringLiteral("id_ashkhas"), person},
                                       {QStringLiteral("melk_type"), QStringLiteral("زمین")},
                                       {QStringLiteral("min_fee_kol"), 5}});
        RequestForm* form =
            stored ? namayesh_motaghaziyan(id) : openNew(Texts::purchase, QStringLiteral("TF_MoZamin"));
        if (!stored)
            choosePerson(form, QStringLiteral("Ali"), person);
        auto* total = qobject_cast<QLineEdit*>(form->control(QStringLiteral("min_fee_kol")));
        // insert() passes through the input checks of the line edit, as a paste does, whereas
        // setText() would go round its validator. Clearing first removes the stored 5.
        total->clear();
        total->insert(pasted);
        QCOMPARE(total->text(), shown);
        // The other price boxes refuse the point.
        auto* other = qobject_cast<QLineEdit*>(form->control(QStringLiteral("max_fee_kol")));
        // Typed key by key, the point is dropped and the digits stay, so 1.5 becomes 15.
        QTest::keyClicks(other, QStringLiteral("1.5"));
        QCOMPARE(other->text(), QStringLiteral("15"));
        // BitBtn7 saves the changes to a stored request, BitBtn3 stores a new one.
        form->button(QString::fromLatin1(stored ? "BitBtn7" : "BitBtn3"))->click();
        // Only the edit with the pasted digits gets this far with a saved value; the checks below
        // are for the refused cases.
        if (saved >= 0) {
            QCOMPARE(requestRow(id).value("min_fee_kol").toLongLong(), saved);
            return;
        }
        // One warning and nothing else: no second row, the old price 5 still in place and no edit
        // noted in the log column.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Warning);
        QCOMPARE(count("SELECT COUNT(*) FROM motaghaziyan"), 1);
        QCOMPARE(requestRow(id).value("min_fee_kol").toLongLong(), 5LL);
        QVERIFY(requestRow(id).isNull("log"));
    }

    // Learning puts a typed text on a list for later forms. Each row names the form, whether it is
    // a save or an edit, the text and the one list entry that must come out of it.
    void learning_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("learned"); // column=value of the one learned row; empty: none
        QTest::newRow("new region") << "TF_MoBagh" << false << "mantaghe_melk"
                                    << "South"
                                    << "mantaghe=South";
        QTest::newRow("offered region") << "TF_MoBagh" << false << "mantaghe_melk"
                                        << "North"
                                        << "";
        // NORTH counts as the offered North, so the comparison with the known entries ignores
        // case.
        QTest::newRow("only the case differs") << "TF_MoBagh" << false << "mantaghe_melk"
                                               << "NORTH"
                                               << "";
        // The floor 3 is on the list already and is still learned again. This list is not checked
        // for known entries, unlike the region.
        QTest::newRow("a floor each time") << "TF_MoAparteman" << false << "tabaghe"
                                           << "3"
                                           << "tabaghe=3";
        QTest::newRow("a floor on an edit") << "TF_MoAparteman" << true << "tabaghe"
                                            << "3"
                                            << "tabaghe=3";
        // Tower is on the list beforehand, too, and a save adds it once more. An edit with the
        // same text adds nothing, as the next row shows.
        QTest::newRow("villa kind on a save") << "TF_MoVila" << false << "villa_type"
                                              << "Tower"
                                              << "villa_type=Tower";
        QTest::newRow("villa kind not on an edit") << "TF_MoVila" << true << "villa_type"
                                                   << "Tower"
                                                   << "";
        // This kind is one of the form's fixed choices, so it is not learned although the setting
        // table does not contain it.
        QTest::newRow("a fixed villa kind") << "TF_MoVila" << false << "villa_type"
                                            << "دوپلکس"
                                            << "";
    }
    void learning()
    {
        QFETCH(QString, className);
        QFETCH(bool, edit);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, learned);
        MessageRecorder messages;
        // One row holds the known entries of all three lists. As the table was empty before, this
        // row has the lowest id, which the query below uses to leave it out.
        db().insert(QStringLiteral("setting"), {{QStringLiteral("mantaghe"), QStringLiteral("North")},
                                                {QStringLiteral("tabaghe"), QStringLiteral("3")},
                                                {QStringLiteral("villa_type"), QStringLiteral("Tower")}});
        const qint64 person = addPerson(QStringLiteral("Ali"), QStringLiteral("1"));
        RequestForm* form = nullptr;
        if (edit) {
            // The kind belonging to the class is stored with the request, because the opener picks
            // the form by that kind. Only so does the edit take place in the form that the data
            // row names.
            const qint64 id =
                db().insert(QStringLiteral("motaghaziyan"),
                            {{QStringLiteral("name_motaghazi"), QStringLiteral("Ali")},
                             {QStringLiteral("id_ashkhas"), person},
                             {QStringLiteral("melk_type"), requestFormType(className)->melkType}});
            form = namayesh_motaghaziyan(id);
        } else {
            form = openNew(Texts::purchase, className);
            choosePerson(form, QStringLiteral("Ali"), person);
        }
        form->setText(field, typed);
        form->button(QString::fromLatin1(edit ? "BitBtn7" : "BitBtn3"))->click();
        // Makes sure that the save or edit left exactly one request, so a missing list entry
        // cannot be the result of a save that failed.
        QCOMPARE(count("SELECT COUNT(*) FROM motaghaziyan WHERE name_motaghazi = 'Ali'"), 1);
        // Whatever has a higher id than the prepared row was learned during this test.
        QSqlQuery q =
            db().exec(QStringLiteral("SELECT * FROM setting WHERE id_Setting > (SELECT MIN(id_Setting) "
                                     "FROM setting) ORDER BY id_Setting"));
        if (learned.isEmpty()) {
            QVERIFY(!q.next());
            return;
        }
        QVERIFY(q.next());
        const QSqlRecord row = q.record();
        // For "mantaghe=South" the first part is the column that must be set and the second its
        // value.
        const QStringList pair = learned.split(QLatin1Char('='));
        QStringList set;
        for (int i = 0; i < row.count(); ++i)
            if (!row.isNull(i) && row.fieldName(i) != QLatin1String("id_Setting"))
                set << row.fieldName(i);
        set.sort();
        // A learned row sets its one list column and the date and time, nothing else. Columns of
        // other lists have to stay NULL.
        QStringList expected = {pair.at(0), QStringLiteral("setting_date"), QStringLiteral("setting_time")};
        expected.sort();
        QCOMPARE(set, expected);
        QCOMPARE(row.value(pair.at(0)).toString(), pair.at(1));
        QCOMPARE(row.value("setting_date").toString(), QStringLiteral("1398/07/05"));
        // A second row would mean that the text was learned twice or that another field was
        // learned as well.
        QVERIFY(!q.next());
    }

    // Two saves that put different parts into the log: a deal other than purchase with a fixed
    // kind, and the form without a fixed kind where nothing was typed.
    void logLineOfAShopForRentAndOfAnEmptyKind()
    {
        MessageRecorder messages;
        const qint64 person = addPerson(QStringLiteral("Ali"), QStringLiteral("1"));
        RequestForm* form = openNew(Texts::rent, QStringLiteral("TF_MoMaghaze"));
        choosePerson(form, QStringLiteral("Ali"), person);
        form->button(QStringLiteral("BitBtn3"))->click();
        const qint64 first = newestRequest();
        form = openNew(Texts::purchase, QStringLiteral("TF_MoSayer"));
        choosePerson(form, QStringLiteral("Ali"), person);
        form->button(QStringLiteral("BitBtn3"))->click();
        const qint64 second = newestRequest();
        QCOMPARE(requestRow(second).value("melk_type").toString(), QString());
        // A NULL would also read as an empty text in the line above. This one makes sure that the
        // empty kind is really stored as text.
        QVERIFY(!requestRow(second).isNull("melk_type"));
        // With the empty kind the second line ends in the separator: purchase and then three
        // dashes.
        QCOMPARE(logLines(),
                 (QStringList{Texts::insertLog + QString::number(first) + QStringLiteral("---Ali---") +
                                  Texts::rent + QStringLiteral("---") + Texts::shop,
                              Texts::insertLog + QString::number(second) + QStringLiteral("---Ali---") +
                                  Texts::purchase + QStringLiteral("---")}));
    }

    // For each deal the caption, the four price labels and the deed list change. The labels are
    // given in the order of the boxes: smallest and largest total, then smallest and largest price
    // per metre.
    void theDealTable_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("deal");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("labels"); // Label34|Label18|Label19|Label33 captions, "-" for hidden
        QTest::addColumn<bool>("deedShown");
        QTest::newRow("apartment, purchase")
            << "TF_MoAparteman" << Texts::purchase
            << QStringLiteral("ورود اطلاعات -> متقاضیان -> خرید -> آپارتمان")
            << QStringLiteral("حداقل قیمت کل|حداکثر قیمت کل|حداقل قیمت متری|حداکثر قیمت متری") << true;
        // For rent the pair of total prices disappears, and the per-metre pair is labelled as the
        // rent.
        QTest::newRow("apartment, rent") << "TF_MoAparteman" << Texts::rent
                                         << QStringLiteral("ورود اطلاعات -> متقاضیان -> اجاره-> آپارتمان")
                                         << QStringLiteral("-|-|حداقل قیمت اجاره|حداکثر قیمت اجاره") << false;
        // Mortgage and rent needs all four boxes: the totals take the mortgage and the per-metre
        // boxes the rent.
        QTest::newRow("apartment, mortgage and rent")
            << "TF_MoAparteman" << QStringLiteral("رهن و اجاره")
            << QStringLiteral("ورود اطلاعات -> متقاضیان -> رهن و اجاره -> آپارتمان")
            << QStringLiteral("حداقل قیمت رهن|حداکثر قیمت رهن|حداقل قیمت اجاره|حداکثر قیمت اجاره") << false;
        QTest::newRow("land, mortgage")
            << "TF_MoZamin" << Texts::mortgage << QStringLiteral("ورود اطلاعات -> متقاضیان -> رهن-> زمین")
            << QStringLiteral("حداقل قیمت رهن|حداکثر قیمت رهن|-|-") << false;
        // Captions are compared letter by letter. This one has an Arabic yeh in the deal and no
        // space before the arrow, and others differ again, so the texts must not be made uniform
        // here without the forms.
        QTest::newRow("other, goodwill")
            << "TF_MoSayer" << Texts::goodwill << QStringLiteral("ورود اطلاعات -> متقاضیان -> سرقفلي-> سایر")
            << QStringLiteral("قیمت کل|قیمت کل|قیمت متری|قیمت متری") << false;
        QTest::newRow("other, pre-purchase") << "TF_MoSayer" << Texts::preSale
                                             << QStringLiteral("ورود اطلاعات -> متقاضیان -> پيش خرید -> سایر")
                                             << QStringLiteral("حداقل قیمت کل|حداکثر قیمت کل|-|-") << false;
    }
    void theDealTable()
    {
        QFETCH(QString, className);
        QFETCH(QString, deal);
        QFETCH(QString, caption);
        QFETCH(QString, labels);
        QFETCH(bool, deedShown);
        RequestForm* form = openNew(deal, className);
        // The title goes on with the file number, which depends on the counter, so only its
        // beginning is fixed.
        QVERIFY2(form->windowTitle().startsWith(caption + QStringLiteral(" -> فایل شماره ")),
                 qPrintable(form->windowTitle()));
        const QStringList names = {"Label34", "Label18", "Label19", "Label33"};
        const QStringList fields = {"min_fee_kol", "max_fee_kol", "min_fee_metri", "max_fee_metri"};
        const QStringList texts = labels.split(QLatin1Char('|'));
        // A price is made up of three controls: the caption, the box and a further label named
        // after the box. They must be shown or hidden together.
        for (int i = 0; i < 4; ++i) {
            const bool hidden = texts.at(i) == QLatin1String("-");
            // isHidden() tells whether the control itself was hidden, regardless of the state of
            // the windows around it.
            QCOMPARE(form->control(names.at(i))->isHidden(), hidden);
            QCOMPARE(form->control(fields.at(i))->isHidden(), hidden);
            QCOMPARE(form->control(QStringLiteral("Label_") + fields.at(i))->isHidden(), hidden);
            if (!hidden)
                QCOMPARE(form->text(names.at(i)), texts.at(i));
        }
        QCOMPARE(form->control(QStringLiteral("sanad_type"))->isHidden(), !deedShown);
        QCOMPARE(form->control(QStringLiteral("Label42"))->isHidden(), !deedShown);
        // Not every form has the stage of work; the land form lacks it, so a null pointer is
        // skipped here. Where it exists it follows the deed list, which among these rows is shown
        // for the purchase only.
        if (QWidget* stage = form->control(QStringLiteral("pishraft")))
            QCOMPARE(stage->isHidden(), !deedShown);
        // The form keeps the deal exactly as it was chosen, even where its caption spells it
        // differently.
        QCOMPARE(form->currentDeal(), deal);
    }

    void menusCaptionWithTheNextNumberAndGoodwillOffersOnlyTheShop()
    {
        QWidget* first = nullptr;
        // With 56 as the highest number, the caption of a new form must say 57.
        db().insert(QStringLiteral("motaghaziyan"), {{QStringLiteral("id_motaghaziyan"), 56}});
        // MySQL does not set the counter below the highest id in use. Asking for 1 therefore moves
        // it to the next free number, here 57, whatever earlier tests had used.
        db().exec(QStringLiteral("ALTER TABLE motaghaziyan AUTO_INCREMENT = 1"));
        TF_Motaghaziyan* menu = TF_Motaghaziyan::showMenu();
        first = menu;
        // The goodwill button. Pressing it hides the menu and shows the window of property types
        // in its place.
        menu->findChild<QPushButton*>(QStringLiteral("BitBtn5"))->click();
        auto* types = WindowRegistry::current<TF_MaKharid>();
        QVERIFY(!menu->isVisible() && types->isVisible());
        QCOMPARE(types->windowTitle(), QStringLiteral("ورود اطلاعات -> متقاضیان -> سرقفلی"));
        // Goodwill applies to shops, so BitBtn3 must be the one enabled button and all the others
        // must be disabled.
        for (QPushButton* b : types->findChildren<QPushButton*>())
            QCOMPARE(b->isEnabled(), b->objectName() == QLatin1String("BitBtn3"));
        // A press in code still acts.
        types->chooseType(QStringLiteral("TF_MoAparteman"));
        auto* form = qobject_cast<RequestForm*>(WindowRegistry::current(QStringLiteral("TF_MoAparteman")));
        QVERIFY(form && form->isVisible() && !types->isVisible());
        // The deal with its arrow, the type and the number come together in this caption.
        QCOMPARE(form->windowTitle(), QStringLiteral("ورود اطلاعات -> متقاضیان -> سرقفلی-> آپارتمان") +
                                          QStringLiteral(" -> فایل شماره 57"));
        // Asking for the menu again brings back the same window and does not create a second one.
        QCOMPARE(TF_Motaghaziyan::showMenu(), first);
    }

    // The first request of a new office: its form names the number it is saved as, 1.
    void theFirstRequestIsNumberOne()
    {
        MessageRecorder messages;
        // init() has emptied the table but not reset its counter. On the empty table this sets the
        // next number to 1.
        db().exec(QStringLiteral("ALTER TABLE motaghaziyan AUTO_INCREMENT = 1"));
        TF_Motaghaziyan::showMenu()->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        // The save destroys the form, so it is held by a guarded pointer.
        QPointer<RequestForm> form =
            WindowRegistry::current<TF_MaKharid>()->chooseType(QStringLiteral("TF_MoAparteman"));
        QVERIFY(form && form->isVisible());
        QVERIFY2(form->windowTitle().endsWith(QStringLiteral("آپارتمان -> فایل شماره 1")),
                 qPrintable(form->windowTitle()));
        fillEverything(form);
        form->button(QStringLiteral("BitBtn3"))->click();
        // The number shown in the caption before the save has to be the id the row then gets.
        QCOMPARE(newestRequest(), qint64(1));
    }

    // The expected orders contain only controls of the property box, in the form in which
    // propertyTabOrder() returns them. Buttons are listed as well, since their place differs
    // between the forms.
    void tabOrders_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("order");
        // Prices, deadline, time of visit and notes come in the same order in all the forms
        // listed.
        const QString tail = QStringLiteral(
            "min_fee_kol max_fee_kol min_fee_metri max_fee_metri mohlat zaman_bazdid info_melk");
        // On this form the save button BitBtn3 comes before BitBtn6 and BitBtn7; in the other rows
        // it comes last.
        QTest::newRow("apartment")
            << "TF_MoAparteman"
            << "mantaghe_melk position_melk karbari_melk sanad_type pishraft min_s_zamin "
               "max_s_zamin t_tabaghe t_vahed_tabaghe min_zirbana max_zirbana khab tabaghe "
               "BitBtn1 min_omre_bana max_omre_bana " +
                   tail + " BitBtn3 BitBtn6 BitBtn7";
        QTest::newRow("villa")
            << "TF_MoVila"
            << "mantaghe_melk position_melk villa_type karbari_melk sanad_type pishraft "
               "min_s_zamin max_s_zamin min_zirbana max_zirbana khab BitBtn1 min_omre_bana "
               "max_omre_bana " +
                   tail + " BitBtn6 BitBtn7 BitBtn3";
        // Here BitBtn1, which opens the amenities, comes right after the stage of work and before
        // the areas.
        QTest::newRow("shop")
            << "TF_MoMaghaze"
            << "mantaghe_melk position_melk karbari_melk sanad_type pishraft BitBtn1 min_zirbana "
               "max_zirbana ertefa min_omre_bana max_omre_bana " +
                   tail + " BitBtn6 BitBtn7 BitBtn3";
        // The land form has neither the stage of work nor the amenities button in its order.
        QTest::newRow("land")
            << "TF_MoZamin"
            << "mantaghe_melk position_melk karbari_melk sanad_type min_s_zamin max_s_zamin " + tail +
                   " BitBtn6 BitBtn7 BitBtn3";
        QTest::newRow("workshop")
            << "TF_MoKargah"
            << "mantaghe_melk position_melk karbari_melk sanad_type pishraft min_s_zamin "
               "max_s_zamin min_zirbana max_zirbana BitBtn1 min_omre_bana max_omre_bana " +
                   tail + " BitBtn6 BitBtn7 BitBtn3";
        // The box for the typed kind comes in third place, and the amenities button follows the
        // age of the building.
        QTest::newRow("other")
            << "TF_MoSayer"
            << "mantaghe_melk position_melk mahsool_type karbari_melk sanad_type pishraft "
               "min_s_zamin max_s_zamin min_zirbana max_zirbana min_omre_bana max_omre_bana "
               "BitBtn1 " +
                   tail + " BitBtn6 BitBtn7 BitBtn3";
    }
    void tabOrders()
    {
        QFETCH(QString, className);
        QFETCH(QString, order);
        RequestForm* form = openNew(Texts::purchase, className);
        const QStringList expected = order.split(QLatin1Char(' '));
        // The length of the expected list also tells the walk when to stop.
        QCOMPARE(propertyTabOrder(form, expected.size()), expected);
        QVERIFY(!form->findChild<QWidget*>(QStringLiteral("BitBtn2")));
    }

    // The applicant strip: the person card of the read-only view comes first, then the name, the picker
    // buttons and the date, in every request form.
    void stripTabOrderInTheReadOnlyView()
    {
        const QStringList expected = {"BitBtn8", "name_motaghazi", "BitBtn4", "BitBtn5",
                                      "day",     "month",          "year"};
        // Runs through the table of types, so a type added there is tested without a change here.
        for (const RequestFormType& type : requestFormTypes()) {
            RequestForm* form = openNew(Texts::purchase, type.className);
            form->showReadOnlyView();
            const QWidget* box = form->findChild<QWidget*>(QStringLiteral("GroupBox1"));
            QStringList order;
            QWidget* w = form->control(QStringLiteral("BitBtn8"));
            // Only the names in the expected list are noted, so other controls may lie in between
            // without failing the test. The limit of 100 steps ends the walk if one of them is
            // never reached.
            for (int i = 0; i < 100 && order.size() < expected.size(); ++i, w = w->nextInFocusChain())
                if (box->isAncestorOf(w) && expected.contains(w->objectName()) &&
                    !order.contains(w->objectName()))
                    order << w->objectName();
            QCOMPARE(order, expected);
            // The button for the person card has to be visible in this view; its place in the tab
            // order alone would not show that.
            QVERIFY(form->control(QStringLiteral("BitBtn8"))->isVisible());
        }
    }

    // The edit runs once with another person chosen and once with the old one, to show that the
    // contracts change only when the applicant does.
    void editKeepsWhatAnEditMustNotWriteAndRenamesContracts_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::newRow("renamed") << "Reza";
        QTest::newRow("same name") << "Ali";
    }
    void editKeepsWhatAnEditMustNotWriteAndRenamesContracts()
    {
        QFETCH(QString, newName);
        MessageRecorder messages;
        const qint64 ali = addPerson(QStringLiteral("Ali"), QStringLiteral("1"));
        const qint64 reza = addPerson(QStringLiteral("Reza"), QStringLiteral("2"));
        // Date, time and user differ from the fixed clock and from the current user u1, so an edit
        // that wrote them anew would be noticed. The kind is unknown to the program, and the log
        // already has a line.
        const qint64 id = db().insert(QStringLiteral("motaghaziyan"),
                                      {{QStringLiteral("name_motaghazi"), QStringLiteral("Ali")},
                                       {QStringLiteral("id_ashkhas"), ali},
                                       {QStringLiteral("moamele_type"), Texts::rent},
                                       {QStringLiteral("melk_type"), QStringLiteral("عجیب")},
                                       {QStringLiteral("motaghaziyan_date"), QStringLiteral("1390/01/01")},
                                       {QStringLiteral("motaghaziyan_time"), QStringLiteral("08:00:00")},
                                       {QStringLiteral("user_name"), QStringLiteral("first")},
                                       {QStringLiteral("mohlat"), QStringLiteral("soon")},
                                       {QStringLiteral("log"), QStringLiteral("old\r\n")}});
        const qint64 c1 = addContract(1, id);
        const qint64 c2 = addContract(2, id);
        // Belongs to the next request number and must keep its name, which shows that the rename
        // is limited to the contracts of this request.
        const qint64 otherContract = addContract(3, id + 1);
        // The owners' menu was used last: the edit logs the request's stored deal.
        appState().moameleType = QStringLiteral("فروش");
        RequestForm* form = namayesh_motaghaziyan(id);
        // A kind that no form claims opens the form for other properties, which shows it in its
        // box.
        QCOMPARE(form->description().className, QStringLiteral("TF_MoSayer"));
        QCOMPARE(form->text(QStringLiteral("mahsool_type")), QStringLiteral("عجیب"));
        // Retyped on purpose: the kind is fixed by the first save, and the edit below must leave
        // the stored one alone.
        form->setText(QStringLiteral("mahsool_type"), QStringLiteral("retyped"));
        // Emptying a box must turn the stored "soon" into NULL and not into an empty text.
        form->setText(QStringLiteral("mohlat"), QString());
        form->setText(QStringLiteral("max_fee_metri"), QStringLiteral("2,000"));
        if (newName != QLatin1String("Ali"))
            choosePerson(form, newName, reza);
        form->button(QStringLiteral("BitBtn7"))->click();

        const QSqlRecord row = requestRow(id);
        QCOMPARE(row.value("moamele_type").toString(), Texts::rent);
        QCOMPARE(row.value("melk_type").toString(), QStringLiteral("عجیب"));
        QCOMPARE(row.value("motaghaziyan_date").toString(), QStringLiteral("1390/01/01"));
        QCOMPARE(row.value("user_name").toString(), QStringLiteral("first"));
        QVERIFY(row.isNull("mohlat"));
        QCOMPARE(row.value("max_fee_metri").toLongLong(), 2000LL);
        // An edit appends its own line, made of date, time and user, and keeps the text that was
        // there.
        QCOMPARE(row.value("log").toString(), QStringLiteral("old\r\n1398/07/05***09:03:07***u1\r\n"));
        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        // The deal and the kind in the log line are the stored ones: rent, not the menu's deal,
        // and not the retyped kind. The name is the new one.
        QCOMPARE(logLines(), QStringList{Texts::editLog + QString::number(id) + QStringLiteral("---") +
                                         newName + QStringLiteral("---") + Texts::rent +
                                         QStringLiteral("---") + QStringLiteral("عجیب")});
        // With the same name the contracts keep the person id 1, although the request's person has
        // another id. With a new name they take over both Reza's name and Reza's id.
        const bool renamed = newName != QLatin1String("Ali");
        for (const qint64 c : {c1, c2}) {
            QCOMPARE(
                db().scalar(QStringLiteral("SELECT name_motaghazi FROM gharardad WHERE id_gharardad = ?"),
                            {c})
                    .toString(),
                newName);
            QCOMPARE(
                db().scalar(QStringLiteral("SELECT id_motaghazi FROM gharardad WHERE id_gharardad = ?"), {c})
                    .toLongLong(),
                renamed ? reza : 1);
        }
        QCOMPARE(db().scalar(QStringLiteral("SELECT name_motaghazi FROM gharardad WHERE id_gharardad = ?"),
                             {otherContract})
                     .toString(),
                 QStringLiteral("Ali"));
        // A fresh hidden instance in its place; no SMS after an edit.
        QVERIFY(WindowRegistry::current(QStringLiteral("TF_MoSayer")) != form);
        QVERIFY(m_sms.isEmpty());
    }

    // The request disappears while its form is open. Neither an edit nor a delete may then leave
    // traces in the other tables.
    void editOrDeleteOfARequestDeletedMeanwhile()
    {
        MessageRecorder messages;
        const qint64 person = addPerson(QStringLiteral("Ali"), QStringLiteral("1"));
        const qint64 id = db().insert(QStringLiteral("motaghaziyan"),
                                      {{QStringLiteral("name_motaghazi"), QStringLiteral("Ali")},
                                       {QStringLiteral("id_ashkhas"), person}});
        // A contract still pointing at the request, without a file. An edit that did not notice
        // the missing row would rename it.
        const qint64 contract = addContract(QVariant(), id);
        RequestForm* form = namayesh_motaghaziyan(id);
        // Deletes behind the form's back, so the form still shows a request that no longer exists.
        db().exec(QStringLiteral("DELETE FROM motaghaziyan"));
        // Another name and a new region: the first could reach the contract, the second the list
        // of regions.
        choosePerson(form, QStringLiteral("New"), person);
        form->setText(QStringLiteral("mantaghe_melk"), QStringLiteral("South"));
        form->button(QStringLiteral("BitBtn7"))->click();
        form->button(QStringLiteral("BitBtn6"))->click();
        // The warning for the edit comes first, and pressing delete shows messages as well, three
        // in all.
        QCOMPARE(messages.shown().size(), 3);
        QCOMPARE(messages.shown().at(0).icon, MessageIcon::Warning);
        // No region learned, the contract still under the name Ali and no log line: the failed
        // edit and delete wrote nothing.
        QCOMPARE(count("SELECT COUNT(*) FROM setting"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM gharardad WHERE id_gharardad = ? AND name_motaghazi = 'Ali'",
                       {contract}),
                 1);
        QVERIFY(logLines().isEmpty());
    }

    // A request edited at two workstations: the other's column stays, the same column refuses the edit
    // with nothing written, and unset columns the clerk did not touch stay unset.
    void editMeetsAnotherWorkstationsSave_data()
    {
        QTest::addColumn<QString>("theirColumn");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("myField");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<bool>("refused");
        // The two workstations change different columns, so both changes can be kept.
        QTest::newRow("region changed, notes edited") << "mantaghe_melk"
                                                      << "North"
                                                      << "info_melk"
                                                      << "two rooms" << false;
        // Both change the notes. Writing would silently replace the other clerk's text, so the
        // edit has to be refused.
        QTest::newRow("notes edited at both") << "info_melk"
                                              << "three rooms"
                                              << "info_melk"
                                              << "two rooms" << true;
    }
    void editMeetsAnotherWorkstationsSave()
    {
        QFETCH(QString, theirColumn);
        QFETCH(QString, theirs);
        QFETCH(QString, myField);
        QFETCH(QString, mine);
        QFETCH(bool, refused);
        MessageRecorder messages;
        const qint64 id = db().insert(QStringLiteral("motaghaziyan"),
                                      {{QStringLiteral("name_motaghazi"), QStringLiteral("Ali")},
                                       {QStringLiteral("id_ashkhas"), addPerson(QStringLiteral("Ali"), "1")},
                                       {QStringLiteral("tell_ashkhas"), QStringLiteral("1")},
                                       {QStringLiteral("moamele_type"), Texts::purchase},
                                       {QStringLiteral("melk_type"), Texts::apartment}});
        // The form must be opened before the other workstation writes. Only then does it hold old
        // values and have something to compare.
        QPointer<RequestForm> form = namayesh_motaghaziyan(id);
        {
            // A connection of its own, closed again at the end of the braces, so that its update
            // is finished before the edit begins.
            SecondWorkstation other(*m_db);
            other.db().update(QStringLiteral("motaghaziyan"), {{theirColumn, theirs}},
                              QStringLiteral("id_motaghaziyan"), id);
        }
        // Set before the click, since the message appears while the click is being handled. In the
        // refused case the form then stays open with the clerk's text.
        messages.answer(QMessageBox::No);
        form->setText(myField, mine);
        form->button(QStringLiteral("BitBtn7"))->click();

        const QSqlRecord row = requestRow(id);
        // Holds in both cases: the value written by the other workstation is never overwritten.
        QCOMPARE(row.value(theirColumn).toString(), theirs);
        if (refused) {
            // A refused edit keeps the typed text on the screen and writes neither the log column
            // nor a log line.
            QCOMPARE(messages.texts(), QStringList{ChangedElsewhere().text()});
            QVERIFY(form && form->isVisible());
            QCOMPARE(form->text(myField), mine);
            QVERIFY(row.isNull("log"));
            QVERIFY(logLines().isEmpty());
        } else {
            QCOMPARE(messages.texts(), QStringList{Texts::edited});
            QCOMPARE(row.value(myField).toString(), mine);
        }
        // An unticked box on a new request is stored as a definite no. An edit leaves a column
        // that was NULL and was not touched as NULL.
        QVERIFY(row.isNull("parking"));
    }

    // Deleting a request deletes its contracts, too. A file becomes free only if no contract of
    // another request still holds it.
    void deleteFreesOnlyFilesNoOtherContractHolds()
    {
        MessageRecorder messages;
        const qint64 id = db().insert(QStringLiteral("motaghaziyan"),
                                      {{QStringLiteral("name_motaghazi"), QStringLiteral("Ali")},
                                       {QStringLiteral("moamele_type"), Texts::rent},
                                       {QStringLiteral("melk_type"), Texts::shop}});
        const qint64 other =
            db().insert(QStringLiteral("motaghaziyan"), {{QStringLiteral("name_motaghazi"), "B"}});
        // The first two files are held by contracts of this request alone. The third is also held
        // by a contract of the other request and must stay taken.
        const qint64 f1 = addFileUnderContract();
        const qint64 f2 = addFileUnderContract();
        const qint64 shared = addFileUnderContract();
        addContract(f1, id);
        addContract(f2, id);
        addContract(shared, id);
        addContract(shared, other);
        // A reminder that points to the request. Deleting the request leaves it in place, as
        // checked at the end.
        db().insert(QStringLiteral("yadavari"), {{QStringLiteral("id_motaghaziyan"), id}});
        RequestForm* form = namayesh_motaghaziyan(id);
        // First round: the question is answered with Cancel, so all four contracts stay and the
        // form remains open.
        messages.answer(QMessageBox::Cancel);
        form->button(QStringLiteral("BitBtn6"))->click();
        QCOMPARE(messages.texts(), QStringList{Texts::confirmDelete});
        QCOMPARE(count("SELECT COUNT(*) FROM gharardad"), 4);
        QVERIFY(form->isVisible());

        messages.clear();
        // The typed name is not saved, but it is the one the log line of the delete shows. Deal
        // and kind in that line are those of the request.
        form->setText(QStringLiteral("name_motaghazi"), QStringLiteral("Typed"));
        form->button(QStringLiteral("BitBtn6"))->click();
        QCOMPARE(messages.texts(), (QStringList{Texts::confirmDelete, Texts::deleted}));
        QCOMPARE(count("SELECT COUNT(*) FROM motaghaziyan WHERE id_motaghaziyan = ?", {id}), 0);
        // Three of the four contracts went with the request; the one left belongs to the other
        // request.
        QCOMPARE(count("SELECT COUNT(*) FROM gharardad"), 1);
        // Both files held by this request alone are free, which means NULL. The shared one still
        // has its -1.
        QCOMPARE(count("SELECT COUNT(*) FROM malekin WHERE gharardad_malekin IS NULL"), 2);
        QCOMPARE(count("SELECT gharardad_malekin FROM malekin WHERE id_malekin = ?", {shared}), -1);
        QCOMPARE(count("SELECT COUNT(*) FROM yadavari WHERE id_motaghaziyan = ?", {id}), 1);
        QCOMPARE(logLines(),
                 QStringList{Texts::deleteLog + QString::number(id) + QStringLiteral("---Typed---") +
                             Texts::rent + QStringLiteral("---") + Texts::shop});
        // Only hidden: the instance stays until the menus replace it.
        QVERIFY(!form->isVisible());
        // Saving and editing put a fresh instance in the form's place. After a delete the registry
        // still returns the same one.
        QCOMPARE(WindowRegistry::current(QStringLiteral("TF_MoMaghaze")), form);
    }

    void openerChoosesTheForm_data()
    {
        QTest::addColumn<QVariant>("melkType");
        QTest::addColumn<QVariant>("deal");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("kind");
        // The kinds come from the program's own table of types, each expected to lead back to its
        // form. The type without a fixed kind is skipped here and covered by the rows below.
        for (const RequestFormType& t : requestFormTypes())
            if (!t.melkType.isEmpty())
                QTest::newRow(qPrintable(t.className))
                    << QVariant(t.melkType) << QVariant(Texts::purchase) << t.className << QString();
        // A free text goes to the form for other properties and appears in its kind box.
        QTest::newRow("typed kind") << QVariant(QStringLiteral("Hotel")) << QVariant(Texts::mortgage)
                                    << "TF_MoSayer"
                                    << "Hotel";
        // A request without a kind opens the same form with an empty kind box.
        QTest::newRow("null type") << QVariant() << QVariant(Texts::purchase) << "TF_MoSayer" << QString();
        // The menu offers only the shop for goodwill, but a stored apartment with this deal must
        // still open in its own form.
        QTest::newRow("goodwill apartment")
            << QVariant(Texts::apartment) << QVariant(Texts::goodwill) << "TF_MoAparteman" << QString();
    }
    void openerChoosesTheForm()
    {
        QFETCH(QVariant, melkType);
        QFETCH(QVariant, deal);
        QFETCH(QString, className);
        QFETCH(QString, kind);
        // The amenities are stored in different ways on purpose: -1, 1 and the word True all have
        // to tick the box, and False must leave it empty. No time is stored, which matters for the
        // labels below.
        const qint64 id = db().insert(QStringLiteral("motaghaziyan"),
                                      {{QStringLiteral("name_motaghazi"), QStringLiteral("Ali")},
                                       {QStringLiteral("melk_type"), melkType},
                                       {QStringLiteral("moamele_type"), deal},
                                       {QStringLiteral("max_fee_kol"), 1234567},
                                       {QStringLiteral("min_fee_kol"), 123},
                                       {QStringLiteral("motaghaziyan_date"), QStringLiteral("1398/01/02")},
                                       {QStringLiteral("user_name"), QStringLiteral("u9")},
                                       {QStringLiteral("tak_vahedi"), -1},
                                       {QStringLiteral("tell"), 1},
                                       {QStringLiteral("chahe_ab"), QStringLiteral("True")},
                                       {QStringLiteral("service_farangi"), QStringLiteral("False")}});
        RequestForm* form = namayesh_motaghaziyan(id);
        QVERIFY(form && form->isVisible());
        QCOMPARE(form->description().className, className);
        QCOMPARE(form->mode(), forms::FormMode::Stored);
        // The form has to carry the id of the row it shows; the same number ends its title.
        QCOMPARE(form->text(QStringLiteral("id_motaghaziyan")), QString::number(id));
        QVERIFY(form->windowTitle().endsWith(QStringLiteral(" -> فایل شماره ") + QString::number(id)));
        QCOMPARE(form->currentDeal(), deal.toString());
        if (className == QLatin1String("TF_MoSayer"))
            QCOMPARE(form->text(QStringLiteral("mahsool_type")), kind);
        // Amounts are grouped in threes when loaded: 1234567 becomes 1,234,567, and 123 needs no
        // separator.
        QCOMPARE(form->text(QStringLiteral("max_fee_kol")), QStringLiteral("1,234,567"));
        QCOMPARE(form->text(QStringLiteral("min_fee_kol")), QStringLiteral("123"));
        // The labels for date and user add the stored value to their caption. The time was not
        // stored, so its label shows the bare caption.
        QCOMPARE(form->text(QStringLiteral("tarikh")), QStringLiteral("تاریخ ثبت:  1398/01/02"));
        QCOMPARE(form->text(QStringLiteral("zaman")), QStringLiteral("زمان ثبت"));
        QCOMPARE(form->text(QStringLiteral("karbar")), QStringLiteral("کاربر ثبت:  u9"));
        QVERIFY(form->control(QStringLiteral("tarikh"))->isVisibleTo(form));
        // For a stored request the date is shown as a label, and the lists for choosing it are
        // hidden.
        for (const QString& name : {QStringLiteral("day"), QStringLiteral("year")})
            QVERIFY(!form->control(name)->isVisibleTo(form));
        for (const char* on : {"tak_vahedi", "tell", "chahe_ab"})
            QVERIFY2(form->amenities()->check(QLatin1String(on))->isChecked(), on);
        QVERIFY(!form->amenities()->check(QStringLiteral("service_farangi"))->isChecked());
        // Opening a stored request goes straight to the form and does not leave the window of
        // property types on the screen.
        QVERIFY(!WindowRegistry::current<TF_MaKharid>()->isVisible());
    }

    void openerWithoutARequestSaysSoAndReadOnlyViewIsThisFormsOnly()
    {
        MessageRecorder messages;
        // An id without a row gives a null pointer and exactly one message.
        QVERIFY(!namayesh_motaghaziyan(999));
        QCOMPARE(messages.shown().size(), 1);
        // Forms may exist as hidden instances; what must not happen is that one is shown.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<RequestForm*>(w) || !w->isVisible());

        const qint64 a =
            db().insert(QStringLiteral("motaghaziyan"), {{QStringLiteral("melk_type"), Texts::shop}});
        const qint64 b =
            db().insert(QStringLiteral("motaghaziyan"), {{QStringLiteral("melk_type"), Texts::apartment}});
        // Two requests of different types, so two forms are open at once. Opening the second as a
        // read-only view must not change the mode of the first.
        RequestForm* editable = namayesh_motaghaziyan(a);
        RequestForm* view = namayesh_motaghaziyan(b, true);
        QCOMPARE(view->mode(), forms::FormMode::ReadOnly);
        // The button for the person card is shown in the read-only view.
        QVERIFY(!view->button(QStringLiteral("BitBtn8"))->isHidden());
        QCOMPARE(editable->mode(), forms::FormMode::Stored);
        // The date lists' caption and "/" labels are named and hidden.
        for (const char* label : {"Label24", "Label25", "Label27"}) {
            QVERIFY2(view->control(QLatin1String(label)), label);
            QVERIFY2(!view->control(QLatin1String(label))->isVisibleTo(view), label);
        }
    }

    // A round trip: everything the form loads must be written back as it was, so opening a request
    // and pressing edit changes no data.
    void openThenEditUnchangedWritesTheSameRow()
    {
        MessageRecorder messages;
        RequestForm* form = openNew(Texts::purchase, QStringLiteral("TF_MoAparteman"));
        fillEverything(form);
        // A few ticked boxes make sure that the round trip covers both states of the amenities.
        for (const QString& c :
             {QStringLiteral("parking"), QStringLiteral("chahe_ab"), QStringLiteral("tell")})
            form->amenities()->check(c)->setChecked(true);
        form->button(QStringLiteral("BitBtn3"))->click();
        const qint64 id = newestRequest();
        QSqlRecord before = requestRow(id);
        RequestForm* opened = namayesh_motaghaziyan(id);
        opened->button(QStringLiteral("BitBtn7"))->click();
        QSqlRecord after = requestRow(id);
        // The log column is left out because the edit itself adds a line to it. All other columns
        // must be equal, including those that are NULL.
        for (int i = 0; i < before.count(); ++i)
            if (before.fieldName(i) != QLatin1String("log"))
                QVERIFY2(before.value(i) == after.value(i), qPrintable(before.fieldName(i)));
        QCOMPARE(count("SELECT COUNT(*) FROM setting"), 2); // the save's row and the floor learned again
    }

    // Each form keeps its own deal and its own amenities dialog, even while other forms are
    // opened. The keys F5 and F3 are tried on the way.
    void keysAndTheFormsOwnDealAndDialog()
    {
        MessageRecorder messages;
        const qint64 person = addPerson(QStringLiteral("Ali"), QStringLiteral("1"));
        RequestForm* first = openNew(Texts::preSale, QStringLiteral("TF_MoAparteman"));
        choosePerson(first, QStringLiteral("Ali"), person);
        // Ticked in the first form's dialog before a second dialog exists. A save that read the
        // latest dialog would lose it.
        first->amenities()->check(QStringLiteral("sona"))->setChecked(true);
        // Another form, and the owners' menu, write other deals meanwhile.
        RequestForm* second = openNew(Texts::rent, QStringLiteral("TF_MoVila"));
        // Confirms that the latest dialog now belongs to the second form, so the save below really
        // has to choose between the two.
        QCOMPARE(TF_Emkanat2::latest(), second->amenities());
        appState().moameleType = QStringLiteral("فروش");
        // F5 in a field of a new form saves it, as the save button does.
        QTest::keyClick(first->control(QStringLiteral("mohlat")), Qt::Key_F5);
        const QSqlRecord row = requestRow(newestRequest());
        QCOMPARE(row.value("moamele_type").toString(), Texts::preSale);
        // A ticked amenity is stored as -1, and the deal is the one with which the first form was
        // opened, despite the other form and the changed menu state.
        QCOMPARE(row.value("sona").toInt(), -1);
        QVERIFY(logLines().first().contains(Texts::preSale));

        // F5 in a stored request saves nothing; F5 in the dialog hides it, Esc closes it.
        RequestForm* stored = namayesh_motaghaziyan(newestRequest());
        QTest::keyClick(stored->control(QStringLiteral("mohlat")), Qt::Key_F5);
        // Still the one row from before: the key has not stored the opened request a second time.
        QCOMPARE(count("SELECT COUNT(*) FROM motaghaziyan"), 1);
        stored->button(QStringLiteral("BitBtn1"))->click();
        QVERIFY(stored->amenities()->isVisible());
        QTest::keyClick(stored->amenities()->check(QStringLiteral("tell")), Qt::Key_F5);
        QVERIFY(!stored->amenities()->isVisible());
        int quick = 0;
        // The hook counts into a local variable by reference, so it may be called only within this
        // test; init() clears it before the next one.
        services().openQuickSearch = [&quick] { ++quick; };
        QTest::keyClick(stored->amenities(), Qt::Key_F3);
        QCOMPARE(quick, 1);
    }
};

// The macro creates the application object that the windows need. The include below it is required
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestRequests)
#include "tst_requests.moc"
