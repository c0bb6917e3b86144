// The quick search window as a user meets it: searching while typing, the user filter, layouts, the
// rights refusal, the toolbox actions and the archive dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionHeader>
#include <QTemporaryDir>
#include <QTimer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QtTest>

#include "common/AppState.h"
#include "common/GridLayouts.h"
#include "common/KeyboardLayout.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "data/PagedQueryModel.h"
#include "data/RuntimeSettings.h"
#include "data/UsersFilter.h"
#include "persons/Ashkhas.h"
#include "search/Arshiv.h"
#include "search/ResultActions.h"
#include "search/ResultGrid.h"
#include "search/jostojoo.h"
#include "accounting/WindowTesting.h"
#include "support/MessageRecorder.h"
#include "support/Typing.h"
#include "support/ShellRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;

namespace {

namespace Texts {
// Checks compare message texts whole, so these must match the program's wording character for
// character, punctuation included.
const QString noRight = QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!");
const QString noPictures = QStringLiteral("عکسی جهت نمایش وجود ندارد");
const QString noneTicked = QStringLiteral("موردی برای ارسال پیامک انتخاب نشده است");
const QString archived = QStringLiteral("فایل مورد نظر با موفقیت آرشیو گردید");
const QString reactivated = QStringLiteral("فایل مورد نظر فعال شد");
// The heading label shows one of these two after a click. Each click on it switches to the other,
// and sortingOnTitles relies on the server text coming first.
const QString serverSort = QStringLiteral("Sort is on Server");
const QString clientSort = QStringLiteral("Sort is on Client");
} // namespace Texts

using test::child;
using test::db;
using test::flushDeletes;

// Inserts an owner's file with the name and the two type columns filled, then whatever more holds.
// Columns named in neither keep the table's default, which tests use to get a null folder, phone
// or archive mark. The returned value serves as id_malekin.
qint64 addFile(const QString& name, const Row& more = {})
{
    Row row{{QStringLiteral("name_malek"), name},
            {QStringLiteral("moamele_type"), QStringLiteral("فروش")},
            {QStringLiteral("melk_type"), QStringLiteral("آپارتمان")}};
    row.append(more);
    return db().insert(QStringLiteral("malekin"), row);
}

// Fills just the applicant's name unless more adds columns, so the archive mark of a fresh request
// is null. The returned value serves as id_motaghaziyan.
qint64 addRequest(const QString& name, const Row& more = {})
{
    Row row{{QStringLiteral("name_motaghazi"), name}};
    row.append(more);
    return db().insert(QStringLiteral("motaghaziyan"), row);
}

// Works as addRequest does, for a person. With no aks in more, the person has no picture folder.
qint64 addPerson(const QString& name, const Row& more = {})
{
    Row row{{QStringLiteral("name_ashkhas"), name}};
    row.append(more);
    return db().insert(QStringLiteral("ashkhas"), row);
}

// Reads the newest line by its key, not by a date, so it must be called right after the action
// under test: a later logged action would hide the line.
QString lastLog()
{
    return db()
        .scalar(QStringLiteral("SELECT info FROM user_log ORDER BY id_user_log DESC LIMIT 1"))
        .toString();
}

// Reads the number from the label's text. Text that is not a number gives 0, so a blank label
// looks the same as an empty result.
int count(TF_jostojoo* w, const QString& label)
{
    return child<QLabel>(w, label)->text().toInt();
}

// The counts of persons, files and requests, each checked against its grid.
QList<int> counts(TF_jostojoo* w)
{
    // This order fixes how to read the expected lists in the tests: {2, 3, 1} means 2 persons, 3
    // files and 1 request.
    const QList<QPair<SearchList, QString>> labels = {{SearchList::Persons, "tedad_record_ashkhas"},
                                                      {SearchList::Files, "tedad_record_malekin"},
                                                      {SearchList::Requests, "tedad_record_motaghaziyan"}};
    QList<int> found;
    for (const auto& [list, label] : labels) {
        // A difference is a warning in the test output and does not fail the test by itself. The
        // list returned holds the labels' numbers, not the grids' row counts.
        if (count(w, label) != w->grid(list)->model()->rowCount())
            qWarning("count %s differs from its grid", qPrintable(label));
        found << count(w, label);
    }
    return found;
}

// Window shortcuts (F3, F5, Esc) need the window active.
void activate(QWidget* w)
{
    // The wait is limited in time. If the window never becomes active the test goes on with a
    // warning, and a shortcut check after it may then fail.
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
}

// Makes the row current by code, with no mouse or key event. Anything the window updates on a
// click or a key release, such as the pictures button, therefore stays as it was; use clickRow to
// test that.
void select(ResultGrid* grid, qint64 id)
{
    const int row = grid->model()->rowOfId(id);
    // QVERIFY returns from this helper only. The failure is recorded, but the calling test runs on
    // with the old current row.
    QVERIFY(row >= 0);
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

// A click on a row as the mouse makes it.
void clickRow(ResultGrid* grid, qint64 id)
{
    const int row = grid->model()->rowOfId(id);
    QVERIFY(row >= 0);
    // A hidden column has no area to click, so the first shown column, counted in logical order,
    // gives the cell. At least one column must be shown.
    int column = 0;
    while (grid->isColumnHidden(column))
        ++column;
    // The grid is not scrolled first, so the row has to be within the visible part for the click
    // to reach it.
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Toggles the tick by a click on the row number: a second call for the same id unticks the row
// again.
void tick(ResultGrid* grid, qint64 id)
{
    const int row = grid->model()->rowOfId(id);
    QVERIFY(row >= 0);
    QHeaderView* numbers = grid->verticalHeader();
    // The point is the middle of the header's width and 5 pixels below the row's top edge, so
    // ticking does not depend on hitting the small box itself.
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                      QPoint(numbers->width() / 2, numbers->sectionViewportPosition(row) + 5));
}

// Records the row header's labels and tick boxes as the style is asked to draw them.
class PaintRecorder : public QProxyStyle
{
public:
    // The style's drawing functions are const, so the lists they fill have to be mutable. Entries
    // come in drawing order, which rowNumbersAndTickBoxesAsDrawn matches to the row order.
    mutable QList<QPair<QString, QRect>> labels;
    mutable QList<QPair<QRect, bool>> boxes;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // The cast gives null for an option of another type, and such a call is drawn without
        // being recorded.
        if (element == CE_HeaderLabel)
            if (const auto* h = qstyleoption_cast<const QStyleOptionHeader*>(option))
                labels.append({h->text, h->rect});
        // Drawing still goes to the base style, so recording does not alter what is painted.
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // State_On in the option is how the style is told that the box is ticked, so the recorded
        // flag is the tick as drawn, not as the model holds it.
        if (element == PE_IndicatorCheckBox)
            boxes.append({option->rect, bool(option->state & State_On)});
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// Runs check on the archive dialog once it is shown modally.
void whenDialogShows(const std::function<void(TF_Arshiv*)>& check)
{
    // The click that opens the dialog does not return while the dialog is up, so the check has to
    // be queued before that click. The zero timer then fires in the dialog's own event loop.
    QTimer::singleShot(0, [check] {
        TF_Arshiv* dialog = WindowRegistry::current<TF_Arshiv>();
        // Stops the whole run when no dialog is up, since a check on a null dialog could not go
        // on.
        if (!dialog || !dialog->isVisible())
            qFatal("the archive dialog is not shown");
        check(dialog);
        if (dialog && dialog->isVisible())
            dialog->close();
    });
}

// What the replaced services were called with, in call order. Assigning an empty value starts the
// record anew, which init does before each test.
struct Calls
{
    // Each pair is the record's id and the read-only flag: false when opened for editing, true
    // when opened for viewing.
    QList<QPair<qint64, bool>> files, requests;
    QStringList fileMatches, requestMatches;
    // Both lists grow by one entry per call, so the same index in each belongs to the same SMS
    // request.
    QStringList smsNumbers, smsTemplates;
    int advanced = 0;
};

} // namespace

// Drives the real windows against a test database, while the services that would open other parts
// of the program just record their calls in m_calls. QtTest runs the private slots in the order
// declared, with init and cleanup around each test and each data row, so no test may count on rows
// or windows left by an earlier one.
class TestQuickSearch : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests and sets up what they share: the database, the acting user, the
    // date and the replaced services.
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        // The grid layouts are kept in a temporary folder, so the tests neither read nor change
        // the layouts of whoever runs them.
        GridLayouts::open(m_config.filePath(QStringLiteral("config.Ini")));
        // An empty switcher keeps the tests from changing the machine's keyboard layout.
        KeyboardLayout::setSwitcher([](const QString&) {});
        // The user name '1' comes back later: the rights test updates this user's row, and the
        // archive tests expect the name in the rows they write.
        test::TestDatabase::actAs(QStringLiteral("1"));
        // Year, month and day as text. The reminder preset and the date stored with a learned
        // reason come from this fixed day, not from the clock.
        appState().mydate = {QStringLiteral("1402"), QStringLiteral("05"), QStringLiteral("20")};
        Services& s = services();
        // The quick search is the one service here that opens its real window; the others set
        // below record their arguments.
        s.openQuickSearch = [] { TF_jostojoo::open(); };
        s.namayesh_malekin = [this](qint64 id, bool readOnly) { m_calls.files.append({id, readOnly}); };
        s.namayesh_motaghaziyan = [this](qint64 id, bool readOnly) {
            m_calls.requests.append({id, readOnly});
        };
        // The two matching services record the key as text and report success, and the matching
        // test expects the quick search to hide after that.
        s.mavared_malekin = [this](const QString& id) {
            m_calls.fileMatches << id;
            return true;
        };
        s.mavared_motaghaziyan = [this](const QString& id) {
            m_calls.requestMatches << id;
            return true;
        };
        s.showSmsCompose = [this](const QString& numbers, const QString& title) {
            m_calls.smsNumbers << numbers;
            m_calls.smsTemplates << title;
        };
        s.openAdvancedSearch = [this] { ++m_calls.advanced; };
    }

