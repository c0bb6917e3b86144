// The report preview: the pages as Report::paintPage draws them for the printer and the PDF, with
// printing, page setup, zoom, pages and the exports of our own.
#include "paper/Report.h"

#include <memory>
#include <optional>

#include <malloc.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPageRanges>
#include <QPageSetupDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QRadioButton>
#include <QScopeGuard>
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
#include "paper/QueueHandOver.h"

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
const QString askingServer = QStringLiteral("سرویس چاپ پرسیده می‌شود...");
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

// The margins, in millimetres, that the printer cannot print on with the paper turned so; none for a file.
QMarginsF leastMargins(QPrinter& printer, const QPageSize& size, QPageLayout::Orientation orientation)
{
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return {};
    printer.setPageOrientation(orientation);
    printer.setPageSize(size);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    return layout.minimumMargins();
}

// The paper with each margin raised to the least the printer can print on.
QPageLayout withinReach(const QPageLayout& paper, QPrinter& printer)
{
    const QMarginsF least = leastMargins(printer, paper.pageSize(), paper.orientation());
    const QMarginsF margins = paper.margins(QPageLayout::Millimeter);
    const QMarginsF raised(std::max(margins.left(), least.left()), std::max(margins.top(), least.top()),
                           std::max(margins.right(), least.right()),
                           std::max(margins.bottom(), least.bottom()));
    if (raised == margins)
        return paper;
    return QPageLayout(paper.pageSize(), paper.orientation(), raised, QPageLayout::Millimeter);
}

// Qt's page setup, alone or as the print dialog's properties page, opens on the printer's own paper and on
// the margins it cannot print on (none on a printer that prints to the sheet's edge), and cannot show a
// custom size. It is shown on the report's paper and margins instead, and what the clerk changes there is
// read back from its boxes: the margins as chosen, which a print raises for its printer alone.
class PaperBoxes
{
public:
    // The page setup boxes inside a dialog; none when the dialog holds no page setup.
    explicit PaperBoxes(QWidget& dialog)
        : m_sizes(dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))),
          m_units(dialog.findChild<QComboBox*>(QStringLiteral("unitCombo"))),
          m_landscape(dialog.findChild<QRadioButton*>(QStringLiteral("landscape"))),
          m_portrait(dialog.findChild<QRadioButton*>(QStringLiteral("portrait")))
    {
        for (const char* name : {"leftMargin", "rightMargin", "topMargin", "bottomMargin"})
            m_margins << dialog.findChild<QDoubleSpinBox*>(QLatin1String(name));
        for (const char* name : {"pageWidth", "pageHeight"})
            m_size << dialog.findChild<QDoubleSpinBox*>(QLatin1String(name));
    }
    bool found() const
    {
        return m_sizes && m_units && m_landscape && m_portrait && !m_margins.contains(nullptr) &&
               !m_size.contains(nullptr);
    }

    // Shows the paper, as the printer names it where it offers it (the entry of the paper's own name
    // before others of its size), its orientation and its margins. Gives the paper entry shown.
    int show(const QPageLayout& paper)
    {
        int shown = -1;
        for (int i = 0; i < m_sizes->count(); ++i) {
            const QPageSize offered = m_sizes->itemData(i).value<QPageSize>();
            if (offered.isEquivalentTo(paper.pageSize()) &&
                (shown < 0 || (offered.id() == paper.pageSize().id() &&
                               m_sizes->itemData(shown).value<QPageSize>().id() != offered.id())))
                shown = i;
        }
        if (shown >= 0)
            m_sizes->setCurrentIndex(shown);
        QRadioButton* turn = paper.orientation() == QPageLayout::Landscape ? m_landscape : m_portrait;
        if (!turn->isChecked())
            turn->click();
        // After the paper and the orientation, which put the printer's own margins in the boxes.
        const QMarginsF margins = paper.margins(unit());
        const qreal sides[4] = {margins.left(), margins.right(), margins.top(), margins.bottom()};
        for (int i = 0; i < 4; ++i)
            m_margins.at(i)->setValue(sides[i]);
        return m_sizes->currentIndex();
    }

    // The paper the boxes show, in millimetres: the report's own size where the entry shown is still
    // chosen (a custom one the boxes cannot show included), with the margins in the boxes.
    QPageLayout chosen(const QPageLayout& paper, int shownEntry) const
    {
        const auto inUnits = [this](qreal value) {
            return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {value, 0, 0, 0}, unit())
                .margins(QPageLayout::Millimeter)
                .left();
        };
        const QPageLayout::Orientation orientation =
            m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
        QPageSize size = paper.pageSize();
        if (m_sizes->currentIndex() != shownEntry) {
            const QPageSize offered = m_sizes->currentData().value<QPageSize>();
            QSizeF custom(inUnits(m_size.at(0)->value()), inUnits(m_size.at(1)->value()));
            if (orientation == QPageLayout::Landscape)
                custom.transpose();
            size = offered.isValid() ? offered : QPageSize(custom, QPageSize::Millimeter);
        }
        const auto side = [&](int box) { return inUnits(m_margins.at(box)->value()); };
        return QPageLayout(size, orientation, QMarginsF(side(0), side(2), side(1), side(3)),
                           QPageLayout::Millimeter);
    }

