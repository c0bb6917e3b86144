// The report preview: the pages as Report::paintPage draws them for the printer and the PDF, with
// printing, page setup, zoom, pages and the exports of our own.
#include "common/Report.h"

#include <optional>

#include <malloc.h>

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPageRanges>
#include <QPageSetupDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/Dialogs.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/Progress.h"
#include "common/WindowRights.h"
#include "common/XlsxSheet.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("پیش‌نمایش چاپ");
const QString print = QStringLiteral("چاپ");
const QString pageSetup = QStringLiteral("تنظیم صفحه");
const QString zoomIn = QStringLiteral("بزرگ‌نمایی");
const QString zoomOut = QStringLiteral("کوچک‌نمایی");
const QString fitWidth = QStringLiteral("هم‌عرض پنجره");
const QString firstPage = QStringLiteral("صفحه اول");
const QString previousPage = QStringLiteral("صفحه قبل");
const QString nextPage = QStringLiteral("صفحه بعد");
const QString lastPage = QStringLiteral("صفحه آخر");
const QString find = QStringLiteral("جستجو در گزارش");
const QString findNext = QStringLiteral("یافتن بعدی");
const QString findPrevious = QStringLiteral("یافتن قبلی");
const QString notFound = QStringLiteral("«%1» در این گزارش پیدا نشد.");
const QString printing =
    QStringLiteral("صفحه‌های گزارش به چاپگر فرستاده می‌شوند...");
const QString printCancelled = QStringLiteral("چاپ لغو شد و چیزی چاپ نشد.");
const QString writingPdf =
    QStringLiteral("صفحه‌های گزارش در فایل PDF نوشته می‌شوند...");
const QString pdfCancelled = QStringLiteral("ساختن فایل PDF لغو شد و فایلی ساخته یا عوض نشد.");
const QString writing = QStringLiteral("گزارش در فایل نوشته می‌شود...");
const QString layingOut = QStringLiteral("صفحه‌های گزارش چیده می‌شوند...");
} // namespace Texts

ReportPreviewHandler* handler = nullptr;