    // Gives each test empty tables, no recorded calls or messages and the usual date.
    void init()
    {
        // The user table is left out because the acting user's row must stay. Tests that add users
        // or change rights therefore undo that themselves at their end.
        for (const char* table : {"malekin", "motaghaziyan", "ashkhas", "yadavari", "setting", "user_log"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        m_calls = {};
        m_messages.clear();
        // Set again here because some reminder tests move the date to another month or year.
        appState().mydate = {QStringLiteral("1402"), QStringLiteral("05"), QStringLiteral("20")};
    }

    // Closes whatever windows a test left open, then carries out their pending deletion, so the
    // next test does not find an old window still registered.
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        flushDeletes();
    }

    // A text of one or two characters starts no search and leaves the last result standing, while
    // an empty text lists everything again.
    void typingSearchesFromTheThirdCharacter()
    {
        addFile(QStringLiteral("alpha one"));
        addFile(QStringLiteral("alpha two"));
        addFile(QStringLiteral("beta"));
        addRequest(QStringLiteral("alpha request"));
        addPerson(QStringLiteral("alpha person"));
        addPerson(QStringLiteral("beta person"));
        TF_jostojoo* w = TF_jostojoo::open();
        QCOMPARE(counts(w), (QList<int>{2, 3, 1}));
        QCOMPARE(lastLog(), QStringLiteral("جستجو"));

        // Rows added now show only when a search runs.
        addFile(QStringLiteral("alpine"));
        auto* text = child<QLineEdit>(w, QStringLiteral("Edit1"));
        // Typing "alp" finds alpha one, alpha two and alpine, so 3 files; "alph" drops alpine and
        // leaves 2. Going back to "al" keeps those 2, because nothing is searched. The empty text
        // lists all 4 files, alpine now among them.
        const QList<QPair<QString, QList<int>>> steps = {{"a", {2, 3, 1}},   {"al", {2, 3, 1}},
                                                         {"alp", {1, 3, 1}}, {"alph", {1, 2, 1}},
                                                         {"al", {1, 2, 1}},  {"", {2, 4, 1}}};
        for (const auto& [typed, expected] : steps) {
            text->setText(typed);
            QCOMPARE(counts(w), expected);
        }
        // A user chosen while the text is too short changes nothing.
        db().insert(QStringLiteral("user"), {{QStringLiteral("user_name"), QStringLiteral("sara")},
                                             {QStringLiteral("name"), QStringLiteral("Sara")}});
        // The user was added while the window was open, so a new window is opened before the name
        // is picked from its users list.
        w->close();
        flushDeletes();
        w = TF_jostojoo::open();
        auto* users = child<QComboBox>(w, QStringLiteral("users"));
        child<QLineEdit>(w, QStringLiteral("Edit1"))->setText(QStringLiteral("al"));
        users->setCurrentText(QStringLiteral("Sara"));
        // With "al" in the box the chosen user is not applied yet: all 2 persons, 4 files and 1
        // request stay listed.
        QCOMPARE(counts(w), (QList<int>{2, 4, 1}));
        child<QLineEdit>(w, QStringLiteral("Edit1"))->setText(QStringLiteral("alp"));
        // The third character starts the search, and the user chosen earlier now counts too. The
        // rows were added without a user, so none belongs to Sara and all three counts are 0.
        QCOMPARE(counts(w), (QList<int>{0, 0, 0}));
        db().exec(QStringLiteral("DELETE FROM `user` WHERE user_name = 'sara'"));
    }

    // Keys typed faster than a search runs are all read before a search: one search runs, for the
    // whole text, once the keys pause; a text set by code is searched at once.
    void typingDoesNotQueueSearches()
    {
        addFile(QStringLiteral("alphabet"));
        addFile(QStringLiteral("alpha"));
        addPerson(QStringLiteral("alphabet person"));
        TF_jostojoo* w = TF_jostojoo::open();
        auto* text = child<QLineEdit>(w, QStringLiteral("Edit1"));
        // The cost of one search is measured, not written as a number, so the test still holds if
        // a search comes to need more or fewer queries.
        const qint64 oneSearch = test::selectsDuring([&] { text->setText(QStringLiteral("alphab")); });
        QCOMPARE(counts(w), (QList<int>{1, 1, 0}));
        text->setText(QString());
        QCOMPARE(counts(w), (QList<int>{1, 2, 0}));
        // The text ends as the same "alphab", this time typed key by key, so the two measurements
        // cover the same search.
        const qint64 typed = test::selectsDuring([&] {
            QTest::keyClicks(text, QStringLiteral("alphab"));
            // Nothing searched while the keys come.
            QCOMPARE(counts(w), (QList<int>{1, 2, 0}));
        });
        QCOMPARE(counts(w), (QList<int>{1, 1, 0}));
        // Equal costs mean a single search for six keys. Searching at each key from the third on
        // would run four: "alp", "alph", "alpha" and "alphab".
        QCOMPARE(typed, oneSearch);
    }

    // Prices, phones and codes hold ASCII digits: digits typed on the Persian keyboard find them;
    // text keeps matching as typed.
    void persianDigitsFindNumbers_data()
    {
        // Each row gives the typed text and the expected counts in the order persons, files,
        // requests.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("found");
        // The typed 2750 is the beginning of the stored price 27500000, so a part of the number is
        // enough.
        QTest::newRow("a price in Persian digits") << QStringLiteral("۲۷۵۰") << QList<int>{0, 1, 0};
        QTest::newRow("a price in Arabic-Indic digits") << QStringLiteral("٢٧٥٠") << QList<int>{0, 1, 0};
        // All three phones begin with 09123, so this one text has to find a person, a file and a
        // request.
        QTest::newRow("a phone in Persian digits") << QStringLiteral("۰۹۱۲۳") << QList<int>{1, 1, 1};
        // The digits 4455 stand in the middle of 1144556677, so a match need not start at the
        // beginning of the value.
        QTest::newRow("a postal code") << QStringLiteral("۴۴۵۵") << QList<int>{0, 1, 0};
        QTest::newRow("a national code") << QStringLiteral("۰۰۶۷") << QList<int>{1, 0, 0};
        // The address itself is stored with Persian digits. Searching only for the ASCII form of
        // the typed text would miss it, so the text as typed has to be tried as well.
        QTest::newRow("Persian digits stored in an address")
            << QStringLiteral("پلاک ۱۲") << QList<int>{0, 1, 0};
        QTest::newRow("ASCII digits as before") << QStringLiteral("2750") << QList<int>{0, 1, 0};
    }
    // Stores one file, one request and one person and searches for the typed text among them.
    void persianDigitsFindNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, found);
        // The values are chosen so that a typed text hits the column its data row names: 2750
        // occurs in the price alone, 4455 in the postal code alone and 0067 in the national code
        // alone.
        addFile(QStringLiteral("owner"),
                {{QStringLiteral("fee_kol"), 27500000},
                 {QStringLiteral("tell_ashkhas"), QStringLiteral("09123456789")},
                 {QStringLiteral("code_posti"), QStringLiteral("1144556677")},
                 {QStringLiteral("address_melk"), QStringLiteral("خیابان اول پلاک ۱۲")}});
        addRequest(QStringLiteral("applicant"),
                   {{QStringLiteral("tell_ashkhas"), QStringLiteral("09123000000")}});
        addPerson(QStringLiteral("person"), {{QStringLiteral("tell_ashkhas"), QStringLiteral("09123111111")},
                                             {QStringLiteral("code_melli"), QStringLiteral("0067123456")}});
        TF_jostojoo* w = TF_jostojoo::open();
        child<QLineEdit>(w, QStringLiteral("Edit1"))->setText(typed);
        QCOMPARE(counts(w), found);
    }

    // Dates are shown whole in the grids of files and requests.
    void datesFitTheirColumns()
    {
        // The program's own font.
        const QFont before = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("Noto Sans Arabic UI"), 10));
        // A failed check returns from the test at once, so the guard is what puts the font back
        // for the later tests in that case too.
        const auto restore = qScopeGuard([before] { QApplication::setFont(before); });
        const QString date = QStringLiteral("1405/09/12");
        addFile(QStringLiteral("alpha"), {{QStringLiteral("malekin_date"), date}});
        addRequest(QStringLiteral("alpha"), {{QStringLiteral("motaghaziyan_date"), date}});
        TF_jostojoo* w = TF_jostojoo::open();
        // Lets the event loop run briefly, so that pending layout work is done before widths are
        // measured.
        QTest::qWait(20);
        const QList<QPair<SearchList, QString>> dates = {
            {SearchList::Files, QStringLiteral("malekin_date")},
            {SearchList::Requests, QStringLiteral("motaghaziyan_date")}};
        for (const auto& [list, column] : dates) {
            ResultGrid* grid = w->grid(list);
            const int c = grid->model()->columnOf(column);
            const QModelIndex cell = grid->model()->index(0, c);
            // Makes sure the measured cell holds the date; an empty cell would need little room
            // and the width check would prove nothing.
            QCOMPARE(cell.data().toString(), date);
            // The size hint is the width the cell's delegate asks for to draw the whole text in
            // the current font, so a narrower column would cut the date.
            const int need = grid->sizeHintForIndex(cell).width();
            QVERIFY2(
                need <= grid->columnWidth(c),
                qPrintable(
                    QStringLiteral("%1: %2 px for %3 px").arg(column).arg(grid->columnWidth(c)).arg(need)));
        }
    }

    // The users list in Persian alphabetical order ("و" before "ه", "پ" after "ب", "ی" last), duplicates
    // kept, "همه کاربران" among the names.
    void usersListIsSortedWithDuplicates()
    {
        // Given out of order, with one name twice. Several begin with پ, چ, ژ or گ, letters whose
        // character codes come after those of the Arabic letters: a plain comparison by code would
        // put پریسا after وحید.
        const QStringList names = {QStringLiteral("یاسر"),  QStringLiteral("هادی"),  QStringLiteral("وحید"),
                                   QStringLiteral("پریسا"), QStringLiteral("بهرام"), QStringLiteral("ژاله"),
                                   QStringLiteral("زهرا"),  QStringLiteral("گلاره"), QStringLiteral("کاوه"),
                                   QStringLiteral("آرش"),   QStringLiteral("چنگیز"), QStringLiteral("بهرام")};
        // The user names u0 to u11 differ even where the shown names are equal, and their common
        // first letter lets the last line of the test delete them together.
        for (int i = 0; i < names.size(); ++i)
            db().insert(QStringLiteral("user"), {{QStringLiteral("user_name"), QStringLiteral("u%1").arg(i)},
                                                 {QStringLiteral("name"), names.at(i)}});
        TF_jostojoo* w = TF_jostojoo::open();
        auto* users = child<QComboBox>(w, QStringLiteral("users"));
        QStringList items;
        // The list may hold users besides these, so the others are passed over while the order of
        // the rest is kept.
        for (int i = 0; i < users->count(); ++i)
            if (names.contains(users->itemText(i)) || users->itemText(i) == UsersFilter::allUsers)
                items << users->itemText(i);
        QCOMPARE(items, (QStringList{QStringLiteral("آرش"), QStringLiteral("بهرام"), QStringLiteral("بهرام"),
                                     QStringLiteral("پریسا"), QStringLiteral("چنگیز"), QStringLiteral("زهرا"),
                                     QStringLiteral("ژاله"), QStringLiteral("کاوه"), QStringLiteral("گلاره"),
                                     QStringLiteral("وحید"), QStringLiteral("هادی"),
                                     QStringLiteral("همه کاربران"), QStringLiteral("یاسر")}));
        // The entry for all users is sorted in among the names, yet it has to be the one selected
        // at the start.
        QCOMPARE(users->currentText(), UsersFilter::allUsers);
        db().exec(QStringLiteral("DELETE FROM `user` WHERE user_name LIKE 'u%'"));
    }

    // Changes width, visibility and order in two grids, reopens the window to see them kept, then
    // restores one grid at a time.
    void layoutsSurviveAReopenAndRestorePerGrid()
    {
        TF_jostojoo* w = TF_jostojoo::open();
        for (SearchList list : {SearchList::Files, SearchList::Persons}) {
            ResultGrid* g = w->grid(list);
            g->setColumnWidth(0, 99);
            g->setColumnHidden(1, true);
            g->setColumnHidden(3, false);
            // Moves logical column 2 to the first place on screen. Widths and hidden flags go by
            // logical column, so column 0 is still the one set to 99 above.
            g->horizontalHeader()->moveSection(2, 0);
        }
        w->close();
        // The old window has to be gone before the next open, so that the layouts seen below are
        // read back and not left over in the same widgets.
        flushDeletes();
        w = TF_jostojoo::open();
        for (SearchList list : {SearchList::Files, SearchList::Persons}) {
            ResultGrid* g = w->grid(list);
            QCOMPARE(g->columnWidth(0), 99);
            QVERIFY(g->isColumnHidden(1));
            QVERIFY(!g->isColumnHidden(3));
            QCOMPARE(g->horizontalHeader()->visualIndex(2), 0);
        }
        // This button restores the files' grid alone: its first column returns to 45 while the
        // persons' grid keeps its 99.
        child<QPushButton>(w, QStringLiteral("BitBtn12"))->click();
        ResultGrid* owners = w->grid(SearchList::Files);
        QCOMPARE(owners->columnWidth(0), 45);
        QVERIFY(!owners->isColumnHidden(5));
        QVERIFY(owners->isColumnHidden(1)); // id_ashkhas is hidden as designed
        QCOMPARE(owners->horizontalHeader()->visualIndex(2), 2);
        QCOMPARE(w->grid(SearchList::Persons)->columnWidth(0), 99);
        // The persons' grid has its own button and its own designed layout: first column 46 wide
        // and column 3 hidden, although the test had shown it.
        child<QPushButton>(w, QStringLiteral("BitBtn16"))->click();
        QCOMPARE(w->grid(SearchList::Persons)->columnWidth(0), 46);
        QVERIFY(w->grid(SearchList::Persons)->isColumnHidden(3));
    }

    // Covers the stored forms of the right: -1 and 255 both grant it, 0 and null both refuse it.
    void advancedSearchNeedsItsRight_data()
    {
        QTest::addColumn<QVariant>("right");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("set -1") << QVariant(-1) << true;
        QTest::newRow("set 255") << QVariant(255) << true;
        QTest::newRow("unset 0") << QVariant(0) << false;
        QTest::newRow("unset null") << QVariant() << false;
    }
    // Tries the right both by the button and by F5, since the two ways in must be refused alike.
    void advancedSearchNeedsItsRight()
    {
        QFETCH(QVariant, right);
        QFETCH(bool, allowed);
        // Changes the row of the acting user before the window opens, so the window works with the
        // new right from its start.
        db().exec(QStringLiteral("UPDATE `user` SET jostojoo_pish = ? WHERE user_name = '1'"), {right});
        for (bool byKey : {false, true}) {
            // Cleared for each way in, so that the expected single call or single message belongs
            // to this pass.
            m_calls = {};
            m_messages.clear();
            TF_jostojoo* w = TF_jostojoo::open();
            activate(w);
            if (byKey)
                QTest::keyClick(w, Qt::Key_F5);
            else
                child<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
            QCOMPARE(m_calls.advanced, allowed ? 1 : 0);
            // With the right, the quick search gives way to the advanced one and disappears.
            // Without it, the window stays and the refusal is shown.
            QCOMPARE(w->isVisible(), !allowed);
            QCOMPARE(m_messages.texts(), allowed ? QStringList() : QStringList{Texts::noRight});
            w->close();
        }
        // The user table is not reset between tests, so the right is given back here.
        db().exec(QStringLiteral("UPDATE `user` SET jostojoo_pish = -1 WHERE user_name = '1'"));
    }

    // Escape asks before closing: the first answer is Cancel and the window stays, the second
    // Escape gets the recorder's usual answer and the window closes.
    void escapeAsksFirst()
    {
        TF_jostojoo* w = TF_jostojoo::open();
        activate(w);
        m_messages.answer(QMessageBox::Cancel);
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        // Two questions show that the second Escape asked as well and did not simply close the
        // window.
        QCOMPARE(m_messages.texts().size(), 2);
    }

    // The edit buttons open a record for change, while F3 and a double click open it for viewing
    // only. For files and requests that shows in the read-only flag, for persons in the mode of
    // the window that opens.
    void editAndViewOpenTheRecord()
    {
        const qint64 file = addFile(QStringLiteral("f"));
        const qint64 request = addRequest(QStringLiteral("r"));
        const qint64 person = addPerson(QStringLiteral("p"));
        TF_jostojoo* w = TF_jostojoo::open();
        // Without a current row nothing happens.
        child<QPushButton>(w, QStringLiteral("BitBtn6"))->click();
        child<QPushButton>(w, QStringLiteral("BitBtn11"))->click();
        child<QPushButton>(w, QStringLiteral("BitBtn3"))->click();
        QVERIFY(m_calls.files.isEmpty() && m_calls.requests.isEmpty());
        QVERIFY(!WindowRegistry::current<TF_Ashkhas>());

        select(w->grid(SearchList::Files), file);
        child<QPushButton>(w, QStringLiteral("BitBtn6"))->click();
        QTest::keyClick(w->grid(SearchList::Files), Qt::Key_F3);
        // The first pair comes from the button, the second from F3, for the same file.
        QCOMPARE(m_calls.files, (QList<QPair<qint64, bool>>{{file, false}, {file, true}}));

        // The mouse needs the requests' grid on screen, so its tab is brought forward and the
        // change processed before a cell's position is asked for.
        w->findChild<QTabWidget*>()->setCurrentIndex(1);
        QApplication::processEvents();
        ResultGrid* requests = w->grid(SearchList::Requests);
        select(requests, request);
        child<QPushButton>(w, QStringLiteral("BitBtn11"))->click();
        const QRect cell = requests->visualRect(requests->currentIndex());
        // A real double click starts with a single click. The two entries expected below, from the
        // button and the double click, also show that the single click opens nothing.
        QTest::mouseClick(requests->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(requests->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(m_calls.requests, (QList<QPair<qint64, bool>>{{request, false}, {request, true}}));

        select(w->grid(SearchList::Persons), person);
        child<QPushButton>(w, QStringLiteral("BitBtn3"))->click();
        // This window is found through the registry and not through a recorded call, because the
        // person's window really opens here.
        QCOMPARE(WindowRegistry::current<TF_Ashkhas>()->mode(), TF_Ashkhas::Mode::Edit);
        QCOMPARE(WindowRegistry::current<TF_Ashkhas>()->personId(), person);
        QTest::keyClick(w->grid(SearchList::Persons), Qt::Key_F3);
        // F3 on the same person ends with the registered window in card mode instead of edit mode.
        QCOMPARE(WindowRegistry::current<TF_Ashkhas>()->mode(), TF_Ashkhas::Mode::Card);
    }

    // The pictures button is enabled by what the user does in the grid, but the folder is checked
    // again on the click. The test covers both, along with the log line written for files.
    void picturesFollowTheCurrentRow()
    {
        QTemporaryDir folder;
        // The four files hold the cases of the folder column: an existing folder, an empty text, a
        // path that does not exist and null.
        const qint64 withFolder = addFile(QStringLiteral("f1"), {{QStringLiteral("aks"), folder.path()}});
        const qint64 empty = addFile(QStringLiteral("f2"), {{QStringLiteral("aks"), QString()}});
        const qint64 absent =
            addFile(QStringLiteral("f3"), {{QStringLiteral("aks"), folder.path() + "/gone"}});
        const qint64 null = addFile(QStringLiteral("f4"));
        const qint64 person = addPerson(QStringLiteral("p1"), {{QStringLiteral("aks"), folder.path()}});
        const qint64 personWithout = addPerson(QStringLiteral("p2"));
        test::ShellRecorder shell;
        TF_jostojoo* w = TF_jostojoo::open();
        auto* button = child<QPushButton>(w, QStringLiteral("BitBtn5"));
        ResultGrid* owners = w->grid(SearchList::Files);
        // No row has been clicked yet, so the button starts disabled.
        QVERIFY(!button->isEnabled());
        clickRow(owners, withFolder);
        QVERIFY(button->isEnabled());
        // A search leaves the button as it was.
        child<QLineEdit>(w, QStringLiteral("Edit1"))->setText(QStringLiteral("f"));
        child<QLineEdit>(w, QStringLiteral("Edit1"))->setText(QString());
        QVERIFY(button->isEnabled());
        // The searches above listed the rows anew, so the row is made current again before the
        // button uses it.
        select(owners, withFolder);
        button->click();
        QCOMPARE(shell.opened, QStringList{folder.path()});
        QCOMPARE(lastLog(),
                 QStringLiteral("نمایش عکس مالکین برای فایل شماره ") + QString::number(withFolder));

        // Rows without a folder say so, even while the button is still enabled from another row.
        for (qint64 id : {empty, absent, null}) {
            m_messages.clear();
            // Selecting by code leaves the button enabled from the earlier row, so the click
            // really arrives and the answer has to come from checking the row's own folder.
            select(owners, id);
            button->click();
            QCOMPARE(m_messages.texts(), QStringList{Texts::noPictures});
        }
        // Still the one folder opened at the beginning: none of the three rows without pictures
        // reached the shell.
        QCOMPARE(shell.opened.size(), 1);
        select(owners, withFolder);
        QTest::keyClick(owners, Qt::Key_Down); // the key's release updates the button
        // The next row down is f2, whose folder is an empty text, so the button has to go off.
        QCOMPARE(owners->currentId(), empty);
        QVERIFY(!button->isEnabled());

        w->findChild<QTabWidget*>()->setCurrentIndex(2);
        auto* personsButton = child<QPushButton>(w, QStringLiteral("BitBtn10"));
        ResultGrid* persons = w->grid(SearchList::Persons);
        // The persons' tab has a button of its own, and the clicks made in the files' grid have
        // not enabled it.
        QVERIFY(!personsButton->isEnabled());
        clickRow(persons, person);
        QVERIFY(personsButton->isEnabled());
        const QString logBefore = lastLog();
        personsButton->click();
        QCOMPARE(shell.opened.last(), folder.path());
        QCOMPARE(lastLog(), logBefore); // no log line for a person
        clickRow(persons, personWithout);
        QVERIFY(!personsButton->isEnabled());
    }

    // An older office's Windows path opens the folder of its last name under the attachments folder.
    void picturesOfAnOlderOffice()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("pics"));
        // The settings are shared by the whole program, so the folder is saved here and put back
        // by the guard, even when a check fails midway.
        const QString before = runtimeSettings().general.pic_dir;
        const auto restore = qScopeGuard([&] { runtimeSettings().general.pic_dir = before; });
        runtimeSettings().general.pic_dir = root;
        // Both folders must exist, since a path that leads nowhere is answered with a message and
        // not opened.
        QVERIFY(QDir().mkpath(root + QStringLiteral("/Malek3")));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/Shakhs4")));
        // The stored path ends in a backslash, so its last name is Malek3 and not the empty piece
        // after it; the folder to open is Malek3 under pic_dir.
        const qint64 file =
            addFile(QStringLiteral("f1"),
                    {{QStringLiteral("aks"), QStringLiteral("D:\\Redaz_varnik_pic\\Malek3\\")}});
        const qint64 person =
            addPerson(QStringLiteral("p1"),
                      {{QStringLiteral("aks"), QStringLiteral("D:\\Redaz_varnik_pic\\Shakhs4\\")}});
        test::ShellRecorder shell;
        TF_jostojoo* w = TF_jostojoo::open();
        clickRow(w->grid(SearchList::Files), file);
        child<QPushButton>(w, QStringLiteral("BitBtn5"))->click();
        w->findChild<QTabWidget*>()->setCurrentIndex(2);
        clickRow(w->grid(SearchList::Persons), person);
        child<QPushButton>(w, QStringLiteral("BitBtn10"))->click();
        QCOMPARE(shell.opened,
                 (QStringList{root + QStringLiteral("/Malek3"), root + QStringLiteral("/Shakhs4")}));
        QVERIFY(m_messages.texts().isEmpty());
    }

    // Where nothing can open a folder, the clerk is told where the pictures are.
    void noFileManagerTellsWhereThePicturesAre()
    {
        QTemporaryDir folder;
        const qint64 person = addPerson(QStringLiteral("p1"), {{QStringLiteral("aks"), folder.path()}});
        test::ShellRecorder shell;
        // Makes the shell report that nothing could be opened. The attempt itself is still
        // recorded, as the check on opened below shows.
        shell.result = false;
        TF_jostojoo* w = TF_jostojoo::open();
        w->findChild<QTabWidget*>()->setCurrentIndex(2);
        clickRow(w->grid(SearchList::Persons), person);
        child<QPushButton>(w, QStringLiteral("BitBtn10"))->click();
        QCOMPARE(shell.opened, QStringList{folder.path()});
        QCOMPARE(m_messages.shown().size(), 1);
        QCOMPARE(m_messages.shown().first().icon, MessageIcon::Information);
        // Checks just that the path is in the message, so the wording around it may change.
        QVERIFY2(m_messages.texts().first().contains(folder.path()), qPrintable(m_messages.texts().first()));
    }

    // The phones of the ticked rows are joined into one text and handed to the SMS window with the
    // name of the list's template.
    void smsTakesTheTickedRows()
    {
        const qint64 a =
            addFile(QStringLiteral("a"), {{QStringLiteral("tell_ashkhas"), QStringLiteral("0911")}});
        // One phone field may hold several numbers on separate lines, and they are passed on as
        // stored.
        const qint64 b =
            addFile(QStringLiteral("b"), {{QStringLiteral("tell_ashkhas"), QStringLiteral("0912\r\n021")}});
        addFile(QStringLiteral("c"), {{QStringLiteral("tell_ashkhas"), QStringLiteral("0913")}});
        // This row has no phone at all, yet it is ticked below to see what it adds to the text.
        const qint64 d = addFile(QStringLiteral("d"));
        const qint64 request =
            addRequest(QStringLiteral("r"), {{QStringLiteral("tell_ashkhas"), QStringLiteral("0915")}});
        const qint64 person =
            addPerson(QStringLiteral("p"), {{QStringLiteral("tell_ashkhas"), QStringLiteral("0916")}});
        TF_jostojoo* w = TF_jostojoo::open();
        // Nothing is ticked yet, so the clerk gets a message and the SMS window is not asked for.
        child<QPushButton>(w, QStringLiteral("BitBtn19"))->click();
        QCOMPARE(m_messages.texts(), QStringList{Texts::noneTicked});
        QVERIFY(m_calls.smsNumbers.isEmpty());

        ResultGrid* owners = w->grid(SearchList::Files);
        // Ticked in an order other than the one they were added in: the model keeps the order of
        // ticking, and the phones follow it.
        for (qint64 id : {b, a, d})
            tick(owners, id);
        QCOMPARE(owners->model()->ticked(), (QList<qint64>{b, a, d}));
        child<QPushButton>(w, QStringLiteral("BitBtn19"))->click();
        // Each ticked row adds a line break and then its phone field. So b gives a break, 0912, a
        // break and 021; a gives a break and 0911; d, with no phone, leaves the bare break at the
        // end. The unticked 0913 is absent.
        QCOMPARE(m_calls.smsNumbers, QStringList{QStringLiteral("\r\n0912\r\n021\r\n0911\r\n")});
        // The template names are compared exactly and are spelled with the Arabic ي, unlike the
        // log texts in this file.
        QCOMPARE(m_calls.smsTemplates, QStringList{QStringLiteral("مالکين")});

        // A second click on a number unticks its row; a search clears the ticks.
        tick(owners, a);
        QCOMPARE(owners->model()->ticked(), (QList<qint64>{b, d}));
        child<QLineEdit>(w, QStringLiteral("Edit1"))->setText(QStringLiteral("xyz"));
        QVERIFY(owners->model()->ticked().isEmpty());

        // Ticked through the model, because the requests' and persons' tabs are not in front and
        // their row numbers cannot be clicked.
        w->grid(SearchList::Requests)->model()->setTicked(request, true);
        child<QPushButton>(w, QStringLiteral("BitBtn18"))->click();
        w->grid(SearchList::Persons)->model()->setTicked(person, true);
        child<QPushButton>(w, QStringLiteral("BitBtn17"))->click();
        // The first entry is the files' text checked above, so the comparison begins at the
        // second.
        QCOMPARE(m_calls.smsNumbers.mid(1), (QStringList{"\r\n0915", "\r\n0916"}));
        QCOMPARE(m_calls.smsTemplates.mid(1),
                 (QStringList{QStringLiteral("متقاضيان"), QStringLiteral("اشخاص")}));
    }

    // Each row number is drawn once, by itself, with its tick box on the reading side of the row.
    void rowNumbersAndTickBoxesAsDrawn()
    {
        const qint64 a = addFile(QStringLiteral("a"));
        const qint64 b = addFile(QStringLiteral("b"));
        const qint64 c = addFile(QStringLiteral("c"));
        TF_jostojoo* w = TF_jostojoo::open();
        ResultGrid* owners = w->grid(SearchList::Files);
        // Drops the sort keys, so the rows stand in the order they were added and the painted rows
        // can be told apart by position.
        owners->model()->sortBy({});
        QCOMPARE(owners->model()->ids(), (QList<qint64>{a, b, c}));
        // Just the middle row is ticked, so a tick painted on a neighbouring row would be noticed.
        tick(owners, b);
        QHeaderView* numbers = owners->verticalHeader();
        QCOMPARE(numbers->layoutDirection(), Qt::RightToLeft);
        PaintRecorder recorder;
        // The header does not take ownership of a style, and the recorder lives on the stack, so
        // the style has to be reset before the test ends. Between the two calls, grab paints the
        // header at once and fills the lists.
        numbers->setStyle(&recorder);
        numbers->grab();
        numbers->setStyle(nullptr);
        QStringList texts;
        for (const auto& label : recorder.labels)
            texts << label.first;
        // Exactly three labels: a number drawn a second time by the header's usual painting would
        // appear here as an extra entry.
        QCOMPARE(texts, (QStringList{"1", "2", "3"}));
        QCOMPARE(recorder.boxes.size(), 3);
        for (int row = 0; row < 3; ++row) {
            const QRect box = recorder.boxes.at(row).first;
            // Reading goes from right to left, so the box belongs to the right of the number, at
            // the larger x.
            QVERIFY2(box.center().x() > recorder.labels.at(row).second.center().x(),
                     "the tick box stands left of the number");
            // The box must also lie within the header, or its edge would be cut off.
            QVERIFY(box.right() <= numbers->width());
            QCOMPARE(recorder.boxes.at(row).second, row == 1);
        }
    }

    // The matching buttons pass the current row's key as text, write a log line and hide the quick
    // search.
    void matchingHandsTheKeyAndHides()
    {
        const qint64 file = addFile(QStringLiteral("f"));
        const qint64 request = addRequest(QStringLiteral("r"));
        TF_jostojoo* w = TF_jostojoo::open();
        select(w->grid(SearchList::Files), file);
        child<QPushButton>(w, QStringLiteral("BitBtn9"))->click();
        QCOMPARE(m_calls.fileMatches, QStringList{QString::number(file)});
        QCOMPARE(lastLog(),
                 QStringLiteral("یافتن موارد مناسب مالکین برای فایل شماره: ") + QString::number(file));
        QVERIFY(!w->isVisible());
        // The window was hidden by the first matching, so it is opened again for the requests.
        w = TF_jostojoo::open();
        select(w->grid(SearchList::Requests), request);
        child<QPushButton>(w, QStringLiteral("BitBtn14"))->click();
        QCOMPARE(m_calls.requestMatches, QStringList{QString::number(request)});
        QCOMPARE(lastLog(),
                 QStringLiteral("یافتن موارد مناسب متقاضیان برای فایل شماره: ") + QString::number(request));
    }

    // Title clicks set the sort keys of one grid: the first click sorts upwards and the second on
    // the same title downwards.
    void sortingOnTitles()
    {
        addPerson(QStringLiteral("b"));
        addPerson(QStringLiteral("a"));
        TF_jostojoo* w = TF_jostojoo::open();
        ResultGrid* persons = w->grid(SearchList::Persons);
        ResultGrid* owners = w->grid(SearchList::Files);
        const int name = persons->model()->columnOf(QStringLiteral("name_ashkhas"));
        persons->titleClicked(name);
        QCOMPARE(persons->model()->value(0, name).toString(), QStringLiteral("a"));
        persons->titleClicked(name);
        QCOMPARE(persons->model()->value(0, name).toString(), QStringLiteral("b"));
        // One column in the persons' grid, several in the owners'; the phone is no title button.
        persons->titleClicked(0, true);
        QCOMPARE(persons->model()->sortKeys().size(), 1);
        owners->titleClicked(3);
        // The second argument asks for the column to be added to the sort. Here it gives two keys,
        // while the same flag leaves a single key in the persons' grid.
        owners->titleClicked(4, true);
        QCOMPARE(owners->model()->sortKeys().size(), 2);
        owners->titleClicked(owners->model()->columnOf(QStringLiteral("tell_ashkhas")));
        // Had the phone column been accepted as a title, its plain click would have changed the
        // two keys.
        QCOMPARE(owners->model()->sortKeys().size(), 2);

        auto* heading = child<QLabel>(w, QStringLiteral("Label2"));
        QTest::mouseClick(heading, Qt::LeftButton);
        QCOMPARE(heading->text(), Texts::serverSort);
        // Switching between server and client sorting also drops the keys chosen so far.
        QVERIFY(persons->model()->sortKeys().isEmpty());
        QTest::mouseClick(heading, Qt::LeftButton);
        QCOMPARE(heading->text(), Texts::clientSort);
    }

    // Covers a refusal for a file under contract and a successful archive, and what each leaves in
    // the list.
    void archivingDropsTheRow()
    {
        const qint64 file = addFile(QStringLiteral("f1"));
        addFile(QStringLiteral("f2"));
        const qint64 contracted = addFile(QStringLiteral("f3"));
        TF_jostojoo* w = TF_jostojoo::open();
        QCOMPARE(count(w, QStringLiteral("tedad_record_malekin")), 3);

        // Put under contract after it was listed: refused before any dialog.
        db().exec(QStringLiteral("UPDATE malekin SET gharardad_malekin = -1 WHERE id_malekin = ?"),
                  {contracted});
        // The listed row is older than the contract, so the refusal has to come from the database
        // and not from what the grid shows.
        select(w->grid(SearchList::Files), contracted);
        child<QPushButton>(w, QStringLiteral("BitBtn8"))->click();
        QCOMPARE(m_messages.texts(), QStringList{ResultTexts::underContract});
        QVERIFY(!WindowRegistry::current<TF_Arshiv>());
        // This value is set by the button even though the archive was then refused.
        QCOMPARE(appState().melkType, QStringLiteral("jostejoo_malekin"));

        m_messages.clear();
        select(w->grid(SearchList::Files), file);
        // Queued before the button is clicked, because that click does not return until the dialog
        // is closed.
        whenDialogShows([](TF_Arshiv* dialog) {
            dialog->findChild<QComboBox*>(QStringLiteral("arshiv_ellat"))
                ->setEditText(QStringLiteral("sold"));
            dialog->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
        });
        child<QPushButton>(w, QStringLiteral("BitBtn8"))->click();
        QCOMPARE(m_messages.texts(), QStringList{Texts::archived});
        // The list refreshes once control is back in the event loop.
        QCoreApplication::processEvents();
        // Of the three files, f1 has been archived and f3 is under contract since the first
        // listing. The refreshed list leaves out both, so one remains.
        QCOMPARE(count(w, QStringLiteral("tedad_record_malekin")), 1);
        QCOMPARE(w->grid(SearchList::Files)->model()->rowOfId(file), -1);
        // The log line carries the file's number and also the owner's name, f1.
        QCOMPARE(lastLog(), QStringLiteral("آرشیو فایل مالکین---فایل شماره ") + QString::number(file) +
                                QStringLiteral("---f1"));
    }

    // The dialog archives the record it was opened for; F3 inside it replaces the quick search, and the
    // waiting archive refreshes the new one.
    void dialogKeepsItsRecordWhenTheSearchIsReplaced()
    {
        const qint64 request = addRequest(QStringLiteral("r1"));
        const qint64 other = addRequest(QStringLiteral("r2"));
        addRequest(QStringLiteral("r3"));
        TF_jostojoo* first = TF_jostojoo::open();
        select(first->grid(SearchList::Requests), request);
        // Turns null if the first window is deleted while the dialog is open, where a plain
        // pointer would be left pointing at nothing.
        QPointer<TF_jostojoo> replaced(first);
        whenDialogShows([=](TF_Arshiv* dialog) {
            // Moves the current row while the dialog is open. Were the dialog to look up the row
            // on saving, it would archive r2 instead of r1.
            select(first->grid(SearchList::Requests), other);
            activate(dialog);
            QTest::keyClick(dialog, Qt::Key_F3);
            dialog->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
        });
        child<QPushButton>(first, QStringLiteral("BitBtn13"))->click();
        TF_jostojoo* current = WindowRegistry::current<TF_jostojoo>();
        // Holds whether the first window has been deleted, which makes the guarded pointer null,
        // or still exists beside the new one.
        QVERIFY(current && current != replaced.data());
        // The value -1 marks the request as archived; a record that was never archived holds null,
        // as the next check expects of r2.
        QCOMPARE(db().scalar(QStringLiteral("SELECT arshiv FROM motaghaziyan WHERE id_motaghaziyan = ?"),
                             {request})
                     .toInt(),
                 -1);
        QVERIFY(
            db().scalar(QStringLiteral("SELECT arshiv FROM motaghaziyan WHERE id_motaghaziyan = ?"), {other})
                .isNull());
        QCoreApplication::processEvents();
        // Three requests less the archived one, counted in the new window, though the archive was
        // started from the old one.
        QCOMPARE(count(current, QStringLiteral("tedad_record_motaghaziyan")), 2);
        QCOMPARE(current->grid(SearchList::Requests)->model()->rowOfId(request), -1);
    }

    // From month 5, eleven months on is 16, which is month 4 of the next year. From month 1 it is
    // 12, so the year stays. The boxes show the month without a leading zero.
    void reminderPresetIsElevenMonthsOn_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QStringList>("preset"); // year, month, day
        QTest::newRow("1402/05/20") << "05"
                                    << "20" << QStringList{"1403", "4", "20"};
        QTest::newRow("1402/01/15") << "01"
                                    << "15" << QStringList{"1402", "12", "15"};
    }
    // The date boxes stay off until the reminder is ticked, and ticking fills them from the
    // program's date.
    void reminderPresetIsElevenMonthsOn()
    {
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QStringList, preset);
        // Set before the dialog is made, so the preset is worked out from this date and not from
        // the one init gives.
        appState().mydate = {QStringLiteral("1402"), month, day};
        TF_Arshiv dialog(SearchList::Files, addFile(QStringLiteral("f")));
        dialog.show();
        auto* year = child<QComboBox>(&dialog, QStringLiteral("year"));
        auto* monthBox = child<QComboBox>(&dialog, QStringLiteral("month"));
        auto* dayBox = child<QComboBox>(&dialog, QStringLiteral("day"));
        QVERIFY(!year->isEnabled() && year->currentIndex() < 0);
        child<QCheckBox>(&dialog, QStringLiteral("CheckBox1"))->setChecked(true);
        QVERIFY(year->isEnabled() && monthBox->isEnabled() && dayBox->isEnabled());
        QCOMPARE((QStringList{year->currentText(), monthBox->currentText(), dayBox->currentText()}), preset);
        child<QCheckBox>(&dialog, QStringLiteral("CheckBox1"))->setChecked(false);
        QVERIFY(!year->isEnabled());
        // Unticking disables the boxes but leaves the chosen date, so ticking again need not start
        // from nothing.
        QCOMPARE(year->currentText(), preset.at(0));
    }

    // The boxes hold plain numbers, but dates are stored as text of fixed width: day 3 and month 7
    // become 1403/07/03. Text dates sort in date order only when padded so.
    void reminderDateIsPadded()
    {
        const qint64 file = addFile(QStringLiteral("f"));
        TF_Arshiv dialog(SearchList::Files, file);
        dialog.show();
        child<QCheckBox>(&dialog, QStringLiteral("CheckBox1"))->setChecked(true);
        child<QComboBox>(&dialog, QStringLiteral("day"))->setCurrentText(QStringLiteral("3"));
        child<QComboBox>(&dialog, QStringLiteral("month"))->setCurrentText(QStringLiteral("7"));
        child<QComboBox>(&dialog, QStringLiteral("year"))->setCurrentText(QStringLiteral("1403"));
        child<QPushButton>(&dialog, QStringLiteral("BitBtn3"))->click();
        QCOMPARE(db().scalar(QStringLiteral("SELECT yadavari_date FROM malekin WHERE id_malekin = ?"), {file})
                     .toString(),
                 QStringLiteral("1403/07/03"));
        // The same date goes to the file's own row and to the reminders table, and the two must
        // agree.
        QCOMPARE(
            db().scalar(QStringLiteral("SELECT date_yadavari FROM yadavari WHERE id_malekin = ?"), {file})
                .toString(),
            QStringLiteral("1403/07/03"));
        QCOMPARE(m_messages.texts(), QStringList{Texts::archived});
    }

    // A preset year after the list's last one leaves the year empty: refused, nothing written.
    void reminderWithoutAYearIsRefused()
    {
        // Eleven months after 1410/05/01 falls in 1411, a year the list does not offer.
        appState().mydate = {QStringLiteral("1410"), QStringLiteral("05"), QStringLiteral("01")};
        const qint64 file = addFile(QStringLiteral("f"));
        TF_Arshiv dialog(SearchList::Files, file);
        dialog.show();
        child<QCheckBox>(&dialog, QStringLiteral("CheckBox1"))->setChecked(true);
        QCOMPARE(child<QComboBox>(&dialog, QStringLiteral("year"))->currentIndex(), -1);
        child<QPushButton>(&dialog, QStringLiteral("BitBtn3"))->click();
        QCOMPARE(m_messages.texts().size(), 1);
        // The dialog stays open, so the clerk can choose a year and try again.
        QVERIFY(dialog.isVisible());
        QVERIFY(
            db().scalar(QStringLiteral("SELECT arshiv FROM malekin WHERE id_malekin = ?"), {file}).isNull());
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM yadavari")).toInt(), 0);
    }

    // The second column is how many setting rows the reason adds: one for a new reason, none for a
    // listed or an empty one.
    void reasonsAreLearned_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("learned");
        QTest::newRow("new") << "rented out" << 1;
        QTest::newRow("listed") << "sold" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    // A reason typed by hand is stored with the record and, when new, also joins the list offered
    // next time.
    void reasonsAreLearned()
    {
        QFETCH(QString, reason);
        QFETCH(int, learned);
        // This setting row belongs to another list and has no archive reason. It must not appear
        // among the reasons, which is why the box is expected to hold a single entry.
        db().insert(QStringLiteral("setting"), {{QStringLiteral("mantaghe"), QStringLiteral("x")}});
        db().insert(QStringLiteral("setting"), {{QStringLiteral("arshiv_ellat"), QStringLiteral("sold")}});
        const qint64 request = addRequest(QStringLiteral("r"));
        {
            TF_Arshiv dialog(SearchList::Requests, request);
            dialog.show();
            auto* reasons = child<QComboBox>(&dialog, QStringLiteral("arshiv_ellat"));
            QCOMPARE(reasons->count(), 1);
            reasons->setEditText(reason);
            child<QPushButton>(&dialog, QStringLiteral("BitBtn3"))->click();
        }
        // A learned reason carries the user and the program's date. The row for "sold" was
        // inserted above without them, so it is not counted here.
        QCOMPARE(db().scalar(QStringLiteral(
                                 "SELECT COUNT(*) FROM setting WHERE arshiv_ellat = ? AND user_name = '1' "
                                 "AND setting_date = '1402/05/20'"),
                             {reason})
                     .toInt(),
                 learned);
        // Two rows were there before, so the total shows that nothing besides the learned reason
        // was written.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM setting")).toInt(), 2 + learned);
        // The reason is stored on the request in all three cases, the empty one included.
        QCOMPARE(db().scalar(QStringLiteral("SELECT arshiv_ellat FROM motaghaziyan")).toString(), reason);
        QCOMPARE(db().scalar(QStringLiteral("SELECT user_name FROM motaghaziyan")).toString(),
                 QStringLiteral("1"));
        // A new dialog reads the list again, so a reason learned a moment ago is offered in it.
        TF_Arshiv next(SearchList::Requests, request);
        next.show();
        QCOMPARE(child<QComboBox>(&next, QStringLiteral("arshiv_ellat"))->count(), 1 + learned);
    }

    // Escape asks first here too: Cancel keeps the dialog, and the second Escape closes it with
    // the file left unarchived.
    void dialogEscapeArchivesNothing()
    {
        const qint64 file = addFile(QStringLiteral("f"));
        // Made with new because closing deletes this dialog; the guarded pointer turning null is
        // the proof of that.
        auto* dialog = new TF_Arshiv(SearchList::Files, file);
        QPointer<TF_Arshiv> guard(dialog);
        dialog->show();
        activate(dialog);
        m_messages.answer(QMessageBox::Cancel);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QTest::keyClick(dialog, Qt::Key_Escape);
        flushDeletes();
        QVERIFY(!guard);
        QVERIFY(db().scalar(QStringLiteral("SELECT arshiv FROM malekin")).isNull());
    }

    // Making an archived record active again confirms it to the clerk and logs it. For a file, its
    // reminder is removed as well.
    void reactivationForTheResultsWindow()
    {
        const qint64 file = addFile(QStringLiteral("f"), {{QStringLiteral("arshiv"), -1}});
        db().insert(QStringLiteral("yadavari"), {{QStringLiteral("id_malekin"), file}});
        QVERIFY(ResultActions::reactivate(SearchList::Files, file, nullptr));
        QCOMPARE(m_messages.texts(), QStringList{Texts::reactivated});
        QCOMPARE(lastLog(), QStringLiteral("فعال کردن فایل آرشیو شده مالکین شماره ") + QString::number(file));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM yadavari")).toInt(), 0);
        // The request is marked with 255 instead of -1, so both stored forms of the archive mark
        // have to be accepted.
        const qint64 request = addRequest(QStringLiteral("r"), {{QStringLiteral("arshiv"), 255}});
        QVERIFY(ResultActions::reactivate(SearchList::Requests, request, nullptr));
        QCOMPARE(lastLog(),
                 QStringLiteral("فعال کردن فایل آرشیو شده متقاضیان شماره ") + QString::number(request));
    }

private:
    // Made in initTestCase and not together with the test object, and then kept for the whole run.
    std::unique_ptr<test::TestDatabase> m_db;
    // Holds the layouts file. The folder and its content are removed when the test object goes.
    QTemporaryDir m_config;
    // Records the messages the windows show and answers their questions, so that no test waits for
    // a person to click.
    test::MessageRecorder m_messages;
    // The services set in initTestCase write into this member through the captured test object.
    Calls m_calls;
};

// Creates the application object before the test object, which the widgets need. The moc file is
// included because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestQuickSearch)
#include "tst_quick_search.moc"
