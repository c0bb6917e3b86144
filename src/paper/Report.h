// The printed reports: our own HTML templates with bands and placeholders (see README), filled with
// rows and named objects, laid out page by page and drawn on a printer, a PDF, HTML or an XLSX sheet.
#pragma once

#include <functional>
#include <memory>

#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QPageRanges>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include "common/ShamsiDate.h"

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace vrn {

// A band laid out at the width of the paper (Report.cpp).
struct BandDocument;

// One row of a report: column name -> stored value.
using ReportRow = QHash<QString, QVariant>;

// A parsed template.
struct ReportForm
{
    QString name;
    QSizeF pageMm{210, 297};
    qreal marginMm = 10;
    int rowsPerPage = 0; // 0: as many as fit
    QString css;
    QHash<QString, QString> bands; // title, header, row, summary, footer
    // The row band's fields in the order they first appear, and whether each is an amount.
    QList<QPair<QString, bool>> fields;

    static ReportForm parse(const QString& name, const QString& html);
    // The template compiled into the program (":/report_forms/<name>.html"). Throws Error when missing.
    static ReportForm builtIn(const QString& name);
    // A template file. Throws Error with a message naming the file and what is wrong: unreadable,
    // empty, not text, cut off (a band or comment left open), or without a row band or its columns.
    static ReportForm fromFile(const QString& name, const QString& path);
    bool hasObject(const QString& object) const;
};

class Report
{
public:
    explicit Report(ReportForm form);

    const ReportForm& form() const { return m_form; }
    // Sets a named object's text; an object the template lacks is skipped.
    void setObject(const QString& name, const QString& text);
    // What an object prints: the text set, else its design text; empty when the template lacks it.
    QString object(const QString& name) const;
    void setRows(QList<ReportRow> rows);
    const QList<ReportRow>& rows() const { return m_rows; }

    // The paper the pages are laid out for: the template's page and margins, as a standard size where
    // the template's is one (210 x 148 is A5 landscape), until another is set.
    const QPageLayout& paper() const { return m_paper; }
    // Lays the bands out again for the paper page setup chose: wider paper gives wider rows and more
    // of them a page; a page whose bands cannot fit the paper is drawn smaller, never cut.
    void setPaper(const QPageLayout& paper);

    // The filled document: every band once, rows in order (the HTML export).
    QString html() const;
    // The filled document as plain text (what the tests read).
    QString text() const;
    int pageCount() const;
    // Lays the pages out for the paper unless they are, telling progress(rows laid, rows) on the way;
    // false when progress cancelled (nothing laid out is kept).
    bool layOut(const std::function<bool(int, int)>& progress) const;
    // The area inside the margins, in units of 1/96 inch.
    QSizeF contentSize() const;
    // Draws a page (from 0) with its top left inside the margins at the painter's origin, in units of
    // 1/96 inch. The preview, the printer and the PDF all draw their pages through it.
    void paintPage(QPainter* painter, int page) const;
    // Where a text prints on a page, in paintPage's units: a rectangle for each line of each place,
    // in the page's order, letters matched without regard to case, the Arabic and Persian forms of
    // yeh and keheh alike. An empty text is found nowhere.
    QList<QRectF> find(int page, const QString& text) const;
    // Draws the pages on a printer or PDF writer whose page layout setPageLayout() has given: those in
    // `pages` (numbered from 1) when it names any, else all, of the page set the print dialog chose, in
    // the printer's page order and as many copies as it was given where it does not make them itself.
    // progress(done, total) returning false aborts the job and gives false: a printer writing a file
    // leaves the file as it was, a print queue gets nothing. A print queue is asked first whether it
    // takes jobs; its job is drawn whole on the report's paper into a file of its own, then handed over
    // with every choice of the print dialog (see QueueHandOver), progress called meanwhile. A printer
    // that cannot start, a queue that does not take the job, a print server that does not answer, or a
    // file not written whole (a full disk: the one printed to, or the queue's own) throws Error naming
    // the printer, or the file it prints to; an older file there stays as it was.
    bool render(QPagedPaintDevice* device, const std::function<bool(int, int)>& progress = {},
                const QPageRanges& pages = {}) const;
    // Gives the device the paper.
    void setPageLayout(QPagedPaintDevice* device) const;
    // Throw Error naming the file when it cannot be written; then, as after a cancelled progress (which
    // gives false), the path is left as it was.
    bool writePdf(const QString& path, const std::function<bool(int, int)>& progress = {}) const;
    void writeHtml(const QString& path) const;
    // A right-to-left sheet: the row band's fields as columns under their printed titles, in the printed
    // order from the right (amounts as numbers), then the other bands' lines that print a named object.
    // Gives the number of cells cut at the sheet's limit.
    int writeXlsx(const QString& path, const std::function<bool(int, int)>& progress = {}) const;

private:
    struct SheetColumn
    {
        QString field;
        QString caption;
        bool amount;
    };
    // The workbook's columns in printed order; objectLines receives the lines of named objects.
    QList<SheetColumn> sheetColumns(QList<QStringList>* objectLines) const;

    struct Placed
    {
        QString html;
        qreal y;
        // A band taller than a page: the part from..from+height of it laid out in pages of pageHeight.
        qreal from = 0;
        qreal height = 0;
        qreal pageHeight = 0;
        qreal lead = 0;
        // Where its lines may break (Report.cpp's Breaks), and the size it is drawn at: a number too
        // wide for its cell draws its own band smaller.
        int breaks = 0;
        qreal shrink = 1;
        // Its text as find compares it.
        QString text;
        // A band laid out in pages, kept for every page it goes on over.
        std::shared_ptr<BandDocument> paged;
    };
    using Page = QList<Placed>;
    using PageDocuments = QList<std::shared_ptr<BandDocument>>;
    // The pages in units of 1/96 inch divided by scale: drawn scale times as large, they fill the paper.
    struct Layout
    {
        QList<Page> pages;
        qreal scale = 1;
        // The bands of the pages drawn or searched last, most recent first.
        mutable QList<QPair<int, PageDocuments>> recent;
    };

    QString fill(const QString& band, const ReportRow* row, int page) const;
    // Draws the pages listed on the device; false when progress cancelled.
    bool drawSheets(QPagedPaintDevice* device, const QList<int>& sheets,
                    const std::function<bool(int, int)>& progress, const QString& failure) const;
    // progress(rows laid, rows) returning false cancels: LayoutCancelled is thrown.
    Layout layout(const std::function<bool(int, int)>& progress) const;
    // The layout at a scale. With `needed`, it stops at the first band that does not fit and gives
    // there the factor the scale lacks (1 when everything fits).
    Layout layoutAt(qreal scale, qreal* needed, const std::function<bool(int, int)>& progress) const;
    // The documents of a page's bands, in the layout's order, laid out once and kept for a few pages.
    PageDocuments documentsOf(int page) const;
    // The layout, made once for the paper, objects and rows set.
    const Layout& laidOut() const;

    ReportForm m_form;
    QPageLayout m_paper;
    QHash<QString, QString> m_objects;
    QList<ReportRow> m_rows;
    mutable std::shared_ptr<const Layout> m_layout;
};

namespace ReportTexts {

// "تاریخ گزارش  " and year/month/day without leading zeros.
QString reportDate(const Tmydate& date);
// Digits grouped by three with ","; zeroEmpty: 0 gives "" ("###,###"), else "0" ("%2.0n").
QString grouped(qint64 value, bool zeroEmpty);
// The owner's file sheet's amenities line: counted ones, then yes/no ones.
QString amenitiesLine(const ReportRow& row);

} // namespace ReportTexts

// Shows a filled report; tests install their own to receive it instead of a dialog.
class ReportPreviewHandler
{
public:
    virtual ~ReportPreviewHandler() = default;
    virtual void show(const Report& report, QWidget* parent) = 0;
};

namespace ReportPreview {

// The modal preview with printing, page setup, zoom, pages and export to PDF, HTML and XLSX.
void show(const Report& report, QWidget* parent);
// nullptr restores the dialog. The handler is not owned.
void setHandler(ReportPreviewHandler* handler);

} // namespace ReportPreview
} // namespace vrn
