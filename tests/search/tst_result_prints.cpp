// The quick search's prints and XLSX exports as a user meets them: whole list or ticked rows, the
// applicants fetched again, the office's third list, and the workbook read back from its sheet XML.
#include <QAction>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "common/AppState.h"
#include "common/Dialogs.h"
#include "common/GridLayouts.h"
#include "common/KeyboardLayout.h"
#include "common/ProgramPaths.h"
#include "paper/Report.h"
#include "data/Database.h"
#include "data/PagedQueryModel.h"
#include "data/RuntimeSettings.h"
#include "common/WindowRegistry.h"
#include "search/ResultGrid.h"
#include "search/SearchCriteria.h"
#include "search/ResultPrints.h"
#include "search/jostojoo.h"
#include "search/jostojoo_pish_malekin.h"
#include "search/jostojoo_pish_natije.h"
#include "accounting/WindowTesting.h"
#include "support/MessageRecorder.h"
#include "support/ReportRecorder.h"
#include "support/ShellRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;

namespace {

namespace Texts {
// These texts are compared with what the program logs and shows, character for character, so a
// change of wording in the program has to be repeated here.
const QString saved = QStringLiteral("ذخیره شد");
const QString openQuestion = QStringLiteral("آیا فایل ذخیره شده باز شود؟");
const QString print1 = QStringLiteral("چاپ جستجوی مالکین");
const QString print2 = QStringLiteral("چاپ جدول 2 مالکین");
const QString print3 = QStringLiteral("چاپ جدول 3 مالکین");
const QString requestsPrint = QStringLiteral("چاپ جستجوی متقاضیان");
const QString personsPrint = QStringLiteral("چاپ موارد جستجوی اشخاص");
const QString personsExcel = QStringLiteral("خروجی اکسل موارد جستجوی اشخاص");
const QString ownersExcel = QStringLiteral("خروجی اکسل جستجوی مالکین");
const QString officeDesign = QStringLiteral("نام دفتر");
// The two trailing spaces belong to the text. The check of Memo7 needs them in front of the date,
// while the check of the office layout's printed text trims them off.
const QString reportDate = QStringLiteral("تاریخ گزارش  ");
} // namespace Texts

using test::child;
using test::db;
using test::flushDeletes;

// Stands in for the file dialogs while it is in scope, so a test must create it before pressing an
// export button. An unset answer is returned as an empty name, which plays the user pressing
// Cancel. Each filter asked for is recorded.
class SaveAnswer : public DialogHandler
{
public:
    SaveAnswer() { Dialogs::setHandler(this); }
    // The handler is set back to none, not to whatever was installed before, so two of these must
    // not overlap in one test.
    ~SaveAnswer() override { Dialogs::setHandler(nullptr); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString& f) override
    {
        filters << f;
        return answer;
    }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    QString answer;
    QStringList filters;
};

// Returns the new row's key, which the tests use as the grid id and as the key expected in a
// report.
qint64 add(const QString& table, const Row& row)
{
    return db().insert(table, row);
}

// The newest line is the one with the highest id_user_log, so a test has to read it right after
// the action it checks, before anything else logs.
QString lastLog()
{
    return db()
        .scalar(QStringLiteral("SELECT info FROM user_log ORDER BY id_user_log DESC LIMIT 1"))
        .toString();
}

int logCount()
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM user_log")).toInt();
}

// A failed QVERIFY returns from this helper only. The test is marked as failed, but the calling
// function goes on with its next line.
void tick(ResultGrid* grid, qint64 id)
{
    QVERIFY(grid->model()->rowOfId(id) >= 0);
    grid->model()->setTicked(id, true);
}

// Keeps the report's row order, so comparing the result with a list of ids checks the order of the
// rows as well as which rows were printed.
QList<qint64> keysOf(const Report& report, const QString& key)
{
    QList<qint64> keys;
    for (const ReportRow& row : report.rows())
        keys << row.value(key).toLongLong();
    return keys;
}

// The sheet's rows as texts: inline strings and numbers, blank cells as "".
QList<QStringList> sheetRows(const QString& path)
{
    // An XLSX file is a zip archive, and "unzip -p" writes one member of it to standard output.
    // The tool must be installed on the machine. If it cannot start or the workbook does not
    // exist, the output is empty and the result is an empty list.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    unzip.waitForFinished();
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    static const QRegularExpression rowPattern(QStringLiteral("<row [^>]*>(.*?)</row>"));
    // Group 1 is the column letters, group 2 an inline string and group 3 a number. A self-closing
    // cell matches through the first alternative and leaves groups 2 and 3 empty.
    static const QRegularExpression cellPattern(
        QStringLiteral("<c r=\"([A-Z]+)\\d+\"[^>]*?(?:/>|>(?:<is><t[^>]*>(.*?)</t></is>|<v>(.*?)</v>)</c>)"));
    QList<QStringList> rows;
    for (auto r = rowPattern.globalMatch(xml); r.hasNext();) {
        QStringList cells;
        for (auto c = cellPattern.globalMatch(r.next().captured(1)); c.hasNext();) {
            const QRegularExpressionMatch m = c.next();
            // A sheet may leave out blank cells, so the position comes from the cell reference.
            // With "D2" the column is 3: if only one cell has been collected so far, two empty
            // strings are added and D lands at index 3.
            const int column = m.captured(1).at(0).unicode() - 'A';
            while (cells.size() < column)
                cells << QString();
            // The text is taken raw from the XML, so entities stay escaped and a test has to
            // expect "&lt;" where the cell shows "<".
            cells << (m.captured(2).isEmpty() ? m.captured(3) : m.captured(2));
        }
        rows << cells;
    }
    return rows;
}