// The wait cursor for its lifetime: laying out a long report, or finding in it, may take seconds.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Adds an export action: a file name from the save dialog, then write(name).
void addExport(QDialog* dialog, QToolBar* bar, const QString& text, const QString& filter,
               const QString& suffix, const std::function<void(const QString&, Progress&)>& write,
               const QString& progressText = Texts::writing)
{
    QAction* action = bar ? bar->addAction(text) : new QAction(text, dialog);
    action->setObjectName(QStringLiteral("export_") + suffix);
    QObject::connect(action, &QAction::triggered, dialog, [=] {
        guarded(
            [&] {
                QString name = Dialogs::saveFileName(dialog, text, {}, filter);
                if (name.isEmpty())
                    return;
                if (!name.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
                    name += QLatin1Char('.') + suffix;
                Progress progress(dialog, text, progressText);
                write(name, progress);
            },
            dialog);
    });
}

// Qt's own print preview icons, where the library carries them.
QIcon previewIcon(const char* name)
{
    const QString path = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png")
                             .arg(QLatin1String(name));
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

// The paper Qt's page dialogs put in the place of a size they cannot show: the first of their list.
QPageSize firstPaperOffered(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QList<QPageSize> sizes = QPrinterInfo(printer).supportedPageSizes();
        if (!sizes.isEmpty())
            return sizes.first();
    }
    return QPageSize(QPageSize::PageSizeId(0));
}

// Runs a print or page setup dialog on the printer. Those dialogs cannot show a custom page size and
// give the printer their first paper instead on OK: the custom size stays unless another was chosen.
bool acceptedKeepingSize(QDialog& dialog, QPrinter& printer)
{
    const QPageSize before = printer.pageLayout().pageSize();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QPageLayout after = printer.pageLayout();
    if (before.id() == QPageSize::Custom && after.pageSize().isEquivalentTo(firstPaperOffered(printer))) {
        after.setPageSize(before);
        printer.setPageLayout(after);
    }
    return true;
}

// Qt's page setup for a print queue puts the queue's default paper in its size box on opening, over the
// paper the printer was given: the box is set back to the printer's paper, as the queue names it.
void showPrintersPaper(QDialog& dialog, const QPrinter& printer)
{
    auto* sizes = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    if (!sizes)
        return;
    const QPageSize paper = printer.pageLayout().pageSize();
    for (int i = 0; i < sizes->count(); ++i)
        if (sizes->itemData(i).value<QPageSize>().isEquivalentTo(paper)) {
            sizes->setCurrentIndex(i);
            return;
        }
}

// The pages one under the other on a grey ground, each drawn by the report itself.
class PageSheets : public QWidget
{
public:
    PageSheets(const Report& report, QWidget* parent)
        : QWidget(parent), m_report(report), m_pages(report.pageCount())
    {
        setObjectName(QStringLiteral("pages"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        resizeToPages();
    }

    // After the report was laid out again.
    void relaid()
    {
        m_pages = m_report.pageCount();
        resizeToPages();
        update();
    }
    int pages() const { return m_pages; }
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom)
    {
        m_zoom = std::clamp(zoom, 0.1, 8.0);
        resizeToPages();
        update();
    }
    // Device pixels per 1/96 inch of the page.
    qreal scale() const { return m_zoom * logicalDpiX() / 96.0; }
    QSizeF pageSize() const
    {
        return m_report.paper().fullRect(QPageLayout::Millimeter).size() * (96.0 / 25.4) * scale();
    }
    int pageTop(int page) const { return gap + page * (int(pageSize().height()) + gap); }
    // From a page's own units (paintPage's) to this widget.
    QTransform pageTransform(int page) const
    {
        const QPointF margin =
            m_report.paper().paintRect(QPageLayout::Millimeter).topLeft() * (96.0 / 25.4) * scale();
        return QTransform::fromScale(scale(), scale()) *
               QTransform::fromTranslate((width() - pageSize().width()) / 2 + margin.x(),
                                         pageTop(page) + margin.y());
    }
    // Marks the places found on a page, the current one stronger; an empty list clears the marks.
    void setMarks(int page, const QList<QRectF>& places, int current)
    {
        m_markPage = page;
        m_marks = places;
        m_current = current;
        update();
    }
    // The page under the point y of this widget.
    int pageAt(int y) const
    {
        return std::clamp((y - gap / 2) / (int(pageSize().height()) + gap), 0, std::max(0, m_pages - 1));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().color(QPalette::Dark));
        const QSizeF size = pageSize();
        for (int p = 0; p < m_pages; ++p) {
            const QRectF sheet(QPointF((width() - size.width()) / 2, pageTop(p)), size);
            if (!sheet.intersects(event->rect()))
                continue;
            painter.fillRect(sheet.translated(3, 3), palette().color(QPalette::Shadow));
            painter.fillRect(sheet, Qt::white);
            painter.save();
            painter.setClipRect(sheet);
            painter.setTransform(pageTransform(p), true);
            m_report.paintPage(&painter, p);
            if (p == m_markPage)
                for (int m = 0; m < m_marks.size(); ++m)
                    painter.fillRect(m_marks.at(m),
                                     m == m_current ? QColor(255, 140, 0, 130) : QColor(255, 230, 0, 110));
            painter.restore();
        }
    }

private:
    static constexpr int gap = 16;
    void resizeToPages()
    {
        const QSizeF size = pageSize();
        resize(int(size.width()) + 2 * gap, pageTop(m_pages));
    }

    const Report& m_report;
    int m_pages;
    qreal m_zoom = 1.0;
    int m_markPage = -1;
    QList<QRectF> m_marks;
    int m_current = -1;
};

class PreviewDialog : public QDialog
{
public:
    PreviewDialog(const Report& report, QWidget* parent)
        : QDialog(parent), m_report(report), m_printer(QPrinter::HighResolution)
    {
        setObjectName(QStringLiteral("report_preview"));
        // Printing and exports stand behind the right of the window that shows the report.
        WindowRights::followOpener(this, parent);
        setWindowTitle(Texts::caption);
        setWindowFlag(Qt::WindowMaximizeButtonHint);
        m_report.setPageLayout(&m_printer);

        m_scroll = new QScrollArea(this);
        m_scroll->setBackgroundRole(QPalette::Dark);
        m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_sheets = new PageSheets(m_report, m_scroll);
        m_scroll->setWidget(m_sheets);

        QToolBar* bar = new QToolBar(this);
        const auto add = [&](const char* name, const char* icon, const QString& text, auto slot) {
            QAction* action = bar->addAction(previewIcon(icon), text);
            action->setObjectName(QLatin1String(name));
            action->setToolTip(text);
            connect(action, &QAction::triggered, this, [this, slot] { guarded([&] { slot(); }, this); });
            return action;
        };
        add("print", "printer", Texts::print, [this] { print(); });
        add("page_setup", "page-setup", Texts::pageSetup, [this] { pageSetup(); });
        bar->addSeparator();
        add("zoom_in", "zoom-in", Texts::zoomIn, [this] { setZoom(m_sheets->zoom() * 1.25); });
        add("zoom_out", "zoom-out", Texts::zoomOut, [this] { setZoom(m_sheets->zoom() / 1.25); });
        add("fit_width", "zoom-fit-width", Texts::fitWidth, [this] {
            const qreal room = m_scroll->viewport()->width() - 40;
            setZoom(m_sheets->zoom() * room / m_sheets->pageSize().width());
        });
        bar->addSeparator();
        // Arrows point the way the pages are read.
        const bool rtl = isRightToLeft();
        add("first_page", rtl ? "go-last" : "go-first", Texts::firstPage, [this] { showPage(0); });
        add("previous_page", rtl ? "go-next" : "go-previous", Texts::previousPage,
            [this] { showPage(m_page->value() - 2); });
        m_page = new QSpinBox(bar);
        m_page->setObjectName(QStringLiteral("page"));
        bar->addWidget(m_page);
        m_count = new QLabel(bar);
        m_count->setObjectName(QStringLiteral("page_count"));
        bar->addWidget(m_count);
        showPageCount();
        add("next_page", rtl ? "go-previous" : "go-next", Texts::nextPage,
            [this] { showPage(m_page->value()); });
        add("last_page", rtl ? "go-first" : "go-last", Texts::lastPage,
            [this] { showPage(m_sheets->pages() - 1); });
        bar->addSeparator();
        m_find = new QLineEdit(bar);
        m_find->setObjectName(QStringLiteral("find"));
        m_find->setPlaceholderText(Texts::find);
        m_find->setToolTip(Texts::find);
        m_find->setMaximumWidth(180);
        bar->addWidget(m_find);
        add("find_previous", "", Texts::findPrevious, [this] { find(-1); });
        add("find_next", "", Texts::findNext, [this] { find(1); });
        bar->addSeparator();
        addExport(
            this, bar, QStringLiteral("PDF"), QStringLiteral("PDF file (*.pdf)"), QStringLiteral("pdf"),
            [this](const QString& name, Progress& progress) {
                if (!m_report.writePdf(name, progress.callback()))
                    Messages::information(Texts::pdfCancelled, this);
            },
            Texts::writingPdf);
        addExport(this, bar, QStringLiteral("HTML"), QStringLiteral("HTML file (*.html)"),
                  QStringLiteral("html"),
                  [this](const QString& name, Progress&) { m_report.writeHtml(name); });
        addExport(this, bar, QStringLiteral("XLSX"), QStringLiteral("Xlsx file (*.xlsx)"),
                  QStringLiteral("xlsx"), [this](const QString& name, Progress& progress) {
                      const int cut = m_report.writeXlsx(name, progress.callback());
                      if (cut > 0)
                          Messages::warning(XlsxSheet::cutMessage(cut), this);
                  });

        connect(m_page, &QSpinBox::editingFinished, this, [this] { showPage(m_page->value() - 1); });
        // Enter finds the next place; another text starts again from the first page.
        connect(m_find, &QLineEdit::returnPressed, this, [this] { guarded([this] { find(1); }, this); });
        connect(m_find, &QLineEdit::textEdited, this, [this] {
            m_found.clear();
            m_sheets->setMarks(-1, {}, -1);
        });
        auto* findKey = new QAction(this);
        findKey->setShortcut(QKeySequence::Find);
        connect(findKey, &QAction::triggered, m_find, [this] { m_find->setFocus(Qt::ShortcutFocusReason); });
        addAction(findKey);
        connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            const QSignalBlocker blocker(m_page);
            m_page->setValue(m_sheets->pageAt(value + m_scroll->viewport()->height() / 2) + 1);
        });

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(bar);
        layout->addWidget(m_scroll);
        setWindowState(Qt::WindowMaximized);
    }

