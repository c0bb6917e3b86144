// The entry-form engine as a user meets it, on a small form of its own: tab order, learned lists, the
// columns a save and an edit write, the keys and modes, the person field, toggles and filling.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/DateLists.h"
#include "common/KeyboardLayout.h"
#include "common/NumberEdit.h"
#include "common/PersonHandBack.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "common/YesNo.h"
#include "data/Database.h"
#include "forms/EntryForm.h"
#include "persons/Ashkhas.h"
#include "persons/jostojoo_ashkhas.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;
using namespace vrn::forms;
using test::MessageRecorder;
using test::TestDatabase;

namespace {

// Compared whole with the recorded message in keysFollowTheMode, so a change of the wording in the
// program has to be made here too.
const QString closeQuestion = QStringLiteral("آیا از بستن پنجره مطمئن هستید؟");

// Name and caption start out the same; sample() changes the caption where a test depends on it.
// Within a row a lower col comes earlier in the tab order, so col 0 is the first control reached.
Field field(const QString& name, FieldKind kind, int group, int row, int col)
{
    Field f;
    f.name = name;
    f.caption = name;
    f.kind = kind;
    f.group = group;
    f.row = row;
    f.col = col;
    return f;
}

// Positions are given out of order on purpose: the tab order comes from them, not from the list.
FormDescription sample()
{
    // One field for each rule the tests check. The list order matters as well: collect() returns
    // its columns in that order, while the tab order follows group, row and col.
    FormDescription d;
    d.className = QStringLiteral("TF_Sample");
    d.token = QStringLiteral("Sample");
    d.designCaption = QStringLiteral("sample");
    // One field, but three controls in the tab order: day, month and year. Its label is named so
    // that the creation stamp can hide both together.
    Field date = field(QStringLiteral("malekin_date"), FieldKind::Date, 1, 0, 2);
    date.labelName = QStringLiteral("Label2");
    // The control and its list have different names: the text belongs to mantaghe_melk, while the
    // entries come from the mantaghe column of the setting table.
    Field region = field(QStringLiteral("mantaghe_melk"), FieldKind::Learned, 2, 1, 0);
    region.lookup = QStringLiteral("mantaghe");
    Field facade = field(QStringLiteral("nama"), FieldKind::Learned, 2, 1, 1);
    facade.lookup = QStringLiteral("nama");
    // Keeps the entries in the order of their rows, where the region's list is sorted.
    facade.sorted = false;
    Field price = field(QStringLiteral("fee_kol"), FieldKind::Money, 2, 2, 1);
    price.labelName = QStringLiteral("Label34");
    price.unit = QStringLiteral("t");
    price.unitName = QStringLiteral("Label_fee_kol");
    // Starts hidden and appears with its label when the karshenasi box is ticked, through the
    // toggle at the end of this function.
    Field appraiser = field(QStringLiteral("karshenasi_name"), FieldKind::Edit, 2, 3, 1);
    appraiser.hidden = true;
    appraiser.labelName = QStringLiteral("Label46");
    Field kind = field(QStringLiteral("vaziyat_barghresani"), FieldKind::Edit, 2, 4, 0);
    // The control's name is not its column's. The field is written by an insert only, and fill()
    // leaves it empty even when the row has a value.
    kind.column = QStringLiteral("vaziyat_bargh");
    kind.onEdit = false;
    kind.filledOnOpen = false;
    Field shown = field(QStringLiteral("shoghle_feli"), FieldKind::Edit, 2, 4, 1);
    // A dash for the column keeps the field out of both the insert and the edit, whatever text it
    // holds.
    shown.column = QStringLiteral("-");
    Field search = field(QStringLiteral("BitBtn4"), FieldKind::Button, 1, 0, 1);
    // Shares its place with BitBtn4, as BitBtn7 does with BitBtn3. In both pairs the visible
    // button stands earlier in the list and comes first in the tab order.
    Field card = field(QStringLiteral("BitBtn8"), FieldKind::Button, 1, 0, 1);
    card.hidden = true;
    Field edit = field(QStringLiteral("BitBtn7"), FieldKind::Button, 2, 5, 2);
    edit.hidden = true;
    Field remove = field(QStringLiteral("BitBtn6"), FieldKind::Button, 2, 5, 1);
    remove.hidden = true;
    Field person = field(QStringLiteral("id_ashkhas"), FieldKind::HiddenLabel, 1, 0, 3);
    // The label shows this caption until an id is put in, so personId() has to read the caption as
    // no person; chosenPerson checks it.
    person.caption = QStringLiteral("کد شخص");
    Field key = field(QStringLiteral("id_malekin"), FieldKind::HiddenLabel, 2, 5, 3);
    key.caption = QStringLiteral("کد مالکین");
    d.fields = {
        field(QStringLiteral("BitBtn3"), FieldKind::Button, 2, 5, 2),
        field(QStringLiteral("pelak"), FieldKind::Digits, 2, 2, 0),
        region,
        facade,
        field(QStringLiteral("code_posti"), FieldKind::Edit, 2, 0, 1),
        field(QStringLiteral("address_melk"), FieldKind::Memo, 2, 0, 0),
        field(QStringLiteral("name_malek"), FieldKind::Person, 1, 0, 0),
        search,
        card,
        date,
        price,
        field(QStringLiteral("karshenasi"), FieldKind::Check, 2, 3, 0),
        appraiser,
        kind,
        shown,
        edit,
        remove,
        person,
        key,
        field(QStringLiteral("tarikh"), FieldKind::HiddenLabel, 1, 0, 2),
    };
    // Ticking the box shows the field and its label, except under a deal listed as inert, where
    // the tick shows neither.
    d.toggles = {{.check = QStringLiteral("karshenasi"),
                  .shows = {QStringLiteral("karshenasi_name"), QStringLiteral("Label46")},
                  .inertDeals = {QStringLiteral("سرقفلی")}}};
    return d;
}

// The table is the one whose next id appears in the window title, and the one the insert and edit
// rows are meant for.
FormFamily sampleFamily()
{
    return {.table = QStringLiteral("malekin"),
            .keyLabel = QStringLiteral("id_malekin"),
            .personGroupCaption = QStringLiteral("owner"),
            .propertyGroupCaption = QStringLiteral("property")};
}

// Counts the saves instead of writing them, so a test can tell whether a key reached saveRecord()
// without a row being stored.
class SampleForm : public EntryForm
{
public:
    SampleForm() : EntryForm(sample(), sampleFamily()) {}
    int saves = 0;

protected:
    void saveRecord() override { ++saves; }
};

TDatabase& db()
{
    return TDatabase::instance();
}

// Writes straight to the table, past SettingsStore. Each call makes a row of its own with one
// column filled, so calling it twice with one value gives two equal entries.
void addSetting(const QString& column, const QVariant& value)
{
    db().insert(QStringLiteral("setting"), {{column, value}});
}

// A column that is missing and one that holds null both come back as a null value; present tells
// them apart. A test that checks for null should therefore compare columnsOf() first.
QVariant valueIn(const Row& row, const QString& column, bool* present = nullptr)
{
    for (const auto& [c, v] : row) {
        if (c == column) {
            if (present)
                *present = true;
            return v;
        }
    }
    if (present)
        *present = false;
    return {};
}

// Keeps the row's order, so comparing the result checks the order of the columns along with their
// presence.
QStringList columnsOf(const Row& row)
{
    QStringList c;
    for (const auto& [column, value] : row)
        c << column;
    return c;
}

QStringList items(QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

} // namespace

// One database serves all the tests, and init() empties only the setting table. Rows a test puts
// into ashkhas or malekin are still there for the tests after it, so a test that depends on their
// number or ids has to clear them itself.
class TestEntryForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        // The learned lists read every row of this table, so a row left by an earlier test would
        // show up as an extra entry.
        db().exec(QStringLiteral("DELETE FROM setting"));
        // personCardAndChangeOfUser installs functions that refer to its local variables; they
        // must be gone before another form can call them.
        services() = Services();
        // toggleFollowsTheDeal changes the deal, and under an inert one the toggled field would
        // stay hidden in the tests that follow.
        appState().moameleType = QStringLiteral("فروش");
        PersonHandBack::clearWaiting();
    }
    void cleanup()
    {
        TF_jostojoo_ashkhas::closeCurrent();
        // Between tests no event loop runs to carry out a deferred deletion, so it is forced here;
        // otherwise a closed picker could still exist when the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The expected list follows group, then row, then col. For example, pelak at row 2, col 0
    // comes before fee_kol at col 1, although the description lists region and facade between
    // them.
    void tabOrderFollowsRowsThenRightToLeft()
    {
        SampleForm form;
        QStringList order;
        QWidget* w = form.control(QStringLiteral("name_malek"));
        const QStringList named = {QStringLiteral("name_malek"),
                                   QStringLiteral("BitBtn4"),
                                   QStringLiteral("BitBtn8"),
                                   QStringLiteral("day"),
                                   QStringLiteral("month"),
                                   QStringLiteral("year"),
                                   QStringLiteral("address_melk"),
                                   QStringLiteral("code_posti"),
                                   QStringLiteral("mantaghe_melk"),
                                   QStringLiteral("nama"),
                                   QStringLiteral("pelak"),
                                   QStringLiteral("fee_kol"),
                                   QStringLiteral("karshenasi"),
                                   QStringLiteral("karshenasi_name"),
                                   QStringLiteral("vaziyat_barghresani"),
                                   QStringLiteral("shoghle_feli"),
                                   QStringLiteral("BitBtn6"),
                                   QStringLiteral("BitBtn3"),
                                   QStringLiteral("BitBtn7")};
        // The focus chain is a ring that also holds labels and the inner parts of controls, so
        // only the named ones are kept, each at its first appearance. The limit of 200 steps ends
        // the walk when a control is missing from the ring.
        for (int i = 0; i < 200 && order.size() < named.size(); ++i, w = w->nextInFocusChain())
            if (named.contains(w->objectName()) && !order.contains(w->objectName()))
                order << w->objectName();
        QCOMPARE(order, named);
    }

    void learnedListsReloadAtEveryShow()
    {
        addSetting(QStringLiteral("mantaghe"), QStringLiteral("b"));
        addSetting(QStringLiteral("mantaghe"), QStringLiteral("a"));
        addSetting(QStringLiteral("mantaghe"), QStringLiteral("b"));
        addSetting(QStringLiteral("nama"), QStringLiteral("z"));
        addSetting(QStringLiteral("nama"), QStringLiteral("y"));
        SampleForm form;
        auto* region = qobject_cast<QComboBox*>(form.control(QStringLiteral("mantaghe_melk")));
        auto* facade = qobject_cast<QComboBox*>(form.control(QStringLiteral("nama")));
        // Building the form reads no list; the entries come with the first show.
        QVERIFY(items(region).isEmpty());
        form.show();
        // Sorted, a value of two rows twice; the unsorted list keeps the rows' order; nothing is chosen.
        QCOMPARE(items(region), (QStringList{"a", "b", "b"}));
        QCOMPARE(items(facade), (QStringList{"z", "y"}));
        // A combo box selects its first entry when an empty list is filled, so the form has to
        // undo that or a new record would start with a region nobody chose.
        QCOMPARE(region->currentText(), QString());
        region->setEditText(QStringLiteral("typed"));
        form.hide();
        // Added while the form is hidden, so the new entry can only come from a second reading.
        // That reading must not wipe the text typed before, which is in no list.
        addSetting(QStringLiteral("mantaghe"), QStringLiteral("c"));
        form.show();
        QCOMPARE(items(region), (QStringList{"a", "b", "b", "c"}));
        QCOMPARE(region->currentText(), QStringLiteral("typed"));
    }

    // A learned text may be stored both in its own column and in the setting table, so the shorter
    // of the two limits applies.
    void lengthsFollowColumnsAndLookups()
    {
        SampleForm form;
        // Read when the form is first shown.
        form.show();
        // mantaghe_melk holds 255 characters, but the learned list's column 45.
        QCOMPARE(
            qobject_cast<QComboBox*>(form.control(QStringLiteral("mantaghe_melk")))->lineEdit()->maxLength(),
            45);
        QCOMPARE(qobject_cast<QLineEdit*>(form.control(QStringLiteral("code_posti")))->maxLength(), 45);
        QCOMPARE(qobject_cast<QLineEdit*>(form.control(QStringLiteral("name_malek")))->maxLength(), 255);
        // The control is called vaziyat_barghresani but is stored in vaziyat_bargh, so the limit
        // has to be that of the column.
        QCOMPARE(qobject_cast<QLineEdit*>(form.control(QStringLiteral("vaziyat_barghresani")))->maxLength(),
                 255);
    }

    // The learned column is a flat list of column and value in turn. The cases show that the
    // postal code is learned only along with a new region, never by itself, and cut to its first
    // five characters.
    void newLookupValues_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("facade");
        QTest::addColumn<QStringList>("learned"); // column, value, ...
        QTest::newRow("nothing typed") << ""
                                       << "12345678"
                                       << "" << QStringList{};
        QTest::newRow("listed") << "North"
                                << "123"
                                << "Brick" << QStringList{};
        QTest::newRow("listed but for letter case") << "NORTH"
                                                    << ""
                                                    << "brick" << QStringList{};
        // The region is new, so the code goes with it: 1234567890 becomes 12345.
        QTest::newRow("new region with the postal code's start")
            << "South"
            << "1234567890"
            << "" << QStringList{"mantaghe", "South", "code_posti", "12345"};
        // A code shorter than five characters is taken whole.
        QTest::newRow("short postal code") << "South"
                                           << "12"
                                           << "" << QStringList{"mantaghe", "South", "code_posti", "12"};
        QTest::newRow("new region without postal code") << "South"
                                                        << ""
                                                        << "" << QStringList{"mantaghe", "South"};
        // The values come in the order region, facade, and the empty postal code adds no pair
        // between them.
        QTest::newRow("two new values") << "South"
                                        << ""
                                        << "Stone" << QStringList{"mantaghe", "South", "nama", "Stone"};
        // Arabic and Persian yeh are different letters, not a letter case.
        QTest::newRow("other yeh") << QStringLiteral("شمالي") << ""
                                   << "" << QStringList{"mantaghe", "شمالي"};
    }
    void newLookupValues()
    {
        QFETCH(QString, region);
        QFETCH(QString, code);
        QFETCH(QString, facade);
        QFETCH(QStringList, learned);
        // Stored in lower case, so even the "listed" case, which types North, matches only when
        // letter case is ignored.
        addSetting(QStringLiteral("mantaghe"), QStringLiteral("north"));
        addSetting(QStringLiteral("mantaghe"), QStringLiteral("شمالی"));
        addSetting(QStringLiteral("nama"), QStringLiteral("Brick"));
        SampleForm form;
        // Shown before the texts are set, because the lists are empty until the first show.
        form.show();
        form.setText(QStringLiteral("mantaghe_melk"), region);
        form.setText(QStringLiteral("code_posti"), code);
        form.setText(QStringLiteral("nama"), facade);
        QStringList got;
        for (const auto& [column, value] : form.newLookupValues())
            got << column << value.toString();
        QCOMPARE(got, learned);
    }

    // An insert takes only the fields that hold something, plus the check box; an edit takes every
    // field it may write, so that an emptied field also clears its stored value.
    void collectForSaveAndEdit()
    {
        SampleForm form;
        // Typed with Persian digits and expected with Latin ones, so that one number is always
        // stored in one form.
        form.setText(QStringLiteral("pelak"), QStringLiteral("۱۲"));
        form.setText(QStringLiteral("fee_kol"), QStringLiteral("12500000"));
        form.setText(QStringLiteral("vaziyat_barghresani"), QStringLiteral("three phase"));
        form.setText(QStringLiteral("shoghle_feli"), QStringLiteral("shown only"));
        form.setText(QStringLiteral("id_ashkhas"), QStringLiteral("7"));
        auto* date = form.findChild<DateLists*>(QStringLiteral("malekin_date"));
        // Month and day are given without a leading zero; the collected date must still be
        // 1398/07/05.
        date->setDate({QStringLiteral("1398"), QStringLiteral("7"), QStringLiteral("5")});

        // The field shows the amount in groups of three, and collect() has to take the separators
        // out again: 12,500,000 is stored as 12500000.
        QCOMPARE(form.text(QStringLiteral("fee_kol")), QStringLiteral("12,500,000"));
        const Row insert = form.collect(WriteKind::Insert);
        QCOMPARE(columnsOf(insert), (QStringList{"pelak", "malekin_date", "fee_kol", "karshenasi",
                                                 "vaziyat_bargh", "id_ashkhas"}));
        QCOMPARE(valueIn(insert, "pelak"), QVariant(QStringLiteral("12")));
        QCOMPARE(valueIn(insert, "fee_kol").toLongLong(), 12500000LL);
        QCOMPARE(valueIn(insert, "malekin_date").toString(), QStringLiteral("1398/07/05"));
        // An unticked box is written as 0 rather than left out, and a ticked one as -1, as the
        // edit below shows.
        QCOMPARE(valueIn(insert, "karshenasi").toInt(), 0);
        QCOMPARE(valueIn(insert, "id_ashkhas").toLongLong(), 7LL);

        form.setChecked(QStringLiteral("karshenasi"), true);
        // Emptied after holding a value: the edit must write null here, because leaving the column
        // out would keep the old price in the row.
        form.setText(QStringLiteral("fee_kol"), QString());
        form.setText(QStringLiteral("id_ashkhas"), QString());
        const Row edit = form.collect(WriteKind::Edit);
        // The edit writes every stored field, empty ones as null, but neither the date nor an insert-only
        // one.
        QCOMPARE(columnsOf(edit),
                 (QStringList{"pelak", "mantaghe_melk", "nama", "code_posti", "address_melk", "name_malek",
                              "fee_kol", "karshenasi", "karshenasi_name", "id_ashkhas"}));
        QVERIFY(valueIn(edit, "fee_kol").isNull());
        QVERIFY(valueIn(edit, "address_melk").isNull());
        QVERIFY(valueIn(edit, "id_ashkhas").isNull());
        QCOMPARE(valueIn(edit, "karshenasi").toInt(), -1);
    }

    // Both texts would give a wrong price if they were accepted: 1.5 read without its point is 15,
    // and twenty nines are beyond the largest 64-bit number, 9223372036854775807.
    void moneyThatIsNoWholeNumberIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("decimal point") << "1.5";
        QTest::newRow("beyond 64 bits") << "99999999999999999999";
    }
    void moneyThatIsNoWholeNumberIsRefused()
    {
        QFETCH(QString, text);
        SampleForm form;
        // Set on the line edit itself, past the form's setText(), so that collect() meets the raw
        // text.
        qobject_cast<QLineEdit*>(form.control(QStringLiteral("fee_kol")))->setText(text);
        try {
            form.collect(WriteKind::Insert);
            QFAIL("a money text that is no whole number was accepted");
        } catch (const InputError& e) {
            // The message has to say which field is wrong; the label's name or the field's own
            // will do.
            QVERIFY2(e.text().contains(QStringLiteral("Label34")) ||
                         e.text().contains(QStringLiteral("fee_kol")),
                     qPrintable(e.text()));
        }
    }

    // F5 saves only in the new mode, and Escape closes without a question only in the read-only
    // view.
    void keysFollowTheMode_data()
    {
        QTest::addColumn<int>("mode"); // 0 new, 1 stored, 2 read-only
        QTest::addColumn<int>("saves");
        QTest::addColumn<bool>("asks");
        QTest::newRow("new") << 0 << 1 << true;
        QTest::newRow("stored") << 1 << 0 << true;
        QTest::newRow("read-only") << 2 << 0 << false;
    }
    void keysFollowTheMode()
    {
        QFETCH(int, mode);
        QFETCH(int, saves);
        QFETCH(bool, asks);
        MessageRecorder messages;
        SampleForm form;
        // The read-only view is entered from the stored mode, so mode 2 goes through both calls.
        if (mode >= 1)
            form.showStoredMode(12);
        if (mode == 2)
            form.showReadOnlyView();
        // The data rows number the modes by the enum's values, so a change in the order of
        // FormMode has to be followed here.
        QCOMPARE(int(form.mode()), mode);
        form.show();
        // The keys go to an input field, not to the form, because that is where the focus is while
        // a user types.
        QWidget* focus = form.control(QStringLiteral("code_posti"));
        QTest::keyClick(focus, Qt::Key_F5);
        QCOMPARE(form.saves, saves);

        // Answers the first question only. Cancel keeps the form open, and the second Escape, for
        // which no answer is set here, is expected to close it.
        messages.answer(QMessageBox::Cancel);
        QTest::keyClick(focus, Qt::Key_Escape);
        QCOMPARE(messages.texts(), asks ? QStringList{closeQuestion} : QStringList{});
        // Where nothing is asked, the first Escape has already closed the form, so being visible
        // and having asked go together.
        QCOMPARE(form.isVisible(), asks);
        if (asks) {
            QTest::keyClick(focus, Qt::Key_Escape);
            QVERIFY(!form.isVisible());
        }
    }

    // The recorded calls add up over the test. With no person chosen, the first two keys give one
    // change of user and no card; with person 9, the next three add one card and two changes.
    void personCardAndChangeOfUser()
    {
        QList<qint64> cards;
        int changes = 0;
        services().namayesh_ashkhas = [&cards](qint64 id) { cards << id; };
        services().changeUser = [&changes] { ++changes; };
        SampleForm form;
        QWidget* focus = form.control(QStringLiteral("code_posti"));
        QTest::keyClick(focus, Qt::Key_F6);
        QTest::keyClick(focus, Qt::Key_F6, Qt::ControlModifier);
        QCOMPARE(cards, QList<qint64>{});
        QCOMPARE(changes, 1);
        form.setText(QStringLiteral("id_ashkhas"), QStringLiteral("9"));
        QTest::keyClick(focus, Qt::Key_F6, Qt::ControlModifier);
        QTest::keyClick(focus, Qt::Key_U, Qt::ControlModifier);
        QTest::keyClick(focus, Qt::Key_U);
        QCOMPARE(cards, QList<qint64>{9});
        QCOMPARE(changes, 3);
    }

    // The label holds text, so "no person" has several forms: its caption, an empty text and zero.
    // Only a real id may count as a choice.
    void chosenPerson_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("placeholder") << QStringLiteral("کد شخص") << false;
        QTest::newRow("empty id") << "" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("id") << "4" << true;
    }
    void chosenPerson()
    {
        QFETCH(QString, label);
        QFETCH(bool, chosen);
        SampleForm form;
        form.setText(QStringLiteral("id_ashkhas"), label);
        QCOMPARE(form.personId().has_value(), chosen);
    }

    void typingOpensThePickerAndAHandBackDoesNot()
    {
        db().insert(QStringLiteral("ashkhas"),
                    {{QStringLiteral("name_ashkhas"), QStringLiteral("Ali Rezaei")}});
        SampleForm form;
        form.show();
        // Both letters go to the name field, and the picker must have taken over all of the text,
        // not only the letter that opened it.
        QTest::keyClicks(form.control(QStringLiteral("name_malek")), QStringLiteral("Al"));
        auto* picker = WindowRegistry::current<TF_jostojoo_ashkhas>();
        QVERIFY(picker && picker->isVisible());
        QCOMPARE(picker->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), QStringLiteral("Al"));
        QCOMPARE(picker->token(), QStringLiteral("Sample"));
        // The picker is closed and deleted here, so that one found at the end of the test can only
        // have been opened by the hand-back.
        TF_jostojoo_ashkhas::closeCurrent();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The token finds the form among the open ones, and the form must take the name and the id
        // as they are given. Setting the name this way must not count as typing.
        QVERIFY(PersonHandBack::deliverTo(QStringLiteral("Sample"), QStringLiteral("Ali Rezaei"), 5) ==
                &form);
        QCOMPARE(form.personName(), QStringLiteral("Ali Rezaei"));
        QCOMPARE(form.personId(), std::optional<qint64>(5));
        QVERIFY(!WindowRegistry::current<TF_jostojoo_ashkhas>() ||
                !WindowRegistry::current<TF_jostojoo_ashkhas>()->isVisible());
    }

    // The same key is tried in another field first, where it must open nothing. The new person
    // window gets the form's token, so that the person can be handed back to it.
    void f4InTheNameFieldOpensANewPerson()
    {
        SampleForm form;
        form.show();
        QTest::keyClick(form.control(QStringLiteral("code_posti")), Qt::Key_F4);
        QVERIFY(!WindowRegistry::current<TF_Ashkhas>() ||
                !WindowRegistry::current<TF_Ashkhas>()->isVisible());
        QTest::keyClick(form.control(QStringLiteral("name_malek")), Qt::Key_F4);
        auto* persons = WindowRegistry::current<TF_Ashkhas>();
        QVERIFY(persons && persons->isVisible());
        QCOMPARE(persons->mode(), TF_Ashkhas::Mode::New);
        QCOMPARE(persons->handBackToken(), QStringLiteral("Sample"));
        // cleanup() closes only the picker, so this window has to be closed by the test itself.
        persons->close();
    }

    void showingPresetsTheDateCaptionAndKeyboard()
    {
        // The replacement does nothing, so the layout of the machine running the test stays as it
        // is; the request is still recorded and checked below.
        KeyboardLayout::setSwitcher([](const QString&) {});
        Clock::setSource([] { return QDateTime(QDate(2023, 3, 25), QTime(8, 0)); }); // 1402/01/05
        // Emptied so that the date shown can only come from the clock set above.
        appState().mydate = {};
        db().exec(QStringLiteral("DELETE FROM malekin"));
        db().insert(QStringLiteral("malekin"), {{QStringLiteral("id_malekin"), 56}});
        // InnoDB never sets the counter below the highest id plus one, so with id 56 as the only
        // row this makes the next id 57, whatever earlier tests used up. The title is expected to
        // show that number.
        db().exec(QStringLiteral("ALTER TABLE malekin AUTO_INCREMENT = 1"));
        SampleForm form;
        form.show();
        QCOMPARE(form.text(QStringLiteral("day")), QStringLiteral("5"));
        QCOMPARE(form.text(QStringLiteral("month")), QStringLiteral("1"));
        QCOMPARE(form.text(QStringLiteral("year")), QStringLiteral("1402"));
        QCOMPARE(form.windowTitle(), QStringLiteral("sample -> فایل شماره 57"));
        QCOMPARE(KeyboardLayout::lastRequested(), KeyboardLayout::persian);
        QCOMPARE(form.focusWidget(), form.control(QStringLiteral("name_malek")));
        // A second show must give the same title, not add the file number to it again.
        form.hide();
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("sample -> فایل شماره 57"));
        // The clock and the switcher are shared by the whole program, and init() does not reset
        // them.
        Clock::setSource({});
        KeyboardLayout::setSwitcher({});
    }

    // The third case parts the two controls: the deal is not inert, so the field appears, but its
    // label is marked as hidden by the deal and stays hidden.
    void toggleFollowsTheDeal_data()
    {
        QTest::addColumn<QString>("deal");
        QTest::addColumn<bool>("hiddenByDeal");
        QTest::addColumn<bool>("shown");
        QTest::newRow("sale") << QStringLiteral("فروش") << false << true;
        QTest::newRow("inert deal") << QStringLiteral("سرقفلی") << false << false;
        QTest::newRow("hidden by the deal") << QStringLiteral("رهن") << true << true;
    }
    void toggleFollowsTheDeal()
    {
        QFETCH(QString, deal);
        QFETCH(bool, hiddenByDeal);
        QFETCH(bool, shown);
        appState().moameleType = deal;
        SampleForm form;
        // The property marks a control that the deal has hidden; the toggle must respect it and
        // not bring the label back.
        if (hiddenByDeal)
            form.control(QStringLiteral("Label46"))->setProperty(hiddenByDealProperty, true);
        form.setText(QStringLiteral("karshenasi_name"), QStringLiteral("kept"));
        form.setChecked(QStringLiteral("karshenasi"), true);
        // The form is never shown here, so isVisible() would be false for every control;
        // isHidden() tells what the toggle itself decided.
        QCOMPARE(!form.control(QStringLiteral("karshenasi_name"))->isHidden(), shown);
        QCOMPARE(!form.control(QStringLiteral("Label46"))->isHidden(), shown && !hiddenByDeal);
        form.setChecked(QStringLiteral("karshenasi"), false);
        QVERIFY(form.control(QStringLiteral("karshenasi_name"))->isHidden());
        QVERIFY(form.control(QStringLiteral("Label46"))->isHidden());
        // Unticking only hides the field. Its text stays, so a box unticked by mistake loses
        // nothing.
        QCOMPARE(form.text(QStringLiteral("karshenasi_name")), QStringLiteral("kept"));
    }

    void fillFromAStoredRow()
    {
        // Each column stands for one rule of fill(): a price to be grouped, 255 as a set box, a
        // null, a value the form must not show, a person's id and a region that no list has.
        const qint64 id = db().insert(QStringLiteral("malekin"),
                                      {{QStringLiteral("fee_kol"), 1234567LL},
                                       {QStringLiteral("karshenasi"), 255},
                                       {QStringLiteral("pelak"), QVariant()},
                                       {QStringLiteral("vaziyat_bargh"), QStringLiteral("stored")},
                                       {QStringLiteral("id_ashkhas"), 3},
                                       {QStringLiteral("mantaghe_melk"), QStringLiteral("not listed")}});
        QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM malekin WHERE id_malekin = ?"), {id});
        QVERIFY(q.next());
        SampleForm form;
        form.show();
        // Put in before the fill to show that a null column leaves the control's text alone
        // instead of clearing it.
        form.setText(QStringLiteral("pelak"), QStringLiteral("9"));
        form.fill(q.record());
        QCOMPARE(form.text(QStringLiteral("fee_kol")), QStringLiteral("1,234,567"));
        QVERIFY(form.isChecked(QStringLiteral("karshenasi")));
        // Filling the check box has to work the toggle as well, or the appraiser's field would
        // stay hidden on a stored record.
        QVERIFY(!form.control(QStringLiteral("karshenasi_name"))->isHidden());
        QCOMPARE(form.text(QStringLiteral("pelak")), QStringLiteral("9"));
        QCOMPARE(form.text(QStringLiteral("vaziyat_barghresani")), QString());
        QCOMPARE(form.text(QStringLiteral("mantaghe_melk")), QStringLiteral("not listed"));
        QCOMPARE(form.personId(), std::optional<qint64>(3));
        // Filling the person's name opens no picker.
        QVERIFY(!WindowRegistry::current<TF_jostojoo_ashkhas>() ||
                !WindowRegistry::current<TF_jostojoo_ashkhas>()->isVisible());
    }

    // The two readings differ only for 2: isSet() takes -1, 1, 255 and True, while isTicked()
    // takes any non-zero number. 255 is what -1 becomes in an unsigned byte.
    void yesNoValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("set");
        QTest::addColumn<bool>("ticked"); // a wanted amenity: true, True or any non-zero number
        QTest::newRow("null") << QVariant() << false << false;
        QTest::newRow("0") << QVariant(0) << false << false;
        QTest::newRow("-1") << QVariant(-1) << true << true;
        QTest::newRow("1") << QVariant(1) << true << true;
        QTest::newRow("255") << QVariant(255) << true << true;
        QTest::newRow("True") << QVariant(QStringLiteral("True")) << true << true;
        QTest::newRow("False") << QVariant(QStringLiteral("False")) << false << false;
        QTest::newRow("2") << QVariant(2) << false << true;
        QTest::newRow("text") << QVariant(QStringLiteral("yes")) << false << false;
    }
    void yesNoValues()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, set);
        QFETCH(bool, ticked);
        QCOMPARE(isSet(value), set);
        QCOMPARE(isTicked(value), ticked);
    }

    // A stored record shows when it was made in place of the date lists, so these and their label
    // go and the tarikh label appears. The mode and the stored id must stay as showStoredMode()
    // set them.
    void creationStampReplacesTheDate()
    {
        SampleForm form;
        form.show();
        form.showStoredMode(31);
        form.showCreationStamp(QStringLiteral("1402/01/05"), QVariant(), QStringLiteral("ali"));
        QVERIFY(form.control(QStringLiteral("malekin_date"))->isHidden());
        QVERIFY(form.control(QStringLiteral("Label2"))->isHidden());
        // The second argument is null here, so the text ends with the date.
        QCOMPARE(form.text(QStringLiteral("tarikh")),
                 QStringLiteral("تاریخ ثبت:  ") + QStringLiteral("1402/01/05"));
        QVERIFY(!form.control(QStringLiteral("tarikh"))->isHidden());
        QCOMPARE(form.storedId(), std::optional<qint64>(31));
        QCOMPARE(form.mode(), FormMode::Stored);
    }
};

// The forms are widgets, so this test needs the full GUI application.
QTEST_MAIN(TestEntryForm)
#include "tst_entry_form.moc"