private:
    QPageLayout::Unit unit() const { return m_units->currentData().value<QPageLayout::Unit>(); }

    QComboBox* m_sizes;
    QComboBox* m_units;
    QRadioButton* m_landscape;
    QRadioButton* m_portrait;
    QList<QDoubleSpinBox*> m_margins; // left, right, top, bottom
    QList<QDoubleSpinBox*> m_size;    // width, height
};

// The print dialog's properties page, watched while the print dialog is up: shown on the report's paper
// until the clerk accepts it, and the paper accepted there, if any.
class PropertiesPage : public QObject
{
public:
    PropertiesPage(QPrintDialog& dialog, const QPageLayout& paper) : m_dialog(&dialog), m_paper(paper)
    {
        qApp->installEventFilter(this);
    }
    ~PropertiesPage() override { qApp->removeEventFilter(this); }

    // The paper accepted on the properties page the print dialog still holds (another printer chosen
    // afterwards discards it); none when the page was not accepted.
    std::optional<QPageLayout> chosen() const
    {
        if (!m_page || !m_accepted)
            return std::nullopt;
        PaperBoxes boxes(*m_page);
        if (!boxes.found())
            return std::nullopt;
        return boxes.chosen(m_paper, m_shownEntry);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* page = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !page || page->parent() != m_dialog ||
            !page->inherits("QPrintPropertiesDialog"))
            return false;
        if (page != m_page) {
            m_page = page;
            m_accepted = false;
            connect(page, &QDialog::accepted, this, [this] { m_accepted = true; });
        }
        // Once accepted, it shows what the clerk chose.
        if (PaperBoxes boxes(*page); !m_accepted && boxes.found())
            m_shownEntry = boxes.show(m_paper);
        return false;
    }

private:
    QPointer<QPrintDialog> m_dialog;
    QPageLayout m_paper;
    QPointer<QDialog> m_page;
    bool m_accepted = false;
    int m_shownEntry = -1;
};

// Qt's print dialog, whose «چاپ» first asks the print server for the printer chosen off the window's
// thread (ready): Qt's own accept asks it on the window's thread, without end while it does not answer.
// A printer that is not ready closes the dialog as a cancel does.
class BoundedPrintDialog : public QPrintDialog
{
public:
    BoundedPrintDialog(QPrinter* printer, QWidget* parent, std::function<bool(const QString&)> ready)
        : QPrintDialog(printer, parent), m_ready(std::move(ready))
    {
    }

