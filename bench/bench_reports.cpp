// The report preview's work on a long report: laying it out for a paper, turning to a page, and find
// over the whole report beside the PDF export of the same report. No database is read.
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "paper/Report.h"

using namespace vrn;
using namespace vrn::bench;

namespace {

// Owners' list 3 of files with long descriptions, on A5 portrait.
Report longDescriptions(int files, int characters)
{
    // The place marker takes a number per repetition, so the pieces of text differ from each
    // other.
    const QString words = QStringLiteral("واحد نوساز با نورگیر عالی و آشپزخانه اپن کد %1 ");
    QList<ReportRow> rows;
    for (int f = 0; f < files; ++f) {
        QString info;
        // Repeats whole pieces until the length is reached, so a description can run slightly past
        // the asked size. The number is f * 10000 + w: piece 3 of file 2 gets 20003, and files
        // keep separate ranges while a description has fewer than 10000 pieces.
        for (int w = 0; info.size() < characters; ++w)
            info += words.arg(f * 10000 + w);
        rows << ReportRow{{"id_malekin", 1000 + f},
                          {"name_malek", QStringLiteral("مالک نمونه")},
                          {"tell_ashkhas", QStringLiteral("09127624039")},
                          {"fee_kol", 134228000},
                          {"address_melk", QStringLiteral("خیابان نمونه کوچه دوم پلاک ۱۲")},
                          {"info_melk", info}};
    }
    Report report(ReportForm::builtIn(QStringLiteral("malekin3")));
    report.setRows(rows);
    report.setPaper(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                QPageLayout::Millimeter));
    return report;
}

void run(TDatabase&, const Options& o)
{
    const int files = o.number(QStringLiteral("report-files"), 10);
    const int characters = o.number(QStringLiteral("report-characters"), 7000);
    const Report list = longDescriptions(files, characters);
    int pages = 0;
    // Each timed run builds its own Report, so no layout can be left over from an earlier run. The
    // figure therefore includes making the rows as well as counting the pages.
    const double layout = measure([&] {
        Report fresh = longDescriptions(files, characters);
        pages = fresh.pageCount();
    });
    qInfo("%d files of %d characters on A5 portrait: %d pages", files, characters, pages);
    // Asks for the page count once outside the timers, so that laying out this report does not
    // fall into the export or find figures.
    list.pageCount();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    const double exportPdf = measure([&] { list.writePdf(pdf); });
    // Adds up the hits page by page, so a text that occurs nowhere still costs a visit to every
    // page.
    const auto findAll = [&](const QString& text) {
        int places = 0;
        for (int page = 0; page < list.pageCount(); ++page)
            places += int(list.find(page, text).size());
        return places;
    };
    const double missing = measure([&] { findAll(QStringLiteral("متنی که نیست")); });
    int places = 0;
    // "کد 5" is found wherever a number starts with 5: in the first file at 5 and 50 to 59, and in
    // file 5, if there is one, at every piece, since its numbers start at 50000.
    const double present = measure([&] { places = findAll(QStringLiteral("کد 5")); });
    QImage image(list.contentSize().toSize(), QImage::Format_RGB32);
    int turn = 0;
    const double pageTurn = measure([&] {
        // A page not drawn lately, as paging through the preview meets it.
        turn = (turn + 37) % std::max(1, pages);
        image.fill(Qt::white);
        QPainter painter(&image);
        list.paintPage(&painter, turn);
    });

    qInfo("a frequent text found at %d places", places);
    report("report: layout for the paper (pages counted)", layout);
    report("report: one page drawn (a page turn)", pageTurn);
    qInfo("%-52s program %9.2f ms", "report: PDF export of the whole report", exportPdf);
    // The last figure is find time over export time, so below 1 means find was quicker; it is
    // printed as 0 when the export time is not positive.
    qInfo("%-52s program %9.2f ms   PDF export %9.2f ms   x%.2f", "report: find of a missing text, all pages",
          missing, exportPdf, exportPdf > 0 ? missing / exportPdf : 0.0);
    qInfo("%-52s program %9.2f ms   PDF export %9.2f ms   x%.2f",
          "report: find of a frequent text, all pages", present, exportPdf,
          exportPdf > 0 ? present / exportPdf : 0.0);
}

// There is nothing to generate, since the rows are made in memory.
const Register area({.name = QStringLiteral("reports"), .generate = {}, .run = run, .order = 900});

} // namespace