// One cell of the first sheet: "n" for a number, "s" for text.
QHash<QString, QPair<QString, QString>> sheetKinds(const QString& path)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    unzip.waitForFinished();
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    static const QRegularExpression cell(QStringLiteral(
        "<c r=\"([A-Z]+\\d+)\"([^>]*?)(?:/>|>(?:<is><t[^>]*>(.*?)</t></is>|<v>(.*?)</v>)</c>)"));
    QHash<QString, QPair<QString, QString>> cells;
    for (auto it = cell.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The type attribute decides, not the content: digits stored as an inline string are "s",
        // and a cell without that attribute counts as a number.
        const bool text = m.captured(2).contains(QStringLiteral("t=\"inlineStr\""));
        cells.insert(m.captured(1), {text ? QStringLiteral("s") : QStringLiteral("n"),
                                     text ? m.captured(3) : m.captured(4)});
    }
    return cells;
}

// The row numbers the sheet holds, in order.
QList<int> sheetRowNumbers(const QString& path)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    unzip.waitForFinished();
    static const QRegularExpression row(QStringLiteral("<row r=\"(\\d+)\""));
    QList<int> numbers;
    for (auto it = row.globalMatch(QString::fromUtf8(unzip.readAllStandardOutput())); it.hasNext();)
        numbers << it.next().captured(1).toInt();
    return numbers;
}

// The sheet column letter of a grid column as exported (shown columns in their order).
QString letterOf(ResultGrid* grid, const QString& name)
{
    const int logical = grid->model()->columnOf(name);
    int at = 0;
    for (int visual = 0; visual < grid->horizontalHeader()->visualIndex(logical); ++visual)
        at += grid->isColumnHidden(grid->horizontalHeader()->logicalIndex(visual)) ? 0 : 1;
    // Index 25 gives Z, 26 gives AA (26 / 26 - 1 = 0 and 26 % 26 = 0) and 52 gives BA. The
    // two-letter form holds up to index 701, which is ZZ.
    return at < 26 ? QString(QChar('A' + at)) : QString(QChar('A' + at / 26 - 1)) + QChar('A' + at % 26);
}

} // namespace