private:
    void setZoom(qreal zoom)
    {
        const int page = m_page->value() - 1;
        m_sheets->setZoom(zoom);
        showPage(page);
    }

    void showPage(int page)
    {
        page = std::clamp(page, 0, std::max(0, m_sheets->pages() - 1));
        m_scroll->verticalScrollBar()->setValue(m_sheets->pageTop(page) - 8);
        const QSignalBlocker blocker(m_page);
        m_page->setValue(page + 1);
    }

    // The places of the text on a page, found once for each text.
    const QList<QRectF>& placesOn(int page)
    {
        auto it = m_places.find(page);
        if (it == m_places.end())
            it = m_places.insert(page, m_report.find(page, m_found));
        return it.value();
    }

    // Goes to the next place of the find box's text (step 1) or the previous one (-1), on through the
    // pages and round from the last to the first; a new text starts before the first page's first place
    // (or, going back, after the last page's last).
    void find(int step)
    {
        const QString text = m_find->text();
        const int pages = m_sheets->pages();
        if (text.isEmpty() || pages == 0)
            return;
        std::optional<WaitCursor> wait(std::in_place);
        if (text != m_found) {
            m_found = text;
            m_places.clear();
            m_foundPage = step > 0 ? 0 : pages - 1;
            m_foundIndex = step > 0 ? -1 : int(placesOn(m_foundPage).size());
        }
        int page = m_foundPage;
        int index = m_foundIndex + step;
        for (int tried = 0; tried <= pages; ++tried) {
            const QList<QRectF>& places = placesOn(page);
            if (index >= 0 && index < places.size()) {
                m_foundPage = page;
                m_foundIndex = index;
                m_sheets->setMarks(page, places, index);
                const QRectF place = m_sheets->pageTransform(page).mapRect(places.at(index));
                showPage(page);
                m_scroll->ensureVisible(int(place.center().x()), int(place.center().y()),
                                        int(place.width() / 2) + 40, int(place.height() / 2) + 60);
                const QSignalBlocker blocker(m_page);
                m_page->setValue(page + 1);
                return;
            }
            page = (page + step + pages) % pages;
            index = step > 0 ? 0 : int(placesOn(page).size()) - 1;
        }
        m_sheets->setMarks(-1, {}, -1);
        wait.reset();
        Messages::information(Texts::notFound.arg(text), this);
    }

    void showPageCount()
    {
        m_page->setRange(1, std::max(1, m_sheets->pages()));
        m_count->setText(QStringLiteral(" / %1 ").arg(m_sheets->pages()));
    }

    // The report laid out for the paper, the preview showing it from the page shown. A long report
    // takes seconds: laid out apart under the progress box, whose cancel keeps the paper it had.
    void usePaper(const QPageLayout& paper)
    {
        if (paper.isEquivalentTo(m_report.paper()))
            return;
        const int page = m_page->value() - 1;
        Report next = m_report;
        next.setPaper(paper);
        {
            Progress progress(this, Texts::caption, Texts::layingOut);
            if (!next.layOut(progress.callback())) {
                m_report.setPageLayout(&m_printer);
                return;
            }
        }
        m_report = next;
        // The places found were on the pages as they were.
        m_found.clear();
        m_places.clear();
        m_sheets->setMarks(-1, {}, -1);
        m_sheets->relaid();
        showPageCount();
        showPage(page);
    }

    void pageSetup()
    {
        // Opens on the report's paper, not the printer's default.
        m_report.setPageLayout(&m_printer);
        QPageSetupDialog dialog(&m_printer, this);
        showPrintersPaper(dialog, m_printer);
        if (acceptedKeepingSize(dialog, m_printer))
            usePaper(m_printer.pageLayout());
    }

    // The printer gets the pages the preview shows, drawn by the same call on the paper they are laid
    // out for (the report's, or the one page setup chose); the range chosen in the print dialog counts
    // them as the preview does.
    void print()
    {
        const int count = m_report.pageCount();
        m_printer.setPrintRange(QPrinter::AllPages);
        m_printer.setFromTo(1, count);
        m_report.setPageLayout(&m_printer);
        QPrintDialog dialog(&m_printer, this);
        dialog.setMinMax(1, std::max(1, count));
        if (dialog.exec() != QDialog::Accepted)
            return;
        // A printer chosen in the dialog offers its own default paper: the pages keep theirs.
        m_report.setPageLayout(&m_printer);
        const QPageRanges pages =
            m_printer.printRange() == QPrinter::PageRange ? m_printer.pageRanges() : QPageRanges();
        bool printed = false;
        {
            Progress progress(this, Texts::print, Texts::printing);
            printed = m_report.render(&m_printer, progress.callback(), pages);
        }
        if (!printed)
            Messages::information(Texts::printCancelled, this);
    }

    // A copy: page setup lays it out again for its paper.
    Report m_report;
    QPrinter m_printer;
    QScrollArea* m_scroll;
    PageSheets* m_sheets;
    QSpinBox* m_page;
    QLabel* m_count;
    QLineEdit* m_find;
    QString m_found; // the text the places are of
    QHash<int, QList<QRectF>> m_places;
    int m_foundPage = 0;
    int m_foundIndex = -1;
};

class DialogPreview : public ReportPreviewHandler
{
public:
    // The preview's own copy is laid out under the progress box; a cancel opens nothing. The layout goes
    // with the preview, and the memory it took is given back to the system.
    void show(const Report& report, QWidget* parent) override
    {
        {
            Report laid = report;
            {
                Progress progress(parent, Texts::caption, Texts::layingOut);
                if (!laid.layOut(progress.callback()))
                    return;
            }
            PreviewDialog dialog(laid, parent);
            dialog.exec();
        }
        malloc_trim(0);
    }
};

} // namespace

namespace ReportPreview {

void show(const Report& report, QWidget* parent)
{
    static DialogPreview dialog;
    (handler ? handler : static_cast<ReportPreviewHandler*>(&dialog))->show(report, parent);
}

void setHandler(ReportPreviewHandler* h)
{
    handler = h;
}

} // namespace ReportPreview
} // namespace vrn
