// The report templates filled, laid out and written to PDF, HTML and XLSX.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/Report.h"
#include "common/StatementReport.h"
#include "common/XlsxSheet.h"
#include "support/PdfText.h"

using namespace vrn;
using test::hasWords;
using test::run;

namespace {

namespace Texts {
const QString ownersTitle = QStringLiteral("لیست مالکین");
const QString requestsTitle = QStringLiteral("لیست متقاضیان");
const QString statementTitle = QStringLiteral("صورت حساب");
const QString date = QStringLiteral("تاریخ");
const QString dateThird = QStringLiteral("تاریخ گزارش:");
const QString office = QStringLiteral("نام دفتر");
const QString footer = QStringLiteral("صفجه");
const QString software = QStringLiteral("نرم افزار املاک ورنیک");
const QString parking = QStringLiteral("پارکینگ");
const QString shoofaj = QStringLiteral("شوفاژ");
const QString shoomine = QStringLiteral("شومینه");
// The two spaces at the end belong to the text: the date follows them directly, and the comparison
// below is exact.
const QString reportDate = QStringLiteral("تاریخ گزارش  ");
const QString creditor = QStringLiteral("بستانکار");
const QString debtor = QStringLiteral("بدهکار");
} // namespace Texts

// The first sheet's XML of a workbook.
QString sheetXml(const QString& path)
{
    // With -p, unzip writes the entry to its output instead of to a file, so nothing is left
    // beside the workbook.
    return run(QStringLiteral("unzip"),
               {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
}

// A row built to try the formatting: a price that needs grouping, a zero price, and an address of
// 400 characters, far longer than its box. The id tells the rows apart in the output.
ReportRow file(int id)
{
    return {{"id_malekin", id},       {"name_malek", QStringLiteral("owner %1").arg(id)},
            {"fee_kol", 12500000},    {"fee_metri", 0},
            {"tell_ashkhas", "0912"}, {"address_melk", QString(400, QLatin1Char('x'))}};
}

// Answers the save dialog with one path.
class SavePath : public DialogHandler
{
public:
    // The handler is set for the whole program while this object lives, so it must be made before
    // the dialog opens and outlive it. The destructor takes it away again for the tests that
    // follow.
    explicit SavePath(const QString& path) : m_path(path) { Dialogs::setHandler(this); }
    ~SavePath() override { Dialogs::setHandler(nullptr); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    // The same path comes back for every export and has no suffix, so the exports have to add
    // their own to avoid overwriting each other.
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return m_path; }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return {}; }

private:
    QString m_path;
};

} // namespace

// Finished files are read with outside tools, so pdfinfo and unzip must be installed for these
// tests to pass.
class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void objectsShowTheirDesignTextsUntilSet_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("design");
        // The same object name can carry another text in another form: Memo7 differs between
        // malekin and malekin3. Objects are therefore looked up within one template.
        QTest::newRow("persons") << "ashkhas"
                                 << "Memo7" << Texts::date;
        QTest::newRow("owners") << "malekin"
                                << "Memo7" << Texts::date;
        QTest::newRow("sheet") << "malekin2"
                               << "Memo28" << Texts::ownersTitle;
        QTest::newRow("third date") << "malekin3"
                                    << "Memo7" << Texts::dateThird;
        QTest::newRow("third office") << "malekin3"
                                      << "Memo43" << Texts::office;
        QTest::newRow("requests") << "motaghaziyan"
                                  << "Memo7" << Texts::date;
        QTest::newRow("statement") << "soorat"
                                   << "name_soorat" << Texts::date;
    }
    void objectsShowTheirDesignTextsUntilSet()
    {
        QFETCH(QString, form);
        QFETCH(QString, object);
        QFETCH(QString, design);
        Report report(ReportForm::builtIn(form));
        report.setRows({file(1)});
        // Before setObject, the object gives the text drawn in the template, and that text is also
        // what gets printed.
        QCOMPARE(report.object(object), design);
        QVERIFY(report.text().contains(design));
        const QString date =
            ReportTexts::reportDate({QStringLiteral("1402"), QStringLiteral("02"), QStringLiteral("05")});
        // Leading zeros are dropped from month and day: 02 and 05 print as 2 and 5.
        QCOMPARE(date, Texts::reportDate + QStringLiteral("1402/2/5"));
        report.setObject(object, date);
        QCOMPARE(report.object(object), date);
        QVERIFY(report.text().contains(date));
        // A name the template lacks is skipped.
        report.setObject(QStringLiteral("Memo999"), QStringLiteral("x"));
        // Setting an unknown name must not make it exist, so reading it back gives an empty text.
        QCOMPARE(report.object(QStringLiteral("Memo999")), QString());
    }

    void valuesAreFormattedEscapedAndCut()
    {
        Report report(ReportForm::builtIn(QStringLiteral("malekin")));
        ReportRow row = file(7);
        row.insert(QStringLiteral("name_malek"), QStringLiteral("<b>a & b</b>"));
        report.setRows({row});
        const QString text = report.text();
        QVERIFY(text.contains(QStringLiteral("12,500,000")));
        // The plain text shows the name as it was entered, while the HTML must escape it, or the
        // tags would be taken as markup.
        QVERIFY(text.contains(QStringLiteral("<b>a & b</b>")));
        QVERIFY(report.html().contains(QStringLiteral("&lt;b&gt;a &amp; b&lt;/b&gt;")));
        // "%2.0n" prints 0; the long address is cut at its box.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("(^|\\s)0(\\s|$)"))));
        // Some of the address is present but not all 400 characters, which shows that it was cut
        // and not left out.
        QVERIFY(text.contains(QStringLiteral("xxxxxxxxxx")));
        QVERIFY(!text.contains(QString(400, QLatin1Char('x'))));
        // Values are never read as placeholders.
        row.insert(QStringLiteral("name_malek"), QStringLiteral("[[Memo7]] {{fee_kol}}"));
        report.setRows({row});
        // If filled text were scanned again, the name would turn into the text of Memo7 and a
        // price. Both marks must come out as typed.
        QVERIFY(report.text().contains(QStringLiteral("[[Memo7]] {{fee_kol}}")));
    }

    void statementAmountsAndSummary()
    {
        StatementPrint data;
        data.accountName = QStringLiteral("account <1>");
        data.dateText = Texts::reportDate + QStringLiteral("1402/2/5");
        // Each line has an amount on one side and 0 on the other, so both columns are tried with a
        // zero.
        data.lines = {{QStringLiteral("1402/02/05"), QStringLiteral("first"), 2500, 0},
                      {QStringLiteral("1402/02/06"), QStringLiteral("second"), 0, 1000}};
        // The totals are handed over as finished text: 2,500 less 1,000 leaves 1,500, with the
        // word for debtor beside it.
        data.bed = QStringLiteral("2,500");
        data.bes = QStringLiteral("1,000");
        data.mande_hesab = QStringLiteral("1,500");
        data.besbed = Texts::debtor;
        const Report report = statementReport(data);
        // A 0 shows empty ("###,###").
        const QString html = report.html();
        // The brackets match a whole element's content, so the check for ">0<" is not misled by
        // the zeros inside 2,500.
        QVERIFY(html.contains(QStringLiteral(">2,500<")));
        QVERIFY(html.contains(QStringLiteral(">1,000<")));
        QVERIFY(!html.contains(QStringLiteral(">0<")));
        for (const QString& t : {QStringLiteral("account <1>"), QStringLiteral("1,500"), Texts::debtor,
                                 Texts::statementTitle, data.dateText})
            QVERIFY2(report.text().contains(t), qPrintable(t));
    }

    void amenitiesLine_data()
    {
        QTest::addColumn<ReportRow>("row");
        QTest::addColumn<QString>("line");
        // With nothing to list, the line is empty, without even a separator.
        QTest::newRow("none") << ReportRow{} << QString();
        // A counted item shows its number after the name, while a yes/no item stored as -1 shows
        // only the name. Each item ends with " - ", the last one too.
        QTest::newRow("parking and heating")
            << ReportRow{{"parking", "2"}, {"shoofaj", -1}}
            << Texts::parking + QStringLiteral(" 2 - ") + Texts::shoofaj + QStringLiteral(" - ");
        // The words True and False work as yes and no, and a 0 also leaves its item out.
        QTest::newRow("True and False words")
            << ReportRow{{"shoomine", "True"}, {"estakhr", "False"}, {"shoofaj", 0}}
            << Texts::shoomine + QStringLiteral(" - ");
        // 255 is a yes like -1. Parking is printed first although the row names it second, so the
        // order is not that of the row as written.
        QTest::newRow("yes as 255 after the counted ones")
            << ReportRow{{"shoofaj", 255}, {"parking", "1"}}
            << Texts::parking + QStringLiteral(" 1 - ") + Texts::shoofaj + QStringLiteral(" - ");
    }
    void amenitiesLine()
    {
        QFETCH(ReportRow, row);
        QFETCH(QString, line);
        QCOMPARE(ReportTexts::amenitiesLine(row), line);
    }

    void pdfPagesAndSizes_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("title");
        // Sizes are patterns because pdfinfo prints points with decimals: A4 is about 595.3 by
        // 841.9, so both 841 and 842 pass.
        QTest::newRow("owners on A4")
            << "malekin" << 7 << "595(\\.\\d+)? x 84[12](\\.\\d+)?" << 3 << Texts::ownersTitle;
        // Each row fills a page of its own, as wide as A4 and about half as high. The empty title
        // turns the title check off.
        QTest::newRow("one sheet per file")
            << "malekin2" << 3 << "595(\\.\\d+)? x 4(19|20)(\\.\\d+)?" << 3 << QString();
        // With no rows there is still one page, carrying the title.
        QTest::newRow("empty list") << "motaghaziyan" << 0 << "595(\\.\\d+)? x 84[12](\\.\\d+)?" << 1
                                    << Texts::requestsTitle;
    }
    void pdfPagesAndSizes()
    {
        QFETCH(QString, form);
        QFETCH(int, rows);
        QFETCH(QString, size);
        QFETCH(int, pages);
        QFETCH(QString, title);
        QTemporaryDir dir;
        Report report(ReportForm::builtIn(form));
        QList<ReportRow> list;
        // Ids start at 1001 so that finding one in the text cannot be a chance match with a page
        // number.
        for (int i = 1; i <= rows; ++i)
            list << file(1000 + i);
        report.setRows(list);
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        report.writePdf(pdf);
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+(%1) pts").arg(size))),
                 qPrintable(info));
        // The line end after the number keeps an expected 3 from also matching 30.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))),
                 qPrintable(info));
        // The report's own count must agree with the pages in the file.
        QCOMPARE(report.pageCount(), pages);
        const QString text = test::pdfText(pdf);
        if (!title.isEmpty()) {
            QVERIFY2(hasWords(text, title), qPrintable(text));
            QVERIFY(hasWords(text, Texts::software));
        }
        for (int i = 1; i <= rows; ++i)
            QVERIFY2(hasWords(text, QString::number(1000 + i)), qPrintable(text));
        // The price comes only from rows, so an empty list is not searched for it.
        if (rows)
            QVERIFY(hasWords(text, QStringLiteral("12,500,000")));
    }

    void reportAsXlsx()
    {
        QTemporaryDir dir;
        Report report(ReportForm::builtIn(QStringLiteral("malekin")));
        // The text is set before the rows here, and the search at the end shows that setRows does
        // not undo it.
        report.setObject(QStringLiteral("Memo7"), QStringLiteral("today"));
        report.setRows({file(1), file(2)});
        const QString path = dir.filePath(QStringLiteral("r.xlsx"));
        report.writeXlsx(path);
        const QString xml = sheetXml(path);
        QVERIFY(xml.contains(QStringLiteral("rightToLeft=\"1\"")));
        // One match for each row shows that the price is stored as a bare number. As text it would
        // appear grouped, or as an index into the string table.
        QCOMPARE(xml.count(QStringLiteral("<v>12500000</v>")), 2);
        // Hidden files are listed too, so a temporary file left by the writer would fail the test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("r.xlsx")});
        const QString strings = run(QStringLiteral("unzip"),
                                    {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")});
        // A workbook may keep its texts in the shared table or inside the sheet, and either place
        // will do.
        QVERIFY(strings.contains(QStringLiteral("today")) || xml.contains(QStringLiteral("today")));
    }

    void previewDialogExportsTheReport()
    {
        QTemporaryDir dir;
        // Made before the preview and kept to the end of the test, so it answers all three save
        // dialogs.
        SavePath answer(dir.filePath(QStringLiteral("saved")));
        Report report(ReportForm::builtIn(QStringLiteral("malekin")));
        report.setRows({file(1), file(2)});
        QStringList exports;
        // Once the dialog runs its own loop.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // show() does not return while the dialog is open, so the test has to act from a timer
            // inside the dialog's loop. Until the preview is the active modal window, each timeout
            // does nothing.
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the exports, so a timeout during one of them cannot start a second
            // round.
            poll.stop();
            // The actions are found by object name. A missing one is passed over here and shows up
            // in the count of 3 below.
            for (const char* name : {"export_pdf", "export_html", "export_xlsx"})
                if (auto* action = dialog->findChild<QAction*>(QLatin1String(name))) {
                    action->trigger();
                    exports << QLatin1String(name);
                }
            // Closing the dialog ends its loop. Without this, show() would never return to the
            // checks.
            dialog->reject();
        });
        poll.start();
        ReportPreview::show(report, nullptr);
        QCOMPARE(exports.size(), 3);
        QVERIFY(run(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("saved.pdf"))})
                    .contains(QStringLiteral("Pages:")));
        // A missing file has size 0 as well, so this covers both no file and an empty one.
        QVERIFY(QFile(dir.filePath(QStringLiteral("saved.html"))).size() > 0);
        QVERIFY(sheetXml(dir.filePath(QStringLiteral("saved.xlsx"))).contains(QStringLiteral("12500000")));
    }

    void pdfCancelLeavesTheDestinationAsItWas()
    {
        QTemporaryDir dir;
        Report report(ReportForm::builtIn(QStringLiteral("malekin")));
        QList<ReportRow> list;
        // Sixty rows make sure of more than one page. The check below guards this, since a cancel
        // after the first page means nothing in a report of one page.
        for (int i = 1; i <= 60; ++i)
            list << file(i);
        report.setRows(list);
        QVERIFY(report.pageCount() > 1);
        // Lets the writing go on while no page is done, and stops it once done reaches 1.
        const auto cancelOnSecondPage = [](int done, int) { return done < 1; };

        const QString missing = dir.filePath(QStringLiteral("new.pdf"));
        report.writePdf(missing, cancelOnSecondPage);
        // Neither a part of the PDF nor a hidden temporary file may stay behind.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        const QString existing = dir.filePath(QStringLiteral("old.pdf"));
        QFile old(existing);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        // Closing flushes the three bytes to disk, so the file has its content before the export
        // meets it.
        old.close();
        report.writePdf(existing, cancelOnSecondPage);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("old.pdf")});
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The old bytes must be intact, not just the name, so a cancelled export may not have
        // emptied the file on opening it.
        QCOMPARE(old.readAll(), QByteArray("old"));
        old.close();

        // Finished: the new document replaces it.
        report.writePdf(existing);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("old.pdf")});
        // pdfinfo reports pages only for a readable PDF, so the three old bytes are really gone.
        QVERIFY(run(QStringLiteral("pdfinfo"), {existing}).contains(QStringLiteral("Pages:")));
    }

    void xlsxWriteFailureLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/r.xlsx"));
        // The folder "missing" does not exist. Opening, adding a row and finishing are all inside
        // the lambda, so the error may come from any of them, and the sheet is destroyed before
        // the file is looked for.
        QVERIFY_THROWS_EXCEPTION(Error, [&] {
            XlsxSheet sheet(path, {{QStringLiteral("a"), false}});
            sheet.addRow({QStringLiteral("x")});
            sheet.finish();
        }());
        QVERIFY(!QFileInfo::exists(path));
    }
};

// The preview and its actions are widgets, so this test needs a full QApplication.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