// Qt Test runs the slots in the order they are declared, with init() and cleanup() around each
// test and each data row. The database, the settings file and the forms folder are shared by the
// whole run, so a test that puts a file into the forms folder has to remove it again.
class TestResultPrints : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Comes first because init() already empties tables through db() before the first test.
        m_db = std::make_unique<test::TestDatabase>();
        GridLayouts::open(m_config.filePath(QStringLiteral("config.Ini")));
        // Replaces the keyboard switcher with one that does nothing, so typing fields in the tests
        // leave the desktop's layout alone.
        KeyboardLayout::setSwitcher([](const QString&) {});
        appState().username = QStringLiteral("1");
        // The forms folder starts out empty, so the built-in third list is used until a test
        // writes a layout file there.
        ProgramPaths::setReportFormsDir(m_forms.path());
    }

    // Gives each test, and each row of a data-driven test, empty tables and empty recorders. This
    // is why the tests can compare exact counts of reports and messages.
    void init()
    {
        for (const char* table : {"malekin", "motaghaziyan", "ashkhas", "user_log"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // The month and day carry leading zeros on purpose: the report is expected to print them
        // as 1402/2/5.
        appState().mydate = {QStringLiteral("1402"), QStringLiteral("02"), QStringLiteral("05")};
        // The angle brackets show whether the office name is escaped in a report's HTML while
        // object() still returns it as entered.
        runtimeSettings().general.name_daftar = QStringLiteral("Office <One>");
        m_reports.shown.clear();
        m_messages.clear();
    }

    void cleanup()
    {
        // topLevelWidgets() returns a list of its own, so closing windows does not disturb the
        // loop. A window that deletes itself on close does so through a deferred delete, so the
        // pointers still to be visited stay valid until flushDeletes().
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        flushDeletes();
    }

    // The prices run from 1,000,000 to 6,000,000 in the order the files are added, so each file's
    // place in a list sorted by price is known.
    void ownersPrintTheWholeListOrTheTickedRows()
    {
        QList<qint64> files;
        for (int i = 0; i < 6; ++i)
            files << add(QStringLiteral("malekin"),
                         {{QStringLiteral("name_malek"), QStringLiteral("o%1").arg(i)},
                          {QStringLiteral("fee_kol"), 1000000 * (i + 1)},
                          {QStringLiteral("parking"), QStringLiteral("2")},
                          {QStringLiteral("shoofaj"), -1}});
        TF_jostojoo* w = TF_jostojoo::open();
        ResultGrid* grid = w->grid(SearchList::Files);
        // The second click on the same title turns the sort round, which puts the last file, at
        // 6,000,000, on top. Printed order then differs from the order of insertion, and a print
        // that ignored the grid's sort would fail.
        grid->titleClicked(grid->model()->columnOf(QStringLiteral("fee_kol")));
        grid->titleClicked(grid->model()->columnOf(QStringLiteral("fee_kol")));
        const QList<qint64> listOrder = grid->model()->ids();
        QCOMPARE(listOrder.first(), files.last());

        // Nothing is ticked yet, so the print must cover the whole list.
        child<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
        QCOMPARE(m_reports.shown.size(), 1);
        QCOMPARE(lastLog(), Texts::print1);
        QCOMPARE(keysOf(m_reports.shown.last(), QStringLiteral("id_malekin")), listOrder);
        QCOMPARE(m_reports.shown.last().object(QStringLiteral("Memo7")),
                 Texts::reportDate + QStringLiteral("1402/2/5"));
        QVERIFY(m_reports.shown.last().text().contains(QStringLiteral("6,000,000")));

        // Three ticked rows, in the list's order whatever order they were ticked in.
        for (qint64 id : {files.at(1), files.at(4), files.at(2)})
            tick(grid, id);
        child<QPushButton>(w, QStringLiteral("BitBtn20"))->click();
        // A reference into the recorder's list, good only until the next report is shown or the
        // list is cleared. No print follows in this test.
        const Report& sheets = m_reports.shown.last();
        QCOMPARE(lastLog(), Texts::print2);
        // Ticked as 1, 4, 2, but the list runs from the highest price down: 5,000,000, 3,000,000
        // and 2,000,000, which are files 4, 2 and 1.
        QCOMPARE(keysOf(sheets, QStringLiteral("id_malekin")),
                 (QList<qint64>{files.at(4), files.at(2), files.at(1)}));
        QCOMPARE(sheets.object(QStringLiteral("Memo28")), QStringLiteral("Office <One>"));
        QVERIFY(sheets.html().contains(QStringLiteral("Office &lt;One&gt;")));
        // Three ticked files give three pages, one sheet for each file.
        QCOMPARE(sheets.pageCount(), 3);
        QVERIFY(
            sheets.rows().first().value(QStringLiteral("Memo39")).toString().endsWith(QStringLiteral(" - ")));
    }

    void applicantsAreFetchedAgainByTheirKeys()
    {
        QList<qint64> requests;
        for (int i = 0; i < 5; ++i)
            requests << add(QStringLiteral("motaghaziyan"),
                            {{QStringLiteral("name_motaghazi"), QStringLiteral("r%1").arg(i)},
                             {QStringLiteral("min_fee_kol"), 2500000}});
        TF_jostojoo* w = TF_jostojoo::open();
        child<QPushButton>(w, QStringLiteral("BitBtn4"))->click();
        QCOMPARE(lastLog(), Texts::requestsPrint);
        const Report& report = m_reports.shown.last();
        // Rows fetched by their keys need not come back in the order of the keys, so this checks
        // that the report puts them in the grid's order.
        QCOMPARE(keysOf(report, QStringLiteral("id_motaghaziyan")),
                 w->grid(SearchList::Requests)->model()->ids());
        QCOMPARE(report.rows().size(), 5);
        // Every column of the request, not only the grid's.
        QCOMPARE(report.rows().first().value(QStringLiteral("name_motaghazi")).toString(),
                 QStringLiteral("r0"));
        QVERIFY(report.text().contains(QStringLiteral("2,500,000")));

        // An empty list gives an empty report.
        child<QLineEdit>(w, QStringLiteral("Edit1"))->setText(QStringLiteral("nothing like it"));
        child<QPushButton>(w, QStringLiteral("BitBtn4"))->click();
        QCOMPARE(m_reports.shown.size(), 2);
        // The report is still shown, with no rows, and counts as one page. A search without
        // matches is therefore not treated as an error.
        QVERIFY(m_reports.shown.last().rows().isEmpty());
        QCOMPARE(m_reports.shown.last().pageCount(), 1);
    }

    // Two persons are listed and one is ticked, so a print that ignored the tick would give two
    // keys instead of one.
    void personsPrintTheirList()
    {
        const qint64 a =
            add(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("p a")}});
        add(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("p b")}});
        TF_jostojoo* w = TF_jostojoo::open();
        tick(w->grid(SearchList::Persons), a);
        // Ticks of another page do not matter.
        child<QPushButton>(w, QStringLiteral("BitBtn7"))->click();
        QCOMPARE(lastLog(), Texts::personsPrint);
        QCOMPARE(keysOf(m_reports.shown.last(), QStringLiteral("id_ashkhas")), QList<qint64>{a});
    }

    // An office that still has only the old layout file is told once, and the built-in list prints.
    void oldLayoutFileIsToldOnce()
    {
        add(QStringLiteral("malekin"), {{QStringLiteral("name_malek"), QStringLiteral("x")}});
        QFile old(m_forms.filePath(QStringLiteral("malekin3.fr3")));
        // Only the .fr3 file is present, without the malekin3.html beside it. That combination is
        // what brings up the notice.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("<?xml version=\"1.0\"?><TfrxReport/>") > 0);
        old.close();
        TF_jostojoo* w = TF_jostojoo::open();
        for (int i = 0; i < 2; ++i)
            child<QPushButton>(w, QStringLiteral("BitBtn21"))->click();
        // Both presses print, but only the first one brings a message. Memo43 holding the office
        // name shows that the built-in list was used.
        QCOMPARE(m_reports.shown.size(), 2);
        QCOMPARE(m_reports.shown.last().object(QStringLiteral("Memo43")), QStringLiteral("Office <One>"));
        QCOMPARE(m_messages.shown().size(), 1);
        QCOMPARE(m_messages.shown().first().icon, MessageIcon::Information);
        QVERIFY2(m_messages.texts().first().contains(old.fileName()), qPrintable(m_messages.texts().first()));
        // The folder is shared with the tests that follow, and a file left behind would bring the
        // notice into their message counts.
        QVERIFY(old.remove());
    }

    // Runs first of the override cases: the built-in list while no file is there.
    void thirdListIsTheOfficesWhileItsFileExists()
    {
        const qint64 file =
            add(QStringLiteral("malekin"), {{QStringLiteral("name_malek"), QStringLiteral("x")}});
        TF_jostojoo* w = TF_jostojoo::open();
        child<QPushButton>(w, QStringLiteral("BitBtn21"))->click();
        QCOMPARE(lastLog(), Texts::print3);
        QCOMPARE(m_reports.shown.last().object(QStringLiteral("Memo43")), QStringLiteral("Office <One>"));
        QVERIFY(!m_reports.shown.last().html().contains(QStringLiteral("OFFICE LAYOUT")));

        // The office's template lacks Memo43 and names a field that does not exist.
        QFile office(m_forms.filePath(QStringLiteral("malekin3.html")));
        // The file appears while the window is already open. The next press must pick it up, so
        // having printed the built-in list once does not settle which layout is used later.
        QVERIFY(office.open(QIODevice::WriteOnly));
        office.write("<!-- page 210x297 margin 10 -->\n<html><body>\n"
                     "<!-- band title --><p>OFFICE LAYOUT [[Memo7|d]]</p><!-- /band -->\n"
                     "<!-- band row --><p>file {{id_malekin}} [{{no_such_field}}]</p><!-- /band -->\n"
                     "</body></html>\n");
        office.close();
        child<QPushButton>(w, QStringLiteral("BitBtn21"))->click();
        const Report& report = m_reports.shown.last();
        QVERIFY(report.html().contains(QStringLiteral("OFFICE LAYOUT")));
        // An object the layout does not have reads as an empty string, which tells the office's
        // layout from the built-in list, where Memo43 holds the office name.
        QCOMPARE(report.object(QStringLiteral("Memo43")), QString());
        // A field the row does not have prints as nothing, so a file with key 7 gives "file 7 []".
        // A misspelt field in an office's template leaves a blank but does not stop the print.
        QVERIFY(report.text().contains(QStringLiteral("file %1 []").arg(file)));
        QVERIFY(report.text().contains(Texts::reportDate.trimmed()));

        // Loaded once, it stays for the run.
        QVERIFY(QFile::remove(office.fileName()));
        child<QPushButton>(w, QStringLiteral("BitBtn21"))->click();
        QVERIFY(m_reports.shown.last().html().contains(QStringLiteral("OFFICE LAYOUT")));

        // The designer action logs and prepares the list, and shows nothing.
        const int shown = int(m_reports.shown.size());
        const int logs = logCount();
        child<QAction>(w, QStringLiteral("print_form_design_malekin"))->trigger();
        QCOMPARE(logCount(), logs + 1);
        QCOMPARE(lastLog(), Texts::print3);
        QCOMPARE(m_reports.shown.size(), shown);
    }

    // A damaged office file never prints a blank list: the error names the file and what is wrong.
    void damagedOfficeLayoutStopsThePrint_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // A complete layout that serves as raw material: the rows below cut it at chosen points,
        // so what is wrong with them is the missing end alone.
        const QByteArray good = "<!-- page 210x297 margin 10 -->\n<html><body>\n"
                                "<!-- band title --><p>T [[Memo7|d]]</p><!-- /band -->\n"
                                "<!-- band row --><table><tr><td>{{id_malekin}}</td><td>{{name_malek}}</td>"
                                "</tr></table><!-- /band -->\n"
                                "<!-- band footer --><p>F {{#page}}</p><!-- /band -->\n</body></html>\n";
        QTest::newRow("empty") << QByteArray() << QStringLiteral("خالی");
        QTest::newRow("blank") << QByteArray(" \n\n") << QStringLiteral("خالی");
        // The cut falls before the second field, so the row band is opened and never closed.
        QTest::newRow("cut off in the row band")
            << good.left(good.indexOf("{{name_malek}}")) << QStringLiteral("ناقص");
        // The search text starts after the "<!-- " that closes the row band, so what is left ends
        // in a comment that was begun and not finished.
        QTest::newRow("cut off in a comment")
            << good.left(good.indexOf("/band -->\n<!-- band footer")) << QStringLiteral("ناقص");
        QTest::newRow("a workbook") << QByteArray("PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00!\x00\xff\xfe",
                                                  18)
                                    << QStringLiteral("قالب گزارش نیست");
        // Readable HTML with a field in it, but without band comments, so there is no row band to
        // repeat for each file.
        QTest::newRow("plain HTML") << QByteArray("<html><body><p>{{id_malekin}}</p></body></html>")
                                    << QStringLiteral("ردیف");
        // The bands are complete here, but the row band names no field, so each printed row would
        // be the same fixed text.
        QTest::newRow("row band without a column")
            << QByteArray("<!-- band title --><p>[[Memo7|d]]</p><!-- /band --><!-- band row --><p>x</p>"
                          "<!-- /band -->")
            << QStringLiteral("ستون");
    }
    // In a full run a good layout has already been loaded by
    // thirdListIsTheOfficesWhileItsFileExists(). Getting an error here shows that a file in the
    // folder is read again and that the layout kept from before does not hide the damage.
    void damagedOfficeLayoutStopsThePrint()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        add(QStringLiteral("malekin"), {{QStringLiteral("name_malek"), QStringLiteral("x")}});
        QFile office(m_forms.filePath(QStringLiteral("malekin3.html")));
        QVERIFY(office.open(QIODevice::WriteOnly));
        office.write(content);
        office.close();
        TF_jostojoo* w = TF_jostojoo::open();
        child<QPushButton>(w, QStringLiteral("BitBtn21"))->click();
        // Removed before the checks, because a failing check returns at once and would leave the
        // damaged file for the next data row and the later tests.
        QVERIFY(office.remove());
        QVERIFY(m_reports.shown.isEmpty());
        QCOMPARE(m_messages.shown().size(), 1);
        QCOMPARE(m_messages.shown().first().icon, MessageIcon::Error);
        const QString text = m_messages.texts().first();
        QVERIFY2(text.contains(office.fileName()) && text.contains(reason), qPrintable(text));
        // The designer action stops the same way.
        QVERIFY(office.open(QIODevice::WriteOnly));
        office.write(content);
        office.close();
        child<QAction>(w, QStringLiteral("print_form_design_malekin"))->trigger();
        QVERIFY(office.remove());
        // Each attempt reports the damage anew, so the second message is expected, unlike the
        // notice about the old layout file, which comes once.
        QCOMPARE(m_messages.shown().size(), 2);
    }

    // One test body serves both prints and exports. The key column decides which: with a key the
    // rows of the report are compared, and without one the written workbook is read.
    void advancedResultsPrintAndExport_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("owners");
        QTest::addColumn<QString>("key"); // the report's key column; empty for an export
        QTest::newRow("owners") << "BitBtn2" << QStringLiteral("چاپ اطلاعات جستجوی پیشرفته مالکین") << true
                                << "id_malekin";
        QTest::newRow("owners, third list") << "BitBtn21" << Texts::print3 << true << "id_malekin";
        QTest::newRow("applicants") << "BitBtn4" << QStringLiteral("چاپ موارد جستجو پیشرفته متقاضیان")
                                    << false << "id_motaghaziyan";
        QTest::newRow("owners' export")
            << "excel_export_malekin" << QStringLiteral("خروجی اکسل جستجوی پیشرفته مالکین") << true << "";
        QTest::newRow("applicants' export")
            << "excel_export_motaghaziyan" << QStringLiteral("خروجی اکسل جستجو پیشرفته متقاضیان") << false
            << "";
    }

    void advancedResultsPrintAndExport()
    {
        QFETCH(QString, button);
        QFETCH(QString, log);
        QFETCH(bool, owners);
        QFETCH(QString, key);
        QTemporaryDir out;
        QList<qint64> files, requests;
        for (int i = 0; i < 3; ++i) {
            // A sale apartment and a purchase request: what a fresh criteria window searches for.
            files << add(QStringLiteral("malekin"),
                         {{QStringLiteral("name_malek"), QStringLiteral("o%1").arg(i)},
                          {QStringLiteral("moamele_type"), CriteriaWords::sale},
                          {QStringLiteral("melk_type"), QStringLiteral("آپارتمان")}});
            requests << add(QStringLiteral("motaghaziyan"),
                            {{QStringLiteral("name_motaghazi"), QStringLiteral("r%1").arg(i)},
                             {QStringLiteral("moamele_type"), CriteriaWords::purchase},
                             {QStringLiteral("melk_type"), QStringLiteral("آپارتمان")}});
        }
        TF_jostojoo_pish_malekin* criteria = TF_jostojoo_pish_malekin::open();
        criteria->BitBtn8Click();
        // The search opens the results window itself and hands nothing back here, so the window is
        // looked up in the registry. A search that opened none stops the test at this point.
        auto* results = WindowRegistry::current<TF_jostojoo_pish_natije>();
        QVERIFY(results);
        ResultGrid* grid = results->grid(owners ? SearchList::Files : SearchList::Requests);
        const QList<qint64>& ids = owners ? files : requests;
        // Ticked in the order 2, 0, and the middle row left out, so the checks can tell the list's
        // order from the order of ticking and the ticked rows from the whole list.
        tick(grid, ids.at(2));
        tick(grid, ids.at(0));

        SaveAnswer dialog;
        // Given without a suffix, while the workbook is read back as list.xlsx: the export adds
        // the ending when the chosen name lacks it.
        dialog.answer = out.filePath(QStringLiteral("list"));
        test::ShellRecorder shell;
        if (key.isEmpty())
            m_messages.answer(QMessageBox::No); // the export's offer to open the workbook
        child<QPushButton>(results, button)->click();
        QCOMPARE(lastLog(), log);
        if (!key.isEmpty()) {
            QCOMPARE(m_reports.shown.size(), 1);
            // The ticked rows, in the list's order.
            QList<qint64> expected;
            for (qint64 id : grid->model()->ids())
                if (id == ids.at(0) || id == ids.at(2))
                    expected << id;
            QCOMPARE(keysOf(m_reports.shown.last(), key), expected);
        } else {
            // The title row and the two ticked rows.
            QCOMPARE(sheetRows(out.filePath(QStringLiteral("list.xlsx"))).size(), 3);
        }
    }

    void exportWritesTheGridAsShown()
    {
        QTemporaryDir out;
        QList<qint64> persons;
        for (int i = 0; i < 4; ++i)
            persons << add(QStringLiteral("ashkhas"),
                           {{QStringLiteral("name_ashkhas"), QStringLiteral("n%1 <&>").arg(i)},
                            {QStringLiteral("tell_ashkhas"), QStringLiteral("0912%1").arg(i)}});
        const qint64 file =
            add(QStringLiteral("malekin"), {{QStringLiteral("name_malek"), QStringLiteral("x")}});
        TF_jostojoo* w = TF_jostojoo::open();
        ResultGrid* grid = w->grid(SearchList::Persons);
        tick(grid, persons.at(3));
        tick(grid, persons.at(1));
        // A tick in the files grid must not affect the export of persons, which still has to hold
        // persons 1 and 3 only.
        tick(w->grid(SearchList::Files), file);
        // The phone moved first, the address hidden.
        QHeaderView* header = grid->horizontalHeader();
        const int tell = grid->model()->columnOf(QStringLiteral("tell_ashkhas"));
        // moveSection() takes visual positions, so the logical column is translated first. The
        // phone then has to be the first column of the sheet.
        header->moveSection(header->visualIndex(tell), 0);
        grid->setColumnHidden(grid->model()->columnOf(QStringLiteral("address_ashkhas")), true);

        SaveAnswer dialog;
        dialog.answer = out.filePath(QStringLiteral("people"));
        test::ShellRecorder shell;
        // Set before the click, because the question is asked while click() is still running.
        m_messages.answer(QMessageBox::Yes);
        child<QPushButton>(w, QStringLiteral("excel_export_ashkhas"))->click();
        const QString path = out.filePath(QStringLiteral("people.xlsx"));
        QCOMPARE(lastLog(), Texts::personsExcel);
        QCOMPARE(dialog.filters, QStringList{QStringLiteral("Xlsx file (*.xlsx)")});
        // U+2066 and U+2069 isolate the path as left-to-right text. Without them its parts could
        // be shown out of order inside the right-to-left sentence.
        QCOMPARE(m_messages.texts(), QStringList{Texts::saved + QStringLiteral("\r") + Texts::openQuestion +
                                                 QStringLiteral("    \"") + QChar(0x2066) + path +
                                                 QChar(0x2069) + QStringLiteral("\"")});
        QCOMPARE(m_messages.shown().first().icon, MessageIcon::Question);
        QCOMPARE(shell.opened, QStringList{path});

        // Collects the expected titles as they stand on screen, from left to right by visual
        // position and without the hidden columns.
        QStringList titles;
        for (int visual = 0; visual < header->count(); ++visual)
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                titles << grid->model()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
        const QList<QStringList> rows = sheetRows(path);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0), titles);
        QVERIFY(!titles.contains(
            grid->model()
                ->headerData(grid->model()->columnOf(QStringLiteral("address_ashkhas")), Qt::Horizontal)
                .toString()));
        // Persons 1 and 3 come in list order although 3 was ticked first. The leading zero
        // survives because the phone is written as text.
        QCOMPARE(rows.at(1).at(0), QStringLiteral("09121"));
        QVERIFY(rows.at(1).contains(QStringLiteral("n1 &lt;&amp;&gt;")));
        QCOMPARE(rows.at(2).at(0), QStringLiteral("09123"));

        // No: nothing opens.
        m_messages.clear();
        m_messages.answer(QMessageBox::No);
        child<QPushButton>(w, QStringLiteral("excel_export_ashkhas"))->click();
        // Still the one opening from the first export, since the recorder was not reset in
        // between.
        QCOMPARE(shell.opened.size(), 1);
    }

    void exportWritesAmountsAsNumbersAndCancelWritesNothing()
    {
        QTemporaryDir out;
        add(QStringLiteral("malekin"),
            {{QStringLiteral("name_malek"), QStringLiteral("a")}, {QStringLiteral("fee_kol"), 12500000}});
        add(QStringLiteral("malekin"), {{QStringLiteral("name_malek"), QStringLiteral("b")}});
        TF_jostojoo* w = TF_jostojoo::open();
        SaveAnswer dialog;
        test::ShellRecorder shell;

        // Cancelled: the log line is written, no file, no question.
        child<QPushButton>(w, QStringLiteral("excel_export_malekin"))->click();
        QCOMPARE(lastLog(), Texts::ownersExcel);
        QVERIFY(m_messages.texts().isEmpty());
        QVERIFY(QDir(out.path()).isEmpty());

        // Cancelled from the progress bar: no file, no question.
        dialog.answer = out.filePath(QStringLiteral("files.xlsx"));
        bool cancelled = false;
        // A zero timer fires as soon as events are handled, which happens inside click() while the
        // export keeps its progress bar up. The lambda holds references to this function's locals,
        // so it has to run before the test returns.
        QTimer::singleShot(0, this, [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* bar = qobject_cast<QProgressDialog*>(widget)) {
                    bar->cancel();
                    cancelled = true;
                }
        });
        child<QPushButton>(w, QStringLiteral("excel_export_malekin"))->click();
        // Proves that a progress bar was found. Without this the checks below could not tell a
        // cancelled export from one that failed to start.
        QVERIFY(cancelled);
        QVERIFY(m_messages.texts().isEmpty());
        // Hidden files are listed too, so a half-written temporary file with a leading dot would
        // also be caught.
        QVERIFY(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        m_messages.clear();
        m_messages.answer(QMessageBox::No);
        child<QPushButton>(w, QStringLiteral("excel_export_malekin"))->click();
        const QList<QStringList> rows = sheetRows(dialog.answer);
        ResultGrid* grid = w->grid(SearchList::Files);
        const int fee = grid->model()->columnOf(QStringLiteral("fee_kol"));
        // Counts the shown columns before the price, as letterOf() does, but keeps the number
        // because the lists from sheetRows() are indexed by it.
        int at = 0;
        for (int visual = 0; visual < grid->horizontalHeader()->visualIndex(fee); ++visual)
            at += grid->isColumnHidden(grid->horizontalHeader()->logicalIndex(visual)) ? 0 : 1;
        QCOMPARE(rows.size(), 3);
        // Plain digits without the thousands separators that the printed reports use, so a
        // spreadsheet can calculate with the cell.
        QCOMPARE(rows.at(1).value(at), QStringLiteral("12500000"));
        // A file without a price leaves the cell blank and does not write 0. value() also gives an
        // empty string when the row ends before this column.
        QCOMPARE(rows.at(2).value(at), QString());
        QVERIFY(shell.opened.isEmpty());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("files.xlsx")});
    }

    // The workbook holds the list as it stands: rows gone since it was shown are left out without a
    // gap, titles carry no sort mark, integers are numbers, text of digits stays text, a long note is
    // cut and counted after the export.
    void exportWritesTheListAsItStands()
    {
        QTemporaryDir out;
        QList<qint64> files;
        // File 0 gets the largest 64-bit integer as its price and file 1 a note of 40,000
        // characters. The other prices are small numbers, such as 3000 for file 2.
        for (int i = 0; i < 5; ++i)
            files << add(
                QStringLiteral("malekin"),
                {{QStringLiteral("name_malek"), QStringLiteral("o%1").arg(i)},
                 {QStringLiteral("s_zamin"), QStringLiteral("120")},
                 {QStringLiteral("fee_kol"), i == 0 ? 9223372036854775807LL : 1000LL * (i + 1)},
                 {QStringLiteral("info_melk"), i == 1 ? QString(40000, QLatin1Char('x')) : QString()}});
        TF_jostojoo* w = TF_jostojoo::open();
        ResultGrid* grid = w->grid(SearchList::Files);
        const int fee = grid->model()->columnOf(QStringLiteral("fee_kol"));
        grid->titleClicked(fee);
        // The grid model's own title is compared with the one from its base class. They have to
        // differ, which proves that a sort mark is there for the export to leave out.
        QVERIFY(grid->model()->headerData(fee, Qt::Horizontal).toString() !=
                grid->model()->PagedQueryModel::headerData(fee, Qt::Horizontal).toString());
        // Another workstation deletes a listed file.
        db().exec(QStringLiteral("DELETE FROM malekin WHERE id_malekin = %1").arg(files.at(3)));

        SaveAnswer dialog;
        dialog.answer = out.filePath(QStringLiteral("files.xlsx"));
        test::ShellRecorder shell;
        m_messages.answer(QMessageBox::No);
        child<QPushButton>(w, QStringLiteral("excel_export_malekin"))->click();
        // The first message counts the shortened notes, one here, and the last is the usual
        // question about opening the saved file.
        QCOMPARE(m_messages.texts().size(), 2);
        QVERIFY2(m_messages.texts().first().contains(QStringLiteral(" 1 ")),
                 qPrintable(m_messages.texts().first()));
        QVERIFY(m_messages.texts().last().startsWith(Texts::saved));

        // The title row and four files. The deleted file shortens the sheet and leaves no empty
        // row number in the middle.
        QCOMPARE(sheetRowNumbers(dialog.answer), (QList<int>{1, 2, 3, 4, 5}));
        const QList<QStringList> rows = sheetRows(dialog.answer);
        QStringList titles;
        for (int visual = 0; visual < grid->horizontalHeader()->count(); ++visual) {
            const int logical = grid->horizontalHeader()->logicalIndex(visual);
            if (!grid->isColumnHidden(logical))
                titles << grid->columns().at(logical).title;
        }
        QCOMPARE(rows.first(), titles);
        const auto cells = sheetKinds(dialog.answer);
        const QString id = letterOf(grid, QStringLiteral("id_malekin"));
        const QString area = letterOf(grid, QStringLiteral("s_zamin"));
        const QString price = letterOf(grid, QStringLiteral("fee_kol"));
        const QString info = letterOf(grid, QStringLiteral("info_melk"));
        QList<qint64> written;
        for (int r = 2; r <= 5; ++r) {
            QCOMPARE(cells.value(id + QString::number(r)).first, QStringLiteral("n"));
            written << cells.value(id + QString::number(r)).second.toLongLong();
            // The area was stored as the text "120", so it must come out as text even though it
            // looks like a number.
            QCOMPARE(cells.value(area + QString::number(r)), (QPair<QString, QString>{"s", "120"}));
        }
        // The grid's list still contains the deleted file. Taking out that one key gives the
        // expected rows in the grid's sort order.
        QList<qint64> listed = grid->model()->ids();
        listed.removeOne(files.at(3));
        QCOMPARE(written, listed);
        // Sheet row 1 holds the titles, so position 0 in the list is sheet row 2. Looking the file
        // up keeps the check independent of the sort direction.
        const int largest = int(written.indexOf(files.at(0))) + 2;
        // Spreadsheet numbers are doubles, which would round this value to 9223372036854775808.
        // Written as text it keeps all its digits.
        QCOMPARE(cells.value(price + QString::number(largest)),
                 (QPair<QString, QString>{"s", "9223372036854775807"}));
        const int note = int(written.indexOf(files.at(1))) + 2;
        // 32,767 characters is the most an Excel cell can hold, so the last 7,233 of the 40,000
        // are cut off.
        QCOMPARE(cells.value(info + QString::number(note)).second, QString(32767, QLatin1Char('x')));
    }

    void exportFailureShowsTheErrorAndLeavesNoFile()
    {
        QTemporaryDir out;
        add(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("a")}});
        TF_jostojoo* w = TF_jostojoo::open();
        SaveAnswer dialog;
        // The folder "gone" does not exist, so the workbook cannot be created there.
        dialog.answer = out.filePath(QStringLiteral("gone/x.xlsx"));
        child<QPushButton>(w, QStringLiteral("excel_export_ashkhas"))->click();
        QCOMPARE(m_messages.shown().size(), 1);
        QCOMPARE(m_messages.shown().first().icon, MessageIcon::Error);
        // Neither a partial workbook nor the missing folder may be left behind.
        QVERIFY(QDir(out.path()).isEmpty());
    }

private:
    // Held by pointer so that the database is created in initTestCase() and not when the test
    // object is constructed.
    std::unique_ptr<test::TestDatabase> m_db;
    QTemporaryDir m_config;
    // Like m_config, a folder that is deleted together with the test object, so nothing the tests
    // write outlives the run.
    QTemporaryDir m_forms;
    test::MessageRecorder m_messages;
    test::ReportRecorder m_reports;
};

QTEST_MAIN(TestResultPrints)
#include "tst_result_prints.moc"