    void accept() override
    {
        // The last entry is the file Qt's dialog prints to; the others are printers.
        const auto* printers = findChild<QComboBox*>(QStringLiteral("printers"));
        const bool toFile = !printers || printers->currentIndex() == printers->count() - 1;
        if (!toFile && !m_ready(printers->currentText())) {
            reject();
            return;
        }
        QPrintDialog::accept();
    }

private:
    std::function<bool(const QString&)> m_ready;
};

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
    PreviewDialog(const Report& report, QWidget* parent) : QDialog(parent), m_report(report)
    {
        setObjectName(QStringLiteral("report_preview"));
        // Printing and exports stand behind the right of the window that shows the report.
        WindowRights::followOpener(this, parent);
        setWindowTitle(Texts::caption);
        setWindowFlag(Qt::WindowMaximizeButtonHint);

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

    // The report laid out for the paper under the progress box (a long report takes seconds); none when
    // its cancel was pressed.
    std::optional<Report> laidOutFor(const QPageLayout& paper)
    {
        Report next = m_report;
        next.setPaper(paper);
        Progress progress(this, Texts::caption, Texts::layingOut);
        if (!next.layOut(progress.callback()))
            return std::nullopt;
        return next;
    }

    // The report laid out for the paper, the preview showing it from the page shown; a cancel keeps the
    // paper it had (false).
    bool usePaper(const QPageLayout& paper)
    {
        if (paper.isEquivalentTo(m_report.paper()))
            return true;
        const int page = m_page->value() - 1;
        std::optional<Report> next = laidOutFor(paper);
        if (!next) {
            if (m_printer)
                m_report.setPageLayout(m_printer.get());
            return false;
        }
        m_report = *next;
        // The places found were on the pages as they were.
        m_found.clear();
        m_places.clear();
        m_sheets->setMarks(-1, {}, -1);
        m_sheets->relaid();
        showPageCount();
        showPage(page);
        return true;
    }

    // What the print server offers, asked off the window's thread under a box whose «انصراف» ends the
    // wait; a server that does not answer is told.
    QueueHandOver::ServerAnswer askServer()
    {
        QueueHandOver::ServerAnswer answer;
        {
            Progress progress(this, Texts::print, Texts::askingServer);
            answer = QueueHandOver::askServer(progress.waiting());
        }
        if (answer == QueueHandOver::ServerAnswer::Silent)
            Messages::error(PrintTexts::serverSilent(), this);
        return answer;
    }

    // Whether the queue of a printer chosen in the print dialog takes jobs, asked the same way; told
    // when it does not.
    bool queueReady(QWidget* dialog, const QString& printerName)
    {
        QueueHandOver queue(printerName);
        QueueHandOver::Result result;
        {
            Progress progress(dialog, Texts::print, Texts::askingServer);
            result = queue.ask(progress.waiting());
        }
        switch (result) {
        case QueueHandOver::Result::Done:
            return true;
        case QueueHandOver::Result::Cancelled:
            Messages::information(Texts::printCancelled, this);
            break;
        case QueueHandOver::Result::NotAccepting:
            Messages::error(PrintTexts::notAccepting(printerName, queue.stateMessage()), this);
            break;
        case QueueHandOver::Result::Stopped:
            Messages::error(PrintTexts::stopped(printerName, queue.stateMessage()), this);
            break;
        case QueueHandOver::Result::Silent:
            Messages::error(PrintTexts::serverSilent(), this);
            break;
        case QueueHandOver::Result::Failed:
        case QueueHandOver::Result::MayHavePrinted:
            Messages::error(PrintTexts::printerFailed(printerName), this);
            break;
        }
        return false;
    }

    // Qt's printer, made once the print server has answered: making it asks the server for its default
    // printer on the window's thread.
    QPrinter& printer()
    {
        if (!m_printer)
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *m_printer;
    }

    // The printer on the report's paper, as Qt's page setup boxes read it: in full-page mode they take any
    // margin, not only those the printer chosen last can print on.
    void offerPaper(QPrinter& printer)
    {
        m_report.setPageLayout(&printer);
        printer.setFullPage(true);
        printer.setPageMargins(m_report.paper().margins(QPageLayout::Millimeter), QPageLayout::Millimeter);
    }

    // Opens on the report's paper and margins, not the printer's; takes the paper, orientation and
    // margins chosen.
    void pageSetup()
    {
        const QueueHandOver::ServerAnswer answer = askServer();
        if (answer == QueueHandOver::ServerAnswer::Silent || answer == QueueHandOver::ServerAnswer::Cancelled)
            return;
        offerPaper(printer());
        std::optional<QPageLayout> chosen;
        {
            QPageSetupDialog dialog(&printer(), this);
            PaperBoxes boxes(dialog);
            const int shown = boxes.found() ? boxes.show(m_report.paper()) : -1;
            if (dialog.exec() == QDialog::Accepted && boxes.found())
                chosen = boxes.chosen(m_report.paper(), shown);
        }
        printer().setFullPage(false);
        if (chosen)
            usePaper(*chosen);
    }

    // The printer gets the pages the preview shows, drawn by the same call on the paper they are laid
    // out for: the report's, the one page setup chose, or the one chosen on the print dialog's properties
    // page (then laid out for it first). Margins the printer chosen cannot print on are raised for this
    // print alone: the preview, the PDF and other printers keep the clerk's. The range chosen in the print
    // dialog counts the pages as the preview does. The print server is asked
    // first; without a printer there is no dialog, whose only choice would be a file the clerk did not
    // name: the PDF button writes one.
    void print()
    {
        switch (askServer()) {
        case QueueHandOver::ServerAnswer::Printers:
            break;
        case QueueHandOver::ServerAnswer::NoPrinter:
            Messages::information(PrintTexts::noPrinterReachable(), this);
            return;
        case QueueHandOver::ServerAnswer::Cancelled:
            Messages::information(Texts::printCancelled, this);
            return;
        case QueueHandOver::ServerAnswer::Silent:
            return;
        }
        QPrinter& printer = this->printer();
        // A printer made while no server answered writes a file; it is a printer again now there is one.
        if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
            printer.setOutputFormat(QPrinter::NativeFormat);
        const int count = m_report.pageCount();
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(1, count);
        offerPaper(printer);
        const auto standard = qScopeGuard([&printer] { printer.setFullPage(false); });
        std::optional<QPageLayout> chosen;
        {
            BoundedPrintDialog dialog(
                &printer, this, [this, &dialog](const QString& name) { return queueReady(&dialog, name); });
            dialog.setMinMax(1, std::max(1, count));
            const PropertiesPage properties(dialog, m_report.paper());
            if (dialog.exec() != QDialog::Accepted)
                return;
            chosen = properties.chosen();
        }
        printer.setFullPage(false);
        if (chosen && !usePaper(*chosen)) {
            Messages::information(Texts::printCancelled, this);
            return;
        }
        std::optional<Report> printed = m_report;
        if (const QPageLayout reach = withinReach(m_report.paper(), printer);
            !reach.isEquivalentTo(m_report.paper()))
            printed = laidOutFor(reach);
        if (!printed) {
            Messages::information(Texts::printCancelled, this);
            return;
        }
        // A printer chosen in the dialog offers its own default paper: the pages keep theirs.
        printed->setPageLayout(&printer);
        const QPageRanges pages =
            printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
        bool done = false;
        {
            Progress progress(this, Texts::print, Texts::printing);
            done = printed->render(&printer, progress.callback(), pages);
        }
        if (!done)
            Messages::information(Texts::printCancelled, this);
    }

    // A copy: page setup lays it out again for its paper.
    Report m_report;
    std::unique_ptr<QPrinter> m_printer;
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
