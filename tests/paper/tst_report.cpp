// The report templates filled, laid out and written to PDF, HTML and XLSX.
#include <functional>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QDialogButtonBox>
#include <QToolBar>
#include <QTextLayout>
#include <QGlyphRun>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <optional>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cups/cups.h>

#include "common/AppState.h"
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "paper/Report.h"
#include "common/RightsGuard.h"
#include "paper/StatementReport.h"
#include "common/WindowHabits.h"
#include "common/XlsxSheet.h"
#include "support/FileSyncs.h"
#include "support/MessageRecorder.h"
#include "support/PdfText.h"
#include "support/PrintQueue.h"
#include "support/SmallFileSystem.h"
#include "support/TcpProxy.h"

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
const QString reportDate = QStringLiteral("تاریخ گزارش  ");
const QString creditor = QStringLiteral("بستانکار");
const QString debtor = QStringLiteral("بدهکار");
// Labels as the templates store them: the older layouts' colon first, or at the end.
const QString fileNumber = QStringLiteral(":فایل شماره");
const QString requestKind = QStringLiteral(":نوع درخواست");
const QString applicant = QStringLiteral(":نام متقاضی");
const QString registered = QStringLiteral("تاریخ ثبت:");
const QString total = QStringLiteral("جمع:");
const QString balance = QStringLiteral("مانده حساب:");
const QString unit = QStringLiteral("واحد:");
const QString chequeReceived = QStringLiteral("دریافت بصورت چک");
// Our own.
const QString notFound = QStringLiteral("«%1» در این گزارش پیدا نشد.");
const QString cannotWrite = QStringLiteral("فایل %1 نوشته نشد: پوشه آن نوشتنی نیست یا جای خالی ندارد. "
                                           "فایلی ساخته یا عوض نشد.");
const QString folderGone = QStringLiteral("پوشه %1 وجود ندارد و فایل %2 نوشته نشد.");
const QString noPrinter = QStringLiteral("چاپگری برای چاپ در دسترس نیست و چیزی چاپ نشد.");
const QString printCancelled = QStringLiteral("چاپ لغو شد و چیزی چاپ نشد.");
const QString pdfCancelled = QStringLiteral("ساختن فایل PDF لغو شد و فایلی ساخته یا عوض نشد.");
const QString print = QStringLiteral("چاپ");
const QString printerFailed = QStringLiteral("چاپگر %1 چاپ را آغاز نکرد و چیزی چاپ نشد. "
                                             "روشن و وصل بودن چاپگر را بررسی کنید.");
const QString notAccepting =
    QStringLiteral("چاپگر %1 اکنون کار چاپی نمی‌پذیرد و چیزی چاپ نشد.");
const QString stopped = QStringLiteral("چاپگر %1 متوقف است و چیزی به آن فرستاده نشد. آن را دوباره راه "
                                       "بیندازید یا چاپگر دیگری را برگزینید.");
const QString printerSays = QStringLiteral("\nپیام چاپگر: \u2068%1\u2069");
const QString mayHavePrinted = QStringLiteral(
    "صفحه‌های گزارش به چاپگر %1 داده شد و سرویس چاپ دیگر پاسخ نداد؛ ممکن است "
    "گزارش چاپ شده باشد. پیش از چاپ دوباره، چاپگر را نگاه کنید.");
const QString serverSilent = QStringLiteral(
    "سرویس چاپ پاسخ نمی‌دهد و چیزی چاپ نشد. روشن و وصل بودن "
    "سرویس چاپ را بررسی کنید.");
const QString noPrinterReachable = QStringLiteral("چاپگری در دسترس نیست و چیزی چاپ نشد. برای نوشتن گزارش "
                                                  "در فایل، دکمه PDF را بزنید.");
const QString spoolNotWritten = QStringLiteral("فایل موقت چاپ در پوشه %1 نوشته نشد: پوشه جای خالی ندارد "
                                               "یا نوشتنی نیست. چیزی به چاپگر فرستاده نشد.");
} // namespace Texts

// The first sheet's XML of a workbook.
QString sheetXml(const QString& path)
{
    return run(QStringLiteral("unzip"),
               {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
}

// A cell of a sheet as a spreadsheet program reads it: its kind ("n" number, "s" text) and its text,
// with the XML entities and the _xHHHH_ escapes decoded.
struct SheetCell
{
    QString kind;
    QString text;
};

QString decoded(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from) + QChar(m.captured(1).toUShort(nullptr, 16));
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

// Every cell of the first sheet by its reference ("A1").
QHash<QString, SheetCell> sheetCells(const QString& path)
{
    static const QRegularExpression cell(
        QStringLiteral(
            "<c r=\"([A-Z]+\\d+)\"([^>]*?)(?:/>|>(?:<is><t[^>]*>(.*?)</t></is>|<v>(.*?)</v>)</c>)"),
        QRegularExpression::DotMatchesEverythingOption);
    QHash<QString, SheetCell> cells;
    const QString xml = sheetXml(path);
    for (auto it = cell.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool text = m.captured(2).contains(QStringLiteral("t=\"inlineStr\""));
        cells.insert(m.captured(1), {text ? QStringLiteral("s") : QStringLiteral("n"),
                                     decoded(text ? m.captured(3) : m.captured(4))});
    }
    return cells;
}

// The texts of one sheet row from column A on, blank cells as "".
QStringList sheetRow(const QHash<QString, SheetCell>& cells, int row)
{
    QStringList texts;
    int last = -1;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        static const QRegularExpression ref(QStringLiteral("^([A-Z])(\\d+)$"));
        const QRegularExpressionMatch m = ref.match(it.key());
        if (m.hasMatch() && m.captured(2).toInt() == row)
            last = std::max(last, m.captured(1).at(0).unicode() - 'A');
    }
    for (int c = 0; c <= last; ++c)
        texts << cells.value(QChar('A' + c) + QString::number(row)).text;
    return texts;
}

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
    explicit SavePath(const QString& path) : m_path(path) { Dialogs::setHandler(this); }
    ~SavePath() override { Dialogs::setHandler(nullptr); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return m_path; }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return {}; }

private:
    QString m_path;
};

// Shows the report's preview, calls act with its window once the window runs, then closes it.
void inPreview(const Report& report, const std::function<void(QDialog*)>& act)
{
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The preview itself, not the progress box of its layout.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("report_preview"))
            return;
        poll.stop();
        act(dialog);
        dialog->reject();
    });
    poll.start();
    ReportPreview::show(report, nullptr);
}

// The page numbers 1 to count.
QList<int> pagesUpTo(int count)
{
    QList<int> all;
    for (int p = 1; p <= count; ++p)
        all << p;
    return all;
}

// The pages (from 0) whose text, read back from a PDF, holds a word.
QList<int> pagesHolding(const QString& pdf, const QString& word)
{
    QList<int> pages;
    const QStringList texts = test::pdfText(pdf).split(QLatin1Char('\f'));
    for (int p = 0; p < texts.size(); ++p)
        if (test::bareWords(texts.at(p)).contains(word))
            pages << p;
    return pages;
}

// The Error a call throws; empty when it throws none.
QString errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.text();
    }
    return {};
}

// The files this program holds open that are gone from their folder, or that lie in folder.
QStringList heldOpen(const QString& folder)
{
    QStringList held;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char link[4096];
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), link, sizeof link - 1);
        const QString target = n > 0 ? QFile::decodeName(QByteArray(link, n)) : QString();
        if (target.endsWith(QLatin1String(" (deleted)")) || target.startsWith(folder + QLatin1Char('/')))
            held << target;
    }
    return held;
}

// How a path shows in the message box a text brings up, as the clerk reads it: empty when its characters
// stand on one line, left to right, with the quotes written about it (if any) at its ends; else what is
// wrong.
QString pathAsShown(const QString& text, const QString& path)
{
    QString wrong = QStringLiteral("no message box");
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        look.stop();
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const QString shown = label->text();
        // The path's characters in the label's text, whatever marks are shown between them.
        QList<int> at;
        for (int i = int(shown.indexOf(QChar(0x2066))) + 1;
             i > 0 && i < shown.size() && at.size() < path.size(); ++i)
            if (shown.at(i) == path.at(at.size()))
                at << i;
            else if (shown.at(i).category() != QChar::Other_Format)
                break;
        wrong.clear();
        if (at.size() != path.size()) {
            wrong = QStringLiteral("the path is not in the box: ") + shown;
        } else {
            QTextLayout layout(shown, label->font());
            QTextOption option;
            option.setTextDirection(label->layoutDirection());
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            const qreal width = label->contentsRect().width();
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
                line.setLineWidth(width);
            layout.endLayout();
            const auto xOf = [&](int i) {
                const QList<QGlyphRun> runs = layout.lineForTextPosition(i).glyphRuns(i, 1);
                return runs.isEmpty() ? -1.0 : runs.first().boundingRect().center().x();
            };
            const QTextLine line = layout.lineForTextPosition(at.first());
            for (int n = 0; n < at.size() && wrong.isEmpty(); ++n) {
                if (layout.lineForTextPosition(at.at(n)).lineNumber() != line.lineNumber())
                    wrong = QStringLiteral("the path goes on to another line at %1").arg(n);
                else if (n > 0 && xOf(at.at(n)) <= xOf(at.at(n - 1)))
                    wrong = QStringLiteral("the path does not read left to right at %1").arg(n);
            }
            if (wrong.isEmpty() && line.naturalTextWidth() > width + 1)
                wrong =
                    QStringLiteral("the line is cut: %1 of %2 px").arg(line.naturalTextWidth()).arg(width);
            // Quotes written about it stand at its ends on its line: the one before it on its right.
            const int before = int(shown.indexOf(QChar(0x2066))) - 1;
            const int after = int(shown.indexOf(QChar(0x2069), at.last())) + 1;
            if (wrong.isEmpty() && before >= 0 && shown.at(before) == QLatin1Char('"') &&
                after < shown.size() && shown.at(after) == QLatin1Char('"') &&
                (layout.lineForTextPosition(before).lineNumber() != line.lineNumber() ||
                 layout.lineForTextPosition(after).lineNumber() != line.lineNumber() ||
                 xOf(before) <= xOf(at.last()) || xOf(after) >= xOf(at.first())))
                wrong = QStringLiteral("the quotes are not at the path's ends");
        }
        box->accept();
    });
    look.start();
    Messages::error(text);
    return wrong;
}

// Files written from here on fail past a few kilobytes, as on a full disk, until it goes.
class FullDisk
{
public:
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        small.rlim_cur = 2048;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_old{};
    void (*m_signal)(int) = nullptr;
};

// A statement of one line, debit 2,500.
Report oneLineStatement(const QString& dateText, const QString& date, const QString& text)
{
    StatementPrint data;
    data.accountName = QStringLiteral("acc");
    data.dateText = dateText;
    data.lines = {{date, text, 2500, 0}};
    data.bed = QStringLiteral("2,500");
    data.bes = QStringLiteral("0");
    data.mande_hesab = QStringLiteral("2,500");
    data.besbed = Texts::debtor;
    return statementReport(data);
}

// A stored label as a Persian label reads: the colon at its end.
QString colonLast(const QString& label)
{
    return label.startsWith(QLatin1Char(':')) ? label.mid(1) + QLatin1Char(':') : label;
}

// Whether a text read back from a PDF holds phrase as a reader sees it: the direction marks of the
// reader dropped and blanks taken as one, so a space the paper shows between a word and a number counts.
bool reads(const QString& text, const QString& phrase)
{
    static const QRegularExpression marks(QStringLiteral("\\p{Cf}"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const auto plain = [](const QString& t) {
        return t.normalized(QString::NormalizationForm_KC).remove(marks).replace(blanks, QStringLiteral(" "));
    };
    return plain(text).contains(plain(phrase));
}

// What the printer gets: the report printed to a PDF file through a printer, read back.
QString printedText(const Report& report, const QString& pdf)
{
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        report.setPageLayout(&printer);
        report.render(&printer);
    }
    return test::pdfText(pdf);
}

// What the preview window shows at its start (the top of the first page), drawn into a PDF and read back.
QString previewText(const Report& report, const QString& pdf)
{
    inPreview(report, [&](QDialog* dialog) {
        dialog->setWindowState(Qt::WindowNoState);
        dialog->resize(1000, 1000);
        QTest::qWait(100);
        QPdfWriter writer(pdf);
        writer.setResolution(96);
        writer.setPageSize(QPageSize(QSizeF(dialog->size()) * 0.75, QPageSize::Point));
        writer.setPageMargins({});
        dialog->render(&writer);
    });
    return test::pdfText(pdf);
}

// Once a modal dialog of type T is up (within a few seconds), runs act on it and presses its OK, which
// sets the printer from the dialog's boxes. A message box the OK brings up is closed with a warning, and
// a dialog that refuses its OK is cancelled, so that a test fails rather than waits.
template <class T> void acceptNext(std::function<void(T*)> act = {})
{
    auto* poll = new QTimer;
    poll->setInterval(20);
    const QDeadlineTimer deadline(5000);
    QObject::connect(poll, &QTimer::timeout, [poll, act, deadline] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog && !deadline.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        if (!dialog)
            return;
        if (act)
            act(dialog);
        QTimer closer;
        closer.setInterval(50);
        QObject::connect(&closer, &QTimer::timeout, [dialog] {
            QWidget* top = QApplication::activeModalWidget();
            if (top && top != dialog) {
                qWarning("closed on OK: %s",
                         qPrintable(top->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))
                                        ? top->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text()
                                        : top->windowTitle()));
                top->close();
            }
        });
        closer.start();
        dialog->accept();
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start();
}

// The preview's page setup, choosing a paper, its orientation and margins.
void choosePaper(QDialog* preview, QPageSize::PageSizeId paper, QPageLayout::Orientation orientation,
                 qreal marginMm)
{
    acceptNext<QPageSetupDialog>([=](QPageSetupDialog* dialog) {
        auto* sizes = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        for (int i = 0; i < sizes->count(); ++i)
            if (sizes->itemData(i).value<QPageSize>().id() == paper)
                sizes->setCurrentIndex(i);
        auto* units = dialog->findChild<QComboBox*>(QStringLiteral("unitCombo"));
        units->setCurrentIndex(units->findData(QVariant::fromValue(QPageLayout::Millimeter)));
        dialog
            ->findChild<QRadioButton*>(orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                             : QStringLiteral("portrait"))
            ->click();
        for (const char* name : {"leftMargin", "rightMargin", "topMargin", "bottomMargin"})
            dialog->findChild<QDoubleSpinBox*>(QLatin1String(name))->setValue(marginMm);
    });
    preview->findChild<QAction*>(QStringLiteral("page_setup"))->trigger();
}

// The preview's print button, printing to a PDF file through the print dialog; choose sets the dialog's
// other boxes.
void printFromPreview(QDialog* preview, const QString& pdf,
                      const std::function<void(QPrintDialog*)>& choose = {})
{
    // The print dialog opens only where a print server offers a printer.
    std::optional<test::PrintQueue> server;
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        server.emplace();
    acceptNext<QPrintDialog>([=](QPrintDialog* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        printers->setCurrentIndex(printers->count() - 1); // print to file
        dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(pdf);
        if (choose)
            choose(dialog);
    });
    preview->findChild<QAction*>(QStringLiteral("print"))->trigger();
}

// The preview's print button, printing to a print queue chosen in the print dialog.
void printToQueue(QDialog* preview, const QString& queue,
                  const std::function<void(QPrintDialog*)>& choose = {})
{
    acceptNext<QPrintDialog>([=](QPrintDialog* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        const int at = printers->findText(queue);
        QVERIFY2(at >= 0, qPrintable(queue));
        printers->setCurrentIndex(at);
        if (choose)
            choose(dialog);
    });
    preview->findChild<QAction*>(QStringLiteral("print"))->trigger();
}

// Cancels the preview's progress box once it has counted a page, while it lives.
class CancelProgress
{
public:
    explicit CancelProgress(QDialog* preview)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, preview] {
            if (auto* box = preview->findChild<QProgressDialog*>(); box && box->value() >= 1) {
                box->cancel();
                m_timer.stop();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

int previewPageCount(QDialog* preview)
{
    return preview->findChild<QSpinBox*>(QStringLiteral("page"))->maximum();
}

// The size of each page of a PDF in whole points.
QList<QSize> pdfPageSizes(const QString& pdf)
{
    static const QRegularExpression page(
        QStringLiteral("Page\\s+\\d+\\s+size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    QList<QSize> sizes;
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                         QStringLiteral("-l"), QStringLiteral("9999"), pdf});
    for (auto it = page.globalMatch(info); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sizes << QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()));
    }
    return sizes;
}

// The text of each page of a PDF.
QStringList pdfPages(const QString& pdf)
{
    QStringList pages = test::pdfText(pdf).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Whether a PDF holds the pages of a report on a paper: each page that size, with the report's footer
// and its own number when the report has a footer; every listed word once in the whole document.
// Gives what is wrong, empty when nothing is.
QString wrongPages(const QString& pdf, const QSize& paperPoints, bool footer, const QStringList& once,
                   const QList<int>& numbers)
{
    const QList<QSize> sizes = pdfPageSizes(pdf);
    const QStringList pages = pdfPages(pdf);
    if (sizes.size() != numbers.size() || pages.size() != numbers.size())
        return QStringLiteral("%1 pages (%2 texts), not %3")
            .arg(sizes.size())
            .arg(pages.size())
            .arg(numbers.size());
    for (int p = 0; p < pages.size(); ++p) {
        const QSize size = sizes.at(p);
        if (std::abs(size.width() - paperPoints.width()) > 1 ||
            std::abs(size.height() - paperPoints.height()) > 1)
            return QStringLiteral("page %1 is %2 x %3 pt").arg(p + 1).arg(size.width()).arg(size.height());
        const QStringList words = test::bareWords(pages.at(p));
        if (footer && !(hasWords(pages.at(p), Texts::software) && words.contains(Texts::footer) &&
                        words.contains(QString::number(numbers.at(p)))))
            return QStringLiteral("page %1 lacks its footer or number %2:\n%3")
                .arg(p + 1)
                .arg(numbers.at(p))
                .arg(pages.at(p));
    }
    const QStringList words = test::bareWords(pages.join(QLatin1Char(' ')));
    for (const QString& word : once)
        if (words.count(word) != 1)
            return QStringLiteral("%1 printed %2 times").arg(word).arg(words.count(word));
    return {};
}

// A report of the template with rows enough for several pages, each row with its own number, printed
// once: the numbers.
Report severalPages(const QString& form, QStringList* numbers)
{
    const int rows = form == QLatin1String("soorat")     ? 140
                     : form == QLatin1String("ashkhas")  ? 120
                     : form == QLatin1String("malekin2") ? 4
                                                         : 24;
    QList<ReportRow> list;
    for (int i = 0; i < rows; ++i) {
        const QString number = QString::number(70001 + i);
        *numbers << number;
        ReportRow row;
        for (const auto& field : ReportForm::builtIn(form).fields)
            row.insert(field.first,
                       field.second ? QVariant(12500000) : QVariant(QStringLiteral("خیابان نمونه کوچه دوم")));
        row.insert(QStringLiteral("date"), QStringLiteral("1405/09/21"));
        for (const char* unique : {"name_ashkhas", "id_malekin", "id_motaghaziyan"})
            row.insert(QString::fromLatin1(unique), number);
        row.insert(QStringLiteral("sharh_radif"), QStringLiteral("سند شماره ") + number);
        list << row;
    }
    Report report(ReportForm::builtIn(form));
    report.setRows(list);
    return report;
}

// The print dialog's "Properties" page: act sets it, then its OK is pressed.
void onPropertiesPage(QPrintDialog* print, const std::function<void(QDialog*)>& act)
{
    acceptNext<QDialog>([act](QDialog* page) {
        QVERIFY(page->inherits("QPrintPropertiesDialog"));
        act(page);
    });
    print->findChild<QPushButton*>(QStringLiteral("properties"))->click();
}

// Chooses an option of the printer's own on the Properties page's advanced tab ("Color Mode" ->
// "Grayscale"), where the printer's description offers it under that title.
void chooseAdvanced(QDialog* properties, const QString& title, const QString& choice)
{
    for (QLabel* label : properties->findChildren<QLabel*>()) {
        auto* form =
            label->parentWidget() ? qobject_cast<QFormLayout*>(label->parentWidget()->layout()) : nullptr;
        int row = -1;
        QFormLayout::ItemRole role;
        if (label->text() != title || !form)
            continue;
        form->getWidgetPosition(label, &row, &role);
        QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
        auto* choices = field && field->widget() ? field->widget()->findChild<QComboBox*>() : nullptr;
        QVERIFY2(choices, qPrintable(title));
        const int at = choices->findText(choice);
        QVERIFY2(at >= 0, qPrintable(choice));
        choices->setCurrentIndex(at);
        return;
    }
    QFAIL(qPrintable(QStringLiteral("no option ") + title));
}

// A page setup's paper box set to a paper, and the orientation.
void choosePaperIn(QWidget* setup, QPageSize::PageSizeId paper, QPageLayout::Orientation orientation)
{
    auto* sizes = setup->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    for (int i = 0; i < sizes->count(); ++i)
        if (sizes->itemData(i).value<QPageSize>().id() == paper)
            sizes->setCurrentIndex(i);
    setup
        ->findChild<QRadioButton*>(orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                         : QStringLiteral("portrait"))
        ->click();
}

// The four margins a page setup shows, in millimetres: left, right, top, bottom.
QList<double> marginsShown(QWidget* setup)
{
    auto* units = setup->findChild<QComboBox*>(QStringLiteral("unitCombo"));
    const auto unit = units->currentData().value<QPageLayout::Unit>();
    const qreal toMm = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {1, 0, 0, 0}, unit)
                           .margins(QPageLayout::Millimeter)
                           .left();
    QList<double> margins;
    for (const char* name : {"leftMargin", "rightMargin", "topMargin", "bottomMargin"})
        margins << std::round(setup->findChild<QDoubleSpinBox*>(QLatin1String(name))->value() * toMm * 100) /
                       100;
    return margins;
}

// How many pixels of a PDF's first page, drawn small, are coloured (not a shade of gray).
int colouredPixels(const QString& pdf)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("24"), QStringLiteral("-f"),
                                     QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, base});
    const QImage page(base + QStringLiteral(".png"));
    int coloured = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 24)
                ++coloured;
        }
    return page.isNull() ? -1 : coloured;
}

// How near the sheet's edges the ink of a PDF's first page comes, drawn at dpi dots an inch: the blank
// dots to the left, right, top and bottom of it; none when the page is blank or cannot be drawn.
QList<int> inkEdges(const QString& pdf, int dpi)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, base});
    const QImage page(base + QStringLiteral(".png"));
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (std::min({c.red(), c.green(), c.blue()}) > 240)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    if (right < 0)
        return {};
    return {left, page.width() - 1 - right, top, page.height() - 1 - bottom};
}

// Calls shown with each progress box as it is shown, while it lives.
class ProgressShown : public QObject
{
public:
    explicit ProgressShown(std::function<void(QProgressDialog*)> shown) : m_shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    ~ProgressShown() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QProgressDialog*>(watched))
                m_shown(box);
        return false;
    }

private:
    std::function<void(QProgressDialog*)> m_shown;
};

// The preview's pages as a PDF of its own export, page by page.
QStringList previewPages(QDialog* preview, const QString& pdf)
{
    SavePath answer(pdf);
    preview->findChild<QAction*>(QStringLiteral("export_pdf"))->trigger();
    return pdfPages(pdf);
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void objectsShowTheirDesignTextsUntilSet_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("design");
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
        QCOMPARE(report.object(object), design);
        QVERIFY(report.text().contains(design));
        const QString date =
            ReportTexts::reportDate({QStringLiteral("1402"), QStringLiteral("02"), QStringLiteral("05")});
        QCOMPARE(date, Texts::reportDate + QStringLiteral("1402/2/5"));
        report.setObject(object, date);
        QCOMPARE(report.object(object), date);
        QVERIFY(report.text().contains(date));
        // A name the template lacks is skipped.
        report.setObject(QStringLiteral("Memo999"), QStringLiteral("x"));
        QCOMPARE(report.object(QStringLiteral("Memo999")), QString());
    }

    void valuesAreFormattedEscapedAndWhole()
    {
        Report report(ReportForm::builtIn(QStringLiteral("malekin")));
        ReportRow row = file(7);
        row.insert(QStringLiteral("name_malek"), QStringLiteral("<b>a & b</b>"));
        report.setRows({row});
        const QString text = report.text();
        QVERIFY(text.contains(QStringLiteral("12,500,000")));
        QVERIFY(text.contains(QStringLiteral("<b>a & b</b>")));
        QVERIFY(report.html().contains(QStringLiteral("&lt;b&gt;a &amp; b&lt;/b&gt;")));
        // "%2.0n" prints 0; the long address prints whole.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("(^|\\s)0(\\s|$)"))));
        QVERIFY(text.contains(QString(400, QLatin1Char('x'))));
        // Values are never read as placeholders.
        row.insert(QStringLiteral("name_malek"), QStringLiteral("[[Memo7]] {{fee_kol}}"));
        report.setRows({row});
        QVERIFY(report.text().contains(QStringLiteral("[[Memo7]] {{fee_kol}}")));
    }

    void statementAmountsAndSummary()
    {
        StatementPrint data;
        data.accountName = QStringLiteral("account <1>");
        data.dateText = Texts::reportDate + QStringLiteral("1402/2/5");
        data.lines = {{QStringLiteral("1402/02/05"), QStringLiteral("first"), 2500, 0},
                      {QStringLiteral("1402/02/06"), QStringLiteral("second"), 0, 1000}};
        data.bed = QStringLiteral("2,500");
        data.bes = QStringLiteral("1,000");
        data.mande_hesab = QStringLiteral("1,500");
        data.besbed = Texts::debtor;
        const Report report = statementReport(data);
        // A 0 shows empty ("###,###").
        const QString html = report.html();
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
        QTest::newRow("none") << ReportRow{} << QString();
        QTest::newRow("parking and heating")
            << ReportRow{{"parking", "2"}, {"shoofaj", -1}}
            << Texts::parking + QStringLiteral(" 2 - ") + Texts::shoofaj + QStringLiteral(" - ");
        QTest::newRow("True and False words")
            << ReportRow{{"shoomine", "True"}, {"estakhr", "False"}, {"shoofaj", 0}}
            << Texts::shoomine + QStringLiteral(" - ");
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
        QTest::newRow("owners on A4")
            << "malekin" << 7 << "595(\\.\\d+)? x 84[12](\\.\\d+)?" << 3 << Texts::ownersTitle;
        QTest::newRow("one sheet per file")
            << "malekin2" << 3 << "595(\\.\\d+)? x 4(19|20)(\\.\\d+)?" << 3 << QString();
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
        // An address of a usual length: a longer one makes its card taller (printedValuesAreWhole).
        for (int i = 1; i <= rows; ++i) {
            list << file(1000 + i);
            list.last().insert(QStringLiteral("address_melk"), QString(40, QLatin1Char('x')));
        }
        report.setRows(list);
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        report.writePdf(pdf);
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+(%1) pts").arg(size))),
                 qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))),
                 qPrintable(info));
        QCOMPARE(report.pageCount(), pages);
        const QString text = test::pdfText(pdf);
        if (!title.isEmpty()) {
            QVERIFY2(hasWords(text, title), qPrintable(text));
            QVERIFY(hasWords(text, Texts::software));
        }
        for (int i = 1; i <= rows; ++i)
            QVERIFY2(hasWords(text, QString::number(1000 + i)), qPrintable(text));
        if (rows)
            QVERIFY(hasWords(text, QStringLiteral("12,500,000")));
    }

    void reportAsXlsx()
    {
        QTemporaryDir dir;
        Report report(ReportForm::builtIn(QStringLiteral("malekin")));
        report.setObject(QStringLiteral("Memo7"), QStringLiteral("today"));
        report.setRows({file(1), file(2)});
        const QString path = dir.filePath(QStringLiteral("r.xlsx"));
        report.writeXlsx(path);
        const QString xml = sheetXml(path);
        QVERIFY(xml.contains(QStringLiteral("rightToLeft=\"1\"")));
        QCOMPARE(xml.count(QStringLiteral("<v>12500000</v>")), 2);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("r.xlsx")});
        const QString strings = run(QStringLiteral("unzip"),
                                    {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")});
        QVERIFY(strings.contains(QStringLiteral("today")) || xml.contains(QStringLiteral("today")));
    }

    // What a spreadsheet program reads back is what was stored: _xHHHH_ stays as typed, integers and
    // amounts a double holds are numbers, text of digits stays text, longer amounts keep their digits.
    void xlsxCellsReadBackAsStored_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("amount");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        const QString typed = QStringLiteral("_x0041_ and _x00e9_ and _x005F_x0042_");
        QTest::newRow("escape-like text") << QVariant(typed) << false << "s" << typed;
        QTest::newRow("escape-like title text in an amount column")
            << QVariant(typed) << true << "s" << typed;
        QTest::newRow("file number") << QVariant(qlonglong(17)) << false << "n"
                                     << "17";
        QTest::newRow("small integer") << QVariant(int(-1)) << false << "n"
                                       << "-1";
        QTest::newRow("unsigned number") << QVariant(uint(4000000000u)) << false << "n"
                                         << "4000000000";
        QTest::newRow("digits typed as text") << QVariant(QStringLiteral("120")) << false << "s"
                                              << "120";
        QTest::newRow("amount 2^53") << QVariant(qlonglong(9007199254740992LL)) << true << "n"
                                     << "9007199254740992";
        QTest::newRow("amount 2^53 + 1") << QVariant(qlonglong(9007199254740993LL)) << true << "s"
                                         << "9007199254740993";
        QTest::newRow("largest amount") << QVariant(qlonglong(9223372036854775807LL)) << true << "s"
                                        << "9223372036854775807";
        QTest::newRow("negative amount beyond a double")
            << QVariant(qlonglong(-9007199254740993LL)) << true << "s"
            << "-9007199254740993";
        QTest::newRow("amount read as text") << QVariant(QStringLiteral("9223372036854775807")) << true << "s"
                                             << "9223372036854775807";
        QTest::newRow("integer beyond a double")
            << QVariant(qulonglong(18446744073709551615ULL)) << false << "s"
            << "18446744073709551615";
        QTest::newRow("amount") << QVariant(qlonglong(12500000)) << true << "n"
                                << "12500000";
    }
    void xlsxCellsReadBackAsStored()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, amount);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.xlsx"));
        XlsxSheet sheet(path, {{QStringLiteral("_x0041_"), amount}});
        sheet.addRow({value});
        sheet.addTextRow({QStringLiteral("_x0041_")});
        sheet.finish();
        QCOMPARE(sheet.cutCells(), 0);
        const QHash<QString, SheetCell> cells = sheetCells(path);
        QCOMPARE(cells.value(QStringLiteral("A1")).text, QStringLiteral("_x0041_"));
        QCOMPARE(cells.value(QStringLiteral("A2")).kind, kind);
        QCOMPARE(cells.value(QStringLiteral("A2")).text, text);
        QCOMPARE(cells.value(QStringLiteral("A3")).text, QStringLiteral("_x0041_"));
    }

    // A cell over the sheet's limit is cut at a whole character and counted; the rows go on.
    void xlsxLongCellsAreCutAndCounted()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.xlsx"));
        const QString emoji = QStringLiteral("\U0001F600");
        // The emoji's second half would be the 32,768th unit.
        const QString straddling = QString(32766, QLatin1Char('a')) + emoji + QStringLiteral("tail");
        const QString note = QString(40000, QChar(0x0628));
        const QString exact = QString(32765, QLatin1Char('b')) + emoji;
        XlsxSheet sheet(path, {{QStringLiteral("a"), false}, {QStringLiteral("b"), false}});
        sheet.addRow({straddling, note});
        sheet.addRow({exact, QStringLiteral("after")});
        sheet.finish();
        QCOMPARE(sheet.cutCells(), 2);
        const QHash<QString, SheetCell> cells = sheetCells(path);
        QCOMPARE(cells.value(QStringLiteral("A2")).text, QString(32766, QLatin1Char('a')));
        QCOMPARE(cells.value(QStringLiteral("B2")).text, note.left(32767));
        QCOMPARE(cells.value(QStringLiteral("A3")).text, exact);
        QCOMPARE(cells.value(QStringLiteral("B3")).text, QStringLiteral("after"));
    }

    // The preview's workbook: the captions as printed, from the right, and no internal names.
    void previewWorkbookHasThePrintedCaptions_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("statement") << "soorat"
                                   << QStringList{QStringLiteral("تاریخ"), QStringLiteral("شرح"),
                                                  QStringLiteral("بدهکار"), QStringLiteral("بستانکار")};
        QTest::newRow("persons") << "ashkhas"
                                 << QStringList{QStringLiteral("نام"), QStringLiteral("تلفن"),
                                                QStringLiteral("آدرس"), QStringLiteral("مهارت")};
        QTest::newRow("third owners' list")
            << "malekin3"
            << QStringList{QStringLiteral("فایل شماره"), QStringLiteral("نوع درخواست"),
                           QStringLiteral("نوع ملک"), QStringLiteral("تاریخ ثبت")};
    }
    void previewWorkbookHasThePrintedCaptions()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, captions);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.xlsx"));
        const QString date = Texts::reportDate + QStringLiteral("1402/2/5");
        Report report(ReportForm::builtIn(form));
        if (form == QLatin1String("soorat")) {
            report = oneLineStatement(date, QStringLiteral("1402/02/05"), QStringLiteral("first"));
        } else {
            report.setObject(QStringLiteral("Memo7"), date);
            report.setRows({{{"id_malekin", 5},
                             {"moamele_type", "m"},
                             {"melk_type", "t"},
                             {"malekin_date", "1402/02/05"},
                             {"name_ashkhas", "n"},
                             {"tell_ashkhas", "0912"},
                             {"address_ashkhas", "ad"},
                             {"maharat_ashkhas", "sk"}}});
        }
        report.writeXlsx(path);
        QVERIFY(sheetXml(path).contains(QStringLiteral("rightToLeft=\"1\"")));
        const QHash<QString, SheetCell> cells = sheetCells(path);
        QCOMPARE(sheetRow(cells, 1).mid(0, captions.size()), captions);
        QStringList texts;
        for (const SheetCell& cell : cells)
            texts << cell.text;
        QVERIFY2(texts.contains(date), qPrintable(texts.join(QLatin1Char('|'))));
        for (const QString& internal : QStringList{"Memo7", "Memo43", "name_soorat", "sharh_radif", "bed",
                                                   "bes", "date", "id_malekin", "name_ashkhas"})
            QVERIFY2(!texts.contains(internal), qPrintable(internal));
        if (form == QLatin1String("soorat")) {
            QCOMPARE(sheetRow(cells, 2), (QStringList{QStringLiteral("1402/02/05"), QStringLiteral("first"),
                                                      QStringLiteral("2500"), QStringLiteral("0")}));
            QCOMPARE(cells.value(QStringLiteral("C2")).kind, QStringLiteral("n"));
            // The totals under their columns.
            bool totals = false;
            for (int r = 3; r < 10; ++r)
                totals =
                    totals || sheetRow(cells, r) == QStringList{QStringLiteral("جمع:"), QString(),
                                                                QStringLiteral("2,500"), QStringLiteral("0")};
            QVERIFY(totals);
        }
    }

    // An office's template whose captions and title hold characters of the private and presentation
    // ranges: the workbook holds them as printed, and stored values holding them as stored.
    void workbookKeepsTheTemplatesOwnCharacters_data()
    {
        QTest::addColumn<QString>("chars");
        QTest::newRow("rial sign") << QStringLiteral("\uFDFC");
        QTest::newRow("lam-alef") << QStringLiteral("\uFEFB");
        QTest::newRow("pasted presentation forms") << QStringLiteral("\uFEB3\uFEFC\uFEE1 \uFB8E");
        QTest::newRow("byte order mark") << QStringLiteral("\uFEFF");
        QTest::newRow("private use") << QStringLiteral("\uE001\uF000");
    }
    void workbookKeepsTheTemplatesOwnCharacters()
    {
        QFETCH(QString, chars);
        QTemporaryDir dir;
        const QString name = QStringLiteral("نام مالک") + chars;
        const QString total = QStringLiteral("قیمت کل") + chars;
        const QString perMetre = QStringLiteral("قیمت متری") + chars;
        const QString address = QStringLiteral("آدرس") + chars;
        const QString title = Texts::ownersTitle + chars;
        const QString html =
            QStringLiteral(
                "<!-- page 210x297 margin 10 -->\n"
                "<!-- band title --><p align=\"center\">%1 [[Memo7|x]]</p><!-- /band -->\n"
                "<!-- band header --><table width=\"100%\"><tr><td width=\"25%\">%2</td>"
                "<td width=\"25%\">%3</td><td width=\"50%\"></td></tr></table><!-- /band -->\n"
                "<!-- band row --><table width=\"100%\"><tr><td width=\"25%\">{{name_malek}}</td>"
                "<td width=\"25%\">{{fee_kol|money}}</td><td width=\"20%\">%4 {{fee_metri|money}}</td>"
                "<td width=\"20%\">{{address_melk}}</td><td width=\"10%\">:%5</td></tr></table>"
                "<!-- /band -->\n")
                .arg(title, name, total, perMetre, address);
        const QString formPath = dir.filePath(QStringLiteral("office.html"));
        QFile formFile(formPath);
        QVERIFY(formFile.open(QIODevice::WriteOnly) && formFile.write(html.toUtf8()) > 0);
        formFile.close();

        // Stored values with the Rial sign, lam-alef and pasted forms.
        const QString storedAddress =
            QStringLiteral("\u062E\u06CC\u0627\u0628\u0627\u0646 \uFEFB\u0644\u0647 \uFDFC");
        const QString storedName = QStringLiteral("\uFEB3\uFEFC\uFEE1 \u0645\u0627\u0644\u06A9");
        const QString date = QStringLiteral("today \uFDFC\uFEFB");
        Report report(ReportForm::fromFile(QStringLiteral("office"), formPath));
        report.setObject(QStringLiteral("Memo7"), date);
        report.setRows({{{"name_malek", storedName},
                         {"fee_kol", 12500000},
                         {"fee_metri", 250000},
                         {"address_melk", storedAddress}}});
        const QString path = dir.filePath(QStringLiteral("office.xlsx"));
        report.writeXlsx(path);

        // As printed: a byte order mark may be dropped.
        const auto printed = [](QStringList texts) {
            for (QString& text : texts)
                text = text.remove(QChar(0xFEFF)).simplified();
            return texts;
        };
        const QHash<QString, SheetCell> cells = sheetCells(path);
        QCOMPARE(printed(sheetRow(cells, 1)), printed({address, perMetre, total, name}));
        QCOMPARE(sheetRow(cells, 2), (QStringList{storedAddress, QStringLiteral("250000"),
                                                  QStringLiteral("12500000"), storedName}));
        QCOMPARE(sheetRow(cells, 3), QStringList());
        QCOMPARE(printed(sheetRow(cells, 4)), printed({title + QLatin1Char(' ') + date}));
        QCOMPARE(cells.size(), 9);
        QVERIFY(report.text().contains(storedAddress));
        QVERIFY(report.text().contains(storedName));
    }

    // Words with lam-alef are in the text layer of every printed template.
    void pdfTextKeepsLamAlef_data()
    {
        QTest::addColumn<QString>("form");
        for (const char* form : {"ashkhas", "malekin", "malekin2", "malekin3", "motaghaziyan", "soorat"})
            QTest::newRow(form) << QString::fromLatin1(form);
    }
    void pdfTextKeepsLamAlef()
    {
        QFETCH(QString, form);
        QTemporaryDir dir;
        // "کلاس" in every field, "سلام" in every object; the footer's "املاک" is the template's own.
        const QString value = QStringLiteral("\u06a9\u0644\u0627\u0633");
        const QString object = QStringLiteral("\u0633\u0644\u0627\u0645");
        Report report(ReportForm::builtIn(form));
        for (const char* name : {"Memo7", "Memo28", "Memo43", "name_soorat", "bed", "bes", "besbed"})
            report.setObject(QString::fromLatin1(name), object);
        ReportRow row;
        for (const auto& field : report.form().fields)
            row.insert(field.first, field.second ? QVariant(1000) : QVariant(value));
        report.setRows({row});
        const QString pdf = dir.filePath(QStringLiteral("l.pdf"));
        report.writePdf(pdf);
        const QString text = test::pdfText(pdf);
        const QStringList found = test::words(text);
        for (const QString& word : {value, object})
            QVERIFY2(found.contains(word), qPrintable(text));
        if (form != QLatin1String("malekin2"))
            QVERIFY2(hasWords(text, QStringLiteral("نرم افزار املاک ورنیک")), qPrintable(text));
    }

    // A value longer than its box prints whole: it wraps within its row, which grows.
    void printedValuesAreWhole_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("field");
        for (const auto& [form, fields] : QList<QPair<const char*, QStringList>>{
                 {"soorat", {"sharh_radif"}},
                 {"ashkhas", {"name_ashkhas", "tell_ashkhas", "address_ashkhas", "maharat_ashkhas"}},
                 {"malekin", {"info_melk", "address_melk"}},
                 {"malekin2", {"tell_ashkhas", "address_melk", "info_melk", "Memo39"}},
                 {"malekin3", {"info_melk", "tell_ashkhas", "address_melk"}},
                 {"motaghaziyan", {"info_melk", "tell_ashkhas"}}})
            for (const QString& field : fields)
                QTest::addRow("%s %s", form, qPrintable(field)) << QString::fromLatin1(form) << field;
    }
    void printedValuesAreWhole()
    {
        QFETCH(QString, form);
        QFETCH(QString, field);
        QTemporaryDir dir;
        const QString value = Texts::chequeReceived + QStringLiteral(" 1405/09/21 200002: ") +
                              QStringLiteral("قسط دوم اجاره واحد هفت بلوک شرقی مجتمع نگین قرارداد 4417 ") +
                              QStringLiteral("تلفن 09121234567 و 09351234567 کد پستی 1593847261 پایان 98765");
        Report report(ReportForm::builtIn(form));
        ReportRow row;
        for (const auto& f : report.form().fields)
            row.insert(f.first, f.second ? QVariant(1000) : QVariant(QStringLiteral("x")));
        row.insert(field, value);
        report.setRows({row});
        const QString pdf = dir.filePath(QStringLiteral("w.pdf"));
        report.writePdf(pdf);
        const QString text = test::pdfText(pdf);
        const QStringList printed = test::bareWords(text);
        for (const QString& word : test::bareWords(value))
            QVERIFY2(printed.contains(word), qPrintable(word + QLatin1Char('\n') + text));
    }

    // A card taller than a page goes on over the next pages: every line printed once, whole on a page.
    void aCardTallerThanAPageGoesOn()
    {
        QTemporaryDir dir;
        QStringList numbers;
        QString note;
        for (int i = 10001; i <= 10900; ++i) {
            numbers << QString::number(i);
            note += QStringLiteral("بند %1 ").arg(i);
        }
        Report report(ReportForm::builtIn(QStringLiteral("malekin")));
        ReportRow first = file(1), second = file(2);
        first.insert(QStringLiteral("info_melk"), note);
        report.setRows({first, second});
        const QString pdf = dir.filePath(QStringLiteral("tall.pdf"));
        report.writePdf(pdf);
        QVERIFY(report.pageCount() > 2);
        const QStringList printed = test::bareWords(test::pdfText(pdf));
        for (const QString& n : numbers)
            QVERIFY2(printed.count(n) == 1, qPrintable(n));
        QCOMPARE(printed.count(QStringLiteral("owner")), 2);
    }

    // The preview, the PDF and the printer show one rendering: numbers keep the space before them, and
    // labels read as Persian labels do, with the colon at the label's end, whichever end the template
    // stores it at.
    void previewShowsWhatIsPrinted_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("storedLabels");
        QTest::addColumn<QStringList>("readings");
        QTest::newRow("statement: numbers keep the space before them")
            << "soorat" << QStringList()
            << QStringList{QStringLiteral("شماره 57"), QStringLiteral("تاریخ 1405/09/21"),
                           Texts::reportDate + QStringLiteral("1405/9/21")};
        QTest::newRow("statement: summary labels") << "soorat" << QStringList{Texts::total, Texts::balance}
                                                   << QStringList{Texts::total, Texts::balance};
        QTest::newRow("owners' list: colon first and colon last")
            << "malekin" << QStringList{Texts::fileNumber, Texts::requestKind, Texts::registered}
            << QStringList{colonLast(Texts::fileNumber), colonLast(Texts::requestKind), Texts::registered};
        QTest::newRow("requests list") << "motaghaziyan" << QStringList{Texts::applicant, Texts::registered}
                                       << QStringList{colonLast(Texts::applicant), Texts::registered};
        QTest::newRow("third owners' list") << "malekin3" << QStringList{Texts::fileNumber, Texts::unit}
                                            << QStringList{colonLast(Texts::fileNumber), Texts::unit};
    }
    void previewShowsWhatIsPrinted()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, storedLabels);
        QFETCH(QStringList, readings);
        QTemporaryDir dir;
        Report report(ReportForm::builtIn(form));
        if (form == QLatin1String("soorat")) {
            report = oneLineStatement(Texts::reportDate + QStringLiteral("1405/9/21"),
                                      QStringLiteral("1405/09/22"),
                                      QStringLiteral("سند شماره 57 تاریخ 1405/09/21"));
        } else {
            report.setRows({{{"id_malekin", 57},
                             {"id_motaghaziyan", 57},
                             {"name_motaghazi", "n"},
                             {"moamele_type", "m"},
                             {"melk_type", "t"},
                             {"vahed", "3"},
                             {"malekin_date", "1405/09/21"},
                             {"motaghaziyan_date", "1405/09/21"}}});
        }
        // The templates keep their labels as stored.
        QFile stored(QStringLiteral(":/report_forms/%1.html").arg(form));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(stored.readAll());
        for (const QString& label : storedLabels)
            QVERIFY2(html.contains(QLatin1Char('>') + label + QLatin1Char('<')), qPrintable(label));

        const QList<QPair<QString, QString>> outputs = {
            {QStringLiteral("PDF"),
             [&] {
                 report.writePdf(dir.filePath(QStringLiteral("r.pdf")));
                 return test::pdfText(dir.filePath(QStringLiteral("r.pdf")));
             }()},
            {QStringLiteral("printer"), printedText(report, dir.filePath(QStringLiteral("p.pdf")))},
            {QStringLiteral("preview"), previewText(report, dir.filePath(QStringLiteral("v.pdf")))}};
        for (const auto& [output, text] : outputs)
            for (const QString& reading : readings)
                QVERIFY2(reads(text, reading),
                         qPrintable(output + QStringLiteral(": ") + reading + QLatin1Char('\n') + text));
    }

    void previewDialogExportsTheReport()
    {
        QTemporaryDir dir;
        SavePath answer(dir.filePath(QStringLiteral("saved")));
        Report report(ReportForm::builtIn(QStringLiteral("malekin")));
        report.setRows({file(1), file(2)});
        QStringList exports;
        inPreview(report, [&](QDialog* dialog) {
            for (const char* name : {"export_pdf", "export_html", "export_xlsx"})
                if (auto* action = dialog->findChild<QAction*>(QLatin1String(name))) {
                    action->trigger();
                    exports << QLatin1String(name);
                }
        });
        QCOMPARE(exports.size(), 3);
        QVERIFY(run(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("saved.pdf"))})
                    .contains(QStringLiteral("Pages:")));
        QVERIFY(QFile(dir.filePath(QStringLiteral("saved.html"))).size() > 0);
        QVERIFY(sheetXml(dir.filePath(QStringLiteral("saved.xlsx"))).contains(QStringLiteral("12500000")));
    }

    // Page setup decides the paper of the preview, the print and the PDF alike: the bands laid out
    // again for it, every row once, every page on that paper with its footer and number.
    void chosenPaperHoldsEveryRow_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<qreal>("margin");
        QTest::addColumn<QSize>("points");
        const struct
        {
            QString name;
            QPageSize::PageSizeId paper;
            QPageLayout::Orientation orientation;
            qreal margin;
            QSize points;
        } papers[] = {{QStringLiteral("A4 landscape"), QPageSize::A4, QPageLayout::Landscape, 10, {842, 595}},
                      {QStringLiteral("A5"), QPageSize::A5, QPageLayout::Portrait, 10, {420, 595}},
                      {QStringLiteral("Letter, wide margins"),
                       QPageSize::Letter,
                       QPageLayout::Portrait,
                       20,
                       {612, 792}}};
        for (const QString form : {"ashkhas", "malekin", "malekin2", "malekin3", "motaghaziyan", "soorat"})
            for (const auto& paper : papers)
                QTest::newRow(qPrintable(form + QStringLiteral(" on ") + paper.name))
                    << form << int(paper.paper) << int(paper.orientation) << paper.margin << paper.points;
        // Too small for a sheet laid out again: each sheet drawn smaller, whole on its page.
        QTest::newRow("malekin2 on A6") << QStringLiteral("malekin2") << int(QPageSize::A6)
                                        << int(QPageLayout::Portrait) << qreal(10) << QSize(298, 420);
    }
    void chosenPaperHoldsEveryRow()
    {
        QFETCH(QString, form);
        QFETCH(int, paper);
        QFETCH(int, orientation);
        QFETCH(qreal, margin);
        QFETCH(QSize, points);
        QTemporaryDir dir;
        QStringList numbers;
        const Report report = severalPages(form, &numbers);
        const bool footer = report.form().bands.contains(QStringLiteral("footer"));
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        SavePath answer(dir.filePath(QStringLiteral("saved.pdf")));
        int previewPages = 0;
        inPreview(report, [&](QDialog* preview) {
            choosePaper(preview, QPageSize::PageSizeId(paper), QPageLayout::Orientation(orientation), margin);
            previewPages = previewPageCount(preview);
            printFromPreview(preview, printed);
            preview->findChild<QAction*>(QStringLiteral("export_pdf"))->trigger();
        });
        QVERIFY(previewPages > 1);
        if (report.form().rowsPerPage == 1)
            QCOMPARE(previewPages, numbers.size());
        QList<int> all;
        for (int p = 1; p <= previewPages; ++p)
            all << p;
        for (const QString& pdf : {printed, dir.filePath(QStringLiteral("saved.pdf"))}) {
            const QString wrong = wrongPages(pdf, points, footer, numbers, all);
            QVERIFY2(wrong.isEmpty(), qPrintable(QFileInfo(pdf).fileName() + QStringLiteral(": ") + wrong));
        }
    }

    // A band wider than the paper chosen (a fixed width in an office's template) is drawn smaller, whole.
    void aBandWiderThanThePaperIsDrawnSmaller()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("wide.html"));
        QFile form(path);
        QVERIFY(form.open(QIODevice::WriteOnly));
        form.write("<!-- page 297x210 margin 10 -->\n<!-- band row --><table width=\"1000\"><tr>"
                   "<td width=\"100\">{{id_malekin}}</td><td width=\"800\">-</td>"
                   "<td width=\"100\">{{name_malek}}</td></tr></table><!-- /band -->\n");
        form.close();
        Report report(ReportForm::fromFile(QStringLiteral("wide"), path));
        report.setRows({{{"id_malekin", 70001}, {"name_malek", "80001"}}});
        const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
        SavePath answer(saved);
        inPreview(report, [&](QDialog* preview) {
            choosePaper(preview, QPageSize::A4, QPageLayout::Portrait, 10);
            preview->findChild<QAction*>(QStringLiteral("export_pdf"))->trigger();
        });
        const QString wrong =
            wrongPages(saved, {595, 842}, false, {QStringLiteral("70001"), QStringLiteral("80001")}, {1});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // The template's own paper goes through the OK of the page setup and print dialogs: a standard size
    // as those dialogs show it, a custom size kept.
    void ownPaperThroughTheDialogs_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QSize>("points");
        QTest::newRow("one file a sheet, A5 landscape") << QString() << QSize(595, 420);
        QTest::newRow("an office's custom sheet") << QStringLiteral("200x100") << QSize(567, 283);
    }
    void ownPaperThroughTheDialogs()
    {
        QFETCH(QString, size);
        QFETCH(QSize, points);
        QTemporaryDir dir;
        ReportForm form = ReportForm::builtIn(QStringLiteral("malekin2"));
        if (!size.isEmpty()) {
            const QString path = dir.filePath(QStringLiteral("sheet.html"));
            QFile sheet(path);
            QVERIFY(sheet.open(QIODevice::WriteOnly));
            sheet.write(QStringLiteral("<!-- page %1 margin 10 rows-per-page 1 -->\n"
                                       "<!-- band row --><p>{{id_malekin}}</p><!-- /band -->\n")
                            .arg(size)
                            .toUtf8());
            sheet.close();
            form = ReportForm::fromFile(QStringLiteral("sheet"), path);
        }
        Report report(form);
        QList<ReportRow> files;
        for (int id : {70001, 70002, 70003}) {
            files << file(id);
            files.last().insert(QStringLiteral("address_melk"), QStringLiteral("خیابان نمونه"));
            files.last().insert(QStringLiteral("name_malek"), QStringLiteral("owner"));
        }
        report.setRows(files);
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        QString shown;
        inPreview(report, [&](QDialog* preview) {
            acceptNext<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
                const auto* sizes = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
                shown = sizes->currentText();
                if (dialog->findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked())
                    shown += QStringLiteral(" landscape");
            });
            preview->findChild<QAction*>(QStringLiteral("page_setup"))->trigger();
            printFromPreview(preview, printed);
        });
        if (size.isEmpty())
            QCOMPARE(shown, QPageSize(QPageSize::A5).name() + QStringLiteral(" landscape"));
        const QString wrong =
            wrongPages(printed, points, false, {QStringLiteral("70001"), QStringLiteral("70003")}, {1, 2, 3});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // The print dialog's range counts the preview's pages, and only the pages chosen print.
    void printRangePrintsThosePages_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("all") << "all" << QString() << QList<int>{};
        QTest::newRow("pages 2 to 3") << "from-to" << QStringLiteral("2-3") << QList<int>{2, 3};
        QTest::newRow("list 1,3-4") << "list" << QStringLiteral("1,3-4") << QList<int>{1, 3, 4};
        QTest::newRow("the last page") << "from-to" << QStringLiteral("last") << QList<int>{};
    }
    void printRangePrintsThosePages()
    {
        QFETCH(QString, how);
        QFETCH(QString, range);
        QFETCH(QList<int>, pages);
        QTemporaryDir dir;
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        const int count = report.pageCount();
        QVERIFY(count >= 4);
        if (how == QLatin1String("all"))
            for (int p = 1; p <= count; ++p)
                pages << p;
        if (range == QLatin1String("last")) {
            pages = {count};
            range = QStringLiteral("%1-%1").arg(count);
        }
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        QList<int> offered;
        inPreview(report, [&](QDialog* preview) {
            printFromPreview(preview, printed, [&](QPrintDialog* dialog) {
                auto* from = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
                auto* to = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
                offered = {from->value(), to->value(), to->maximum()};
                if (how == QLatin1String("from-to")) {
                    dialog->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
                    from->setValue(range.section(QLatin1Char('-'), 0, 0).toInt());
                    to->setValue(range.section(QLatin1Char('-'), 1, 1).toInt());
                } else if (how == QLatin1String("list")) {
                    dialog->findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"))->setChecked(true);
                    dialog->findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"))->setText(range);
                }
            });
        });
        QCOMPARE(offered, (QList<int>{1, count, count}));
        const QString wrong = wrongPages(printed, {595, 842}, true,
                                         how == QLatin1String("all") ? numbers : QStringList(), pages);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void pdfCancelLeavesTheDestinationAsItWas()
    {
        QTemporaryDir dir;
        Report report(ReportForm::builtIn(QStringLiteral("malekin")));
        QList<ReportRow> list;
        for (int i = 1; i <= 60; ++i)
            list << file(i);
        report.setRows(list);
        QVERIFY(report.pageCount() > 1);
        const auto cancelOnSecondPage = [](int done, int) { return done < 1; };

        const QString missing = dir.filePath(QStringLiteral("new.pdf"));
        report.writePdf(missing, cancelOnSecondPage);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        const QString existing = dir.filePath(QStringLiteral("old.pdf"));
        QFile old(existing);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        report.writePdf(existing, cancelOnSecondPage);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("old.pdf")});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        old.close();

        // Finished: the new document replaces it.
        report.writePdf(existing);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("old.pdf")});
        QVERIFY(run(QStringLiteral("pdfinfo"), {existing}).contains(QStringLiteral("Pages:")));
    }

    // A text is found where it prints: on the pages a reader of the PDF finds it on, once each (a card
    // going on over pages gives each line to one page), letters matched without regard to case, and
    // each place over the ink of its text.
    void findGivesThePlacesAsPrinted()
    {
        QTemporaryDir dir;
        QString note;
        for (int i = 10001; i <= 10900; ++i)
            note += QStringLiteral("بند %1 ").arg(i);
        Report report(ReportForm::builtIn(QStringLiteral("malekin")));
        ReportRow first = file(1), second = file(2);
        first.insert(QStringLiteral("info_melk"), note);
        report.setRows({first, second});
        const QString pdf = dir.filePath(QStringLiteral("tall.pdf"));
        report.writePdf(pdf);
        QVERIFY(report.pageCount() > 2);

        const QSize size = report.contentSize().toSize();
        for (const QString& word : {QStringLiteral("10001"), QStringLiteral("10450"), QStringLiteral("10900"),
                                    QStringLiteral("OWNER"), Texts::software}) {
            const QList<int> printed = pagesHolding(pdf, word.split(QLatin1Char(' ')).first().toLower());
            QVERIFY2(!printed.isEmpty(), qPrintable(word));
            QList<int> found;
            for (int page = 0; page < report.pageCount(); ++page) {
                const QList<QRectF> places = report.find(page, word);
                if (places.isEmpty())
                    continue;
                found << page;
                QImage image(size, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                report.paintPage(&painter, page);
                painter.end();
                for (const QRectF& place : places) {
                    QVERIFY2(QRectF(QPointF(), size).contains(place), qPrintable(word));
                    // Ink: pixels far from the ground the place mostly has (dark text on a light
                    // box, white text on a bar).
                    const QRect pixels = place.toAlignedRect() & image.rect();
                    QHash<QRgb, int> colours;
                    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                        for (int x = pixels.left(); x <= pixels.right(); ++x)
                            ++colours[image.pixel(x, y)];
                    const QRgb ground = std::max_element(colours.begin(), colours.end()).key();
                    int ink = 0;
                    for (auto it = colours.begin(); it != colours.end(); ++it)
                        if (std::abs(qRed(it.key()) - qRed(ground)) +
                                std::abs(qGreen(it.key()) - qGreen(ground)) +
                                std::abs(qBlue(it.key()) - qBlue(ground)) >
                            150)
                            ink += it.value();
                    QVERIFY2(ink > pixels.width() * pixels.height() / 40, qPrintable(word));
                }
                if (word.startsWith(QLatin1Char('1')))
                    QCOMPARE(places.size(), 1);
            }
            QVERIFY2(found == printed, qPrintable(word));
        }
        QVERIFY(report.find(0, QString()).isEmpty());
        QVERIFY(report.find(0, QStringLiteral("nowhere")).isEmpty());
        QVERIFY(report.find(report.pageCount(), QStringLiteral("owner")).isEmpty());
    }

    // The preview's find: Enter goes to the first page that prints the text and marks it there, next
    // and previous go on through the pages and round, another text starts again from the first page,
    // and a text printed nowhere is told.
    void previewFindGoesThroughThePages()
    {
        QTemporaryDir dir;
        test::MessageRecorder messages;
        Report report(ReportForm::builtIn(QStringLiteral("ashkhas")));
        QList<ReportRow> persons;
        for (int i = 1; i <= 120; ++i)
            persons << ReportRow{{"name_ashkhas", i == 30 || i == 95 ? QStringLiteral("Sought %1").arg(i)
                                                                     : QStringLiteral("person %1").arg(i)}};
        report.setRows(persons);
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        report.writePdf(pdf);
        const QList<int> sought = pagesHolding(pdf, QStringLiteral("Sought"));
        QCOMPARE(sought.size(), 2);
        QVERIFY(sought.first() > 0);

        QList<int> shown;
        bool marked = false;
        inPreview(report, [&](QDialog* dialog) {
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("find"));
            auto* page = dialog->findChild<QSpinBox*>(QStringLiteral("page"));
            auto* next = dialog->findChild<QAction*>(QStringLiteral("find_next"));
            auto* previous = dialog->findChild<QAction*>(QStringLiteral("find_previous"));
            QVERIFY(box && page && next && previous);
            dialog->setWindowState(Qt::WindowNoState);
            dialog->resize(900, 700);
            QTest::keyClicks(box, QStringLiteral("sought"));
            QTest::keyClick(box, Qt::Key_Return);
            shown << page->value() - 1;
            // The place is marked where the preview shows it.
            const QImage view = dialog->findChild<QScrollArea*>()->viewport()->grab().toImage();
            for (int y = 0; y < view.height() && !marked; ++y)
                for (int x = 0; x < view.width() && !marked; ++x) {
                    const QColor c = view.pixelColor(x, y);
                    marked = c.red() > 235 && c.green() > 170 && c.green() < 220 && c.blue() > 90 &&
                             c.blue() < 160;
                }
            for (QAction* step : {next, next, previous, previous}) {
                step->trigger();
                shown << page->value() - 1;
            }
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("Sought 95"));
            QTest::keyClick(box, Qt::Key_Return);
            shown << page->value() - 1;
            QVERIFY(messages.texts().isEmpty());
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("nowhere"));
            QTest::keyClick(box, Qt::Key_Return);
            shown << page->value() - 1;
        });
        const int a = sought.at(0), b = sought.at(1);
        QCOMPARE(shown, (QList<int>{a, b, a, b, a, b, b}));
        QVERIFY(marked);
        QCOMPARE(messages.texts(), QStringList{Texts::notFound.arg(QStringLiteral("nowhere"))});
    }

    // A PDF or HTML file that cannot be written is told in Persian with its path, and leaves the path
    // as it was: nothing new, an older file unchanged.
    void unwritableFileIsToldAndLeavesThePath_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("place"); // "missing", "read-only", "full"
        for (const char* kind : {"pdf", "html"})
            for (const char* place : {"missing", "read-only", "full"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(kind), QLatin1String(place))))
                    << QString::fromLatin1(kind) << QString::fromLatin1(place);
    }
    void unwritableFileIsToldAndLeavesThePath()
    {
        QFETCH(QString, kind);
        QFETCH(QString, place);
        QTemporaryDir dir;
        Report report(ReportForm::builtIn(QStringLiteral("malekin")));
        QList<ReportRow> list;
        for (int i = 1; i <= 30; ++i)
            list << file(i);
        report.setRows(list);
        // Root writes into a folder without write permission; /proc takes no new files from anyone.
        const QString path =
            place == QLatin1String("missing")     ? dir.filePath(QStringLiteral("gone/r.") + kind)
            : place == QLatin1String("read-only") ? QStringLiteral("/proc/vrn-report.") + kind
                                                  : dir.filePath(QStringLiteral("r.") + kind);
        if (place == QLatin1String("full")) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        const auto write = [&] {
            if (kind == QLatin1String("pdf"))
                report.writePdf(path);
            else
                report.writeHtml(path);
        };
        QString error;
        if (place == QLatin1String("full")) {
            FullDisk full;
            error = errorOf(write);
        } else {
            error = errorOf(write);
        }
        QCOMPARE(error, place == QLatin1String("missing")
                            ? Texts::folderGone.arg(isolateLeftToRight(QFileInfo(path).absolutePath()),
                                                    isolateLeftToRight(path))
                            : Texts::cannotWrite.arg(isolateLeftToRight(path)));
        if (place == QLatin1String("full")) {
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QFileInfo(path).fileName()});
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old"));
        } else {
            QVERIFY(!QFileInfo::exists(path));
            QVERIFY(
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        }
    }

    // A print that cannot start is told in Persian, with the file it prints to.
    void printerThatCannotStartIsNamed()
    {
        QTemporaryDir dir;
        Report report(ReportForm::builtIn(QStringLiteral("malekin")));
        report.setRows({file(1)});

        QPrinter toFile(QPrinter::HighResolution);
        toFile.setOutputFormat(QPrinter::PdfFormat);
        const QString path = dir.filePath(QStringLiteral("gone/p.pdf"));
        toFile.setOutputFileName(path);
        report.setPageLayout(&toFile);
        QCOMPARE(errorOf([&] { report.render(&toFile); }),
                 Texts::folderGone.arg(isolateLeftToRight(dir.filePath(QStringLiteral("gone"))),
                                       isolateLeftToRight(path)));
        QVERIFY(!QFileInfo::exists(path));

        // A printer the system does not know leaves Qt's printer without a printer or a file.
        QPrinter missing(QPrinter::HighResolution);
        missing.setPrinterName(QStringLiteral("Office_Laser"));
        report.setPageLayout(&missing);
        QCOMPARE(errorOf([&] { report.render(&missing); }), Texts::noPrinter);
    }

    // On narrow paper a number, phone or amount that does not fit its cell is drawn smaller, never
    // broken across lines; text of many words still wraps between its words.
    void numbersAreNeverBrokenOnNarrowPaper_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("statement") << "soorat";
        QTest::newRow("persons") << "ashkhas";
        QTest::newRow("owners' list 3") << "malekin3";
    }
    void numbersAreNeverBrokenOnNarrowPaper()
    {
        QFETCH(QString, form);
        QTemporaryDir dir;
        const QString words = QStringLiteral("قسط دوم اجاره واحد هفت بلوک شرقی مجتمع نگین ").repeated(6);
        QStringList whole;
        Report report(ReportForm::builtIn(form));
        if (form == QLatin1String("soorat")) {
            StatementPrint data;
            data.accountName = QStringLiteral("acc");
            for (int i = 0; i < 30; ++i)
                data.lines.append({QStringLiteral("1405/09/21"), words, 134228000 + i, 0});
            data.bed = QStringLiteral("4,026,840,435");
            data.bes = QStringLiteral("134,228,000");
            data.mande_hesab = QStringLiteral("3,892,612,435");
            data.besbed = Texts::debtor;
            report = statementReport(data);
            whole << data.bed << data.bes << data.mande_hesab << QStringLiteral("134,228,029");
        } else {
            QList<ReportRow> rows;
            for (int i = 0; i < 30; ++i) {
                const QString phone = QStringLiteral("091276240%1").arg(10 + i);
                whole << phone;
                rows << ReportRow{{"name_ashkhas", QStringLiteral("person")},
                                  {"tell_ashkhas", phone},
                                  {"address_ashkhas", words},
                                  {"id_malekin", 90001 + i},
                                  {"name_malek", "owner"},
                                  {"fee_kol", 134228000},
                                  {"fee_metri", 12500000},
                                  {"info_melk", words},
                                  {"address_melk", words}};
            }
            report.setRows(rows);
            if (form == QLatin1String("malekin3"))
                whole << QStringLiteral("134,228,000") << QStringLiteral("90030");
        }
        report.setPaper(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait,
                                    QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        const QString pdf = dir.filePath(QStringLiteral("a5.pdf"));
        report.writePdf(pdf);
        const QStringList printed = test::bareWords(test::pdfText(pdf));
        for (const QString& number : std::as_const(whole))
            QVERIFY2(printed.contains(number), qPrintable(number + QLatin1Char('\n') + test::pdfText(pdf)));
        // Words still wrap: the long text prints whole, each word whole.
        for (const QString& word : test::bareWords(words))
            QVERIFY2(printed.contains(word), qPrintable(word));
        QVERIFY(pdfPageSizes(pdf).value(0) == QSize(420, 595));
    }

    // A cancelled print leaves no file (an older one as it was) and is told in Persian; a print that
    // goes through replaces it.
    void cancelledPrintPrintsNothingAndSaysSo()
    {
        QTemporaryDir dir;
        test::MessageRecorder messages;
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));

        // Through the report: nothing left at a new path, an older file kept.
        const auto cancelOnSecondPage = [](int done, int) { return done < 1; };
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        report.setPageLayout(&printer);
        QVERIFY(!report.render(&printer, cancelOnSecondPage));
        QCOMPARE(printer.outputFileName(), path);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QVERIFY(!report.render(&printer, cancelOnSecondPage));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("printed.pdf")});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        old.close();
        QVERIFY(QFile::remove(path));

        // Through the preview: the progress box's cancel.
        QString title, label;
        inPreview(report, [&](QDialog* preview) {
            QTimer cancel;
            cancel.setInterval(0);
            QObject::connect(&cancel, &QTimer::timeout, [&] {
                if (auto* box = preview->findChild<QProgressDialog*>(); box && box->value() >= 1) {
                    title = box->windowTitle();
                    label = box->labelText();
                    box->cancel();
                    cancel.stop();
                }
            });
            cancel.start();
            printFromPreview(preview, path);
        });
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(messages.texts(), QStringList{Texts::printCancelled});
        QCOMPARE(title, Texts::print);
        QVERIFY2(label.contains(QRegularExpression(QStringLiteral("\\p{Arabic}"))), qPrintable(label));

        // A PDF export cancelled says so too.
        messages.clear();
        SavePath answer(dir.filePath(QStringLiteral("saved.pdf")));
        inPreview(report, [&](QDialog* preview) {
            QTimer cancel;
            cancel.setInterval(0);
            QObject::connect(&cancel, &QTimer::timeout, [&] {
                if (auto* box = preview->findChild<QProgressDialog*>(); box && box->value() >= 1) {
                    box->cancel();
                    cancel.stop();
                }
            });
            cancel.start();
            preview->findChild<QAction*>(QStringLiteral("export_pdf"))->trigger();
        });
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(messages.texts(), QStringList{Texts::pdfCancelled});
    }

    // On a print queue a cancel sends nothing: the job reaches the queue only once every page is drawn.
    void aCancelSendsNothingToTheQueue()
    {
        test::PrintQueue queue;
        test::MessageRecorder messages;
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);

        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(queue.name());
        QCOMPARE(printer.printerName(), queue.name());
        report.setPageLayout(&printer);
        QVERIFY(!report.render(&printer, [](int done, int) { return done < 2; }));
        inPreview(report, [&](QDialog* preview) {
            const CancelProgress cancel(preview);
            printToQueue(preview, queue.name());
        });
        QCOMPARE(messages.texts(), QStringList{Texts::printCancelled});
        QCOMPARE(queue.serverJobs(), QStringList());

        // Printed to its end, the queue gets every page once.
        inPreview(report, [&](QDialog* preview) { printToQueue(preview, queue.name()); });
        const QStringList jobs = queue.waitForJobs(1);
        QCOMPARE(jobs.size(), 1);
        const QString wrong =
            wrongPages(jobs.first(), {595, 842}, true, numbers, pagesUpTo(report.pageCount()));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(messages.texts(), QStringList{Texts::printCancelled});
    }

    // A queue gets the paper the preview shows, whatever the printer's own default (A4): the report's
    // own, or the one page setup chose; the dialogs open on it, and a range names the preview's pages.
    void theQueueGetsThePaperShown_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("setUp"); // the paper chosen in page setup
        QTest::addColumn<bool>("range");    // the preview's last two pages only
        QTest::addColumn<QSize>("points");
        QTest::addColumn<QString>("shown"); // what page setup shows after the print
        QTest::addColumn<QString>("media");
        const QString a5 = QPageSize(QPageSize::A5).name();
        QTest::newRow("one file a sheet, A5 landscape") << "malekin2" << QString() << false << QSize(595, 420)
                                                        << a5 + QStringLiteral(" landscape") << "A5";
        QTest::newRow("persons set to A5 in page setup")
            << "ashkhas"
            << "A5" << false << QSize(420, 595) << a5 + QStringLiteral(" portrait") << "A5";
        QTest::newRow("a range of the preview's pages")
            << "ashkhas"
            << "A5" << true << QSize(420, 595) << a5 + QStringLiteral(" portrait") << "A5";
    }
    void theQueueGetsThePaperShown()
    {
        QFETCH(QString, form);
        QFETCH(QString, setUp);
        QFETCH(bool, range);
        QFETCH(QSize, points);
        QFETCH(QString, shown);
        QFETCH(QString, media);
        test::PrintQueue queue;
        QTemporaryDir dir;
        QStringList numbers;
        const Report report = severalPages(form, &numbers);
        QString own = dir.filePath(QStringLiteral("own.pdf"));
        QList<int> expected;
        QString after;
        inPreview(report, [&](QDialog* preview) {
            if (!setUp.isEmpty())
                choosePaper(preview, QPageSize::A5, QPageLayout::Portrait, 10);
            const int count = previewPageCount(preview);
            for (int p = range ? count - 1 : 1; p <= count; ++p)
                expected << p;
            // What the preview shows, page by page.
            SavePath answer(own);
            preview->findChild<QAction*>(QStringLiteral("export_pdf"))->trigger();
            printToQueue(preview, queue.name(), [&](QPrintDialog* dialog) {
                if (!range)
                    return;
                dialog->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
                dialog->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(count - 1);
                dialog->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(count);
            });
            // Page setup opens on the paper printed, the queue now the printer.
            acceptNext<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
                after = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))->currentText();
                after += dialog->findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked()
                             ? QStringLiteral(" landscape")
                             : QStringLiteral(" portrait");
            });
            preview->findChild<QAction*>(QStringLiteral("page_setup"))->trigger();
        });
        const QStringList jobs = queue.waitForJobs(1);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(pdfPageSizes(jobs.first()), QList<QSize>(expected.size(), points));
        const QStringList shownPages = pdfPages(own);
        QStringList wanted;
        for (int p : std::as_const(expected))
            wanted << shownPages.value(p - 1);
        QCOMPARE(pdfPages(jobs.first()), wanted);
        QVERIFY2(test::PrintQueue::options(jobs.first()).contains(QStringLiteral("media=") + media),
                 qPrintable(test::PrintQueue::options(jobs.first()).join(QLatin1Char(' '))));
        QCOMPARE(after, shown);
    }

    // A queue that takes no jobs, or whose printer is stopped (its jobs would wait unseen), is told so
    // with the server's own reason, before a page is drawn; nothing reaches the queue. One that stops
    // while the pages are drawn is told the same when they are handed over.
    void aQueueThatPrintsNothingNowIsTold_data()
    {
        QTest::addColumn<bool>("refusing"); // else its printer is stopped
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("whileDrawn"); // else before the print
        QTest::addColumn<QString>("told");
        for (const bool whileDrawn : {false, true}) {
            const char* when = whileDrawn ? ", while the pages are drawn" : "";
            QTest::addRow("refusing, out of paper%s", when)
                << true << "out of paper" << whileDrawn
                << Texts::notAccepting + Texts::printerSays.arg(QStringLiteral("out of paper"));
            QTest::addRow("stopped, out of paper%s", when)
                << false << "out of paper" << whileDrawn
                << Texts::stopped + Texts::printerSays.arg(QStringLiteral("out of paper"));
        }
        QTest::newRow("stopped, no reason given")
            << false << QString() << false
            << Texts::stopped + Texts::printerSays.arg(QStringLiteral("Paused"));
    }
    void aQueueThatPrintsNothingNowIsTold()
    {
        QFETCH(bool, refusing);
        QFETCH(QString, reason);
        QFETCH(bool, whileDrawn);
        QFETCH(QString, told);
        test::PrintQueue queue;
        const auto stopQueue = [&] {
            if (refusing)
                queue.reject(reason);
            else
                queue.stop(reason);
        };
        if (!whileDrawn)
            stopQueue();
        const QString expected = told.arg(isolateLeftToRight(queue.name()));
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        if (!whileDrawn) {
            test::MessageRecorder messages;
            inPreview(report, [&](QDialog* preview) { printToQueue(preview, queue.name()); });
            QCOMPARE(messages.texts(), QStringList{expected});
            QCOMPARE(queue.serverJobs(), QStringList());
        }
        // Told before a page is drawn, or, stopped after the first page, before the pages are handed over.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(queue.name());
        report.setPageLayout(&printer);
        int drawn = 0;
        QCOMPARE(errorOf([&] {
                     report.render(&printer, [&](int done, int total) {
                         if (whileDrawn && done == 1 && drawn == 0)
                             stopQueue();
                         drawn = std::max(drawn, std::min(done, total));
                         return true;
                     });
                 }),
                 expected);
        QVERIFY(whileDrawn ? drawn > 1 : drawn == 0);
        QCOMPARE(queue.serverJobs(), QStringList());
    }

    // A print server that does what it is asked but answers late once the pages are handed over: the job
    // may be printing, so the clerk is never told that nothing printed; a job the server still holds back
    // is taken back.
    void aPrintLetGoIsNeverToldAsNotPrinted_data()
    {
        QTest::addColumn<bool>("answerHeld"); // else the letting go is lost on its way
        QTest::newRow("the answer to the letting go held") << true;
        QTest::newRow("the letting go lost") << false;
    }
    void aPrintLetGoIsNeverToldAsNotPrinted()
    {
        QFETCH(bool, answerHeld);
        test::PrintQueue queue;
        // The program reaches the print server through the proxy.
        test::TcpProxy proxy(qEnvironmentVariable("VRN_PRINT_DIR") + QStringLiteral("/cups.sock"), 0);
        const QByteArray direct = qgetenv("CUPS_SERVER");
        const QByteArray proxied = "127.0.0.1:" + QByteArray::number(proxy.port());
        qputenv("CUPS_SERVER", proxied);
        cupsSetServer(proxied.constData());
        const auto directAgain = qScopeGuard([&] {
            qputenv("CUPS_SERVER", direct);
            cupsSetServer(direct.constData());
        });
        test::MessageRecorder messages;
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        // Letting a job go is the first request on a job the program makes.
        if (answerHeld)
            proxy.holdAnswerAt("POST /jobs/");
        else
            proxy.dropAt("POST /jobs/");
        QElapsedTimer took;
        took.start();
        inPreview(report, [&](QDialog* preview) { printToQueue(preview, queue.name()); });
        QVERIFY(proxy.tripped());
        QVERIFY2(took.elapsed() < 60000, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(messages.texts(), QStringList{Texts::mayHavePrinted.arg(isolateLeftToRight(queue.name()))});
        if (answerHeld)
            QCOMPARE(queue.jobs().size(), 1);
        proxy.mend();
        QDeadlineTimer settle(15000);
        while (!queue.unfinishedJobs().isEmpty() && !settle.hasExpired())
            QTest::qWait(100);
        QCOMPARE(queue.unfinishedJobs(), QStringList());
        QTest::qWait(500);
        // Printed once where the server let it go, never where it still held it.
        QCOMPARE(queue.jobs().size(), answerHeld ? 1 : 0);
    }

    // One value too wide for its cell never draws the whole report smaller: phones joined by "-" or ","
    // break between their numbers, one long number draws only its own row smaller; the other rows and
    // pages keep their size, and every number prints whole.
    void oneValueNeverShrinksTheReport_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("whole");
        QStringList phones;
        for (int i = 1; i <= 8; ++i)
            phones << QStringLiteral("0912111000%1").arg(i);
        QTest::newRow("eight phones joined by -") << phones.join(QLatin1Char('-')) << phones;
        QTest::newRow("eight phones joined by ,") << phones.join(QLatin1Char(',')) << phones;
        const QString number = QStringLiteral("98765432109876543210987");
        QTest::newRow("one long number") << number << QStringList{number};
    }
    void oneValueNeverShrinksTheReport()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, whole);
        QTemporaryDir dir;
        QList<ReportRow> rows;
        for (int i = 0; i < 200; ++i)
            rows << ReportRow{{"name_ashkhas", QStringLiteral("person %1").arg(i)},
                              {"tell_ashkhas", QStringLiteral("0912%1").arg(7000000 + i)},
                              {"address_ashkhas", QStringLiteral("خیابان نمونه")}};
        Report plain(ReportForm::builtIn(QStringLiteral("ashkhas")));
        plain.setRows(rows);
        rows[100].insert(QStringLiteral("tell_ashkhas"), value);
        Report report(ReportForm::builtIn(QStringLiteral("ashkhas")));
        report.setRows(rows);
        QVERIFY2(report.pageCount() >= plain.pageCount() && report.pageCount() <= plain.pageCount() + 1,
                 qPrintable(QStringLiteral("%1 pages, %2 without the value")
                                .arg(report.pageCount())
                                .arg(plain.pageCount())));
        const QString pdf = dir.filePath(QStringLiteral("persons.pdf"));
        report.writePdf(pdf);
        // Read line by line as printed (the plain reading takes a "-" at a line's end for a hyphen).
        static const QRegularExpression marks(QStringLiteral("\\p{Cf}"));
        const QString text = test::pdfLayoutText(pdf).remove(marks);
        for (const QString& number : std::as_const(whole))
            QVERIFY2(
                text.contains(QRegularExpression(QStringLiteral("(?<!\\d)%1(?!\\d)").arg(number))),
                qPrintable(number + QLatin1Char('\n') +
                           text.mid(std::max<qsizetype>(0, text.indexOf(whole.first().left(8)) - 200), 600)));
        // The other rows print at their size: a page of them as many as without the value.
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(test::bareWords(pages.first()).count(QStringLiteral("person")), [&] {
            const QString own = dir.filePath(QStringLiteral("plain.pdf"));
            plain.writePdf(own);
            return int(test::bareWords(pdfPages(own).first()).count(QStringLiteral("person")));
        }());
    }

    // A sheet going on over a page ends with its last line: its trailing empty paragraph never makes
    // a page of its own.
    void noBlankSheets()
    {
        QTemporaryDir dir;
        Report report(ReportForm::builtIn(QStringLiteral("malekin2")));
        QList<ReportRow> files;
        for (int i = 0; i < 60; ++i) {
            ReportRow row = file(80001 + i);
            row.insert(QStringLiteral("address_melk"), QStringLiteral("خیابان نمونه"));
            row.insert(QStringLiteral("info_melk"),
                       QStringLiteral("نورگیر عالی و دسترسی خوب ").repeated(20 + 3 * i));
            files << row;
        }
        report.setRows(files);
        report.setPaper(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait,
                                    QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        const QString pdf = dir.filePath(QStringLiteral("sheets.pdf"));
        report.writePdf(pdf);
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), report.pageCount());
        QStringList blank;
        for (int p = 0; p < pages.size(); ++p)
            if (test::bareWords(pages.at(p)).isEmpty())
                blank << QString::number(p + 1);
        QVERIFY2(blank.isEmpty(), qPrintable(QStringLiteral("blank pages: ") + blank.join(QLatin1Char(','))));
    }

    // A long report lays out under the progress box: its cancel opens no preview, or keeps the paper
    // page setup was to change; the memory of the layout is given back once the preview closes.
    void aLongLayoutShowsItsProgress()
    {
        Report report(ReportForm::builtIn(QStringLiteral("malekin2")));
        QList<ReportRow> files;
        for (int i = 0; i < 20; ++i) {
            ReportRow row = file(80001 + i);
            row.insert(QStringLiteral("info_melk"),
                       QStringLiteral("نورگیر عالی و دسترسی خوب ").repeated(300));
            files << row;
        }
        report.setRows(files);

        // Cancelled while the preview opens.
        bool opened = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QProgressDialog*>(top); box && box->value() >= 1)
                    box->cancel();
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                dialog && dialog->objectName() == QLatin1String("report_preview")) {
                opened = true;
                dialog->reject();
            }
        });
        watch.start();
        ReportPreview::show(report, nullptr);
        watch.stop();
        QVERIFY(!opened);

        // Cancelled while page setup lays it out again for A5: the preview keeps A5 landscape.
        // The heap in use: what the layout holds, not what the allocator keeps for later.
        const auto residentBytes = [] {
            const struct mallinfo2 heap = mallinfo2();
            return qint64(heap.uordblks + heap.hblkhd);
        };
        const qint64 before = residentBytes();
        qint64 open = 0;
        int pages = 0;
        int after = 0;
        inPreview(report, [&](QDialog* preview) {
            open = residentBytes();
            pages = previewPageCount(preview);
            QTimer cancel;
            cancel.setInterval(0);
            QObject::connect(&cancel, &QTimer::timeout, [&] {
                if (auto* box = preview->findChild<QProgressDialog*>(); box && box->value() >= 1)
                    box->cancel();
            });
            cancel.start();
            choosePaper(preview, QPageSize::A5, QPageLayout::Portrait, 10);
            cancel.stop();
            after = previewPageCount(preview);
        });
        QVERIFY(pages > 20);
        QCOMPARE(after, pages);
        const qint64 closed = residentBytes();
        QVERIFY2(closed - before < (open - before) / 3,
                 qPrintable(QStringLiteral("%1 MB before, %2 MB open, %3 MB after")
                                .arg(before >> 20)
                                .arg(open >> 20)
                                .arg(closed >> 20)));
    }

    // Copies and reverse order chosen in the print dialog print where the device does not make them.
    void copiesAndPageOrderAsChosen_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<QList<int>>("order"); // of the pages 1..3 chosen
        QTest::newRow("one copy") << 1 << true << false << QList<int>{1, 2, 3};
        QTest::newRow("reverse") << 1 << true << true << QList<int>{3, 2, 1};
        QTest::newRow("two copies collated") << 2 << true << false << QList<int>{1, 2, 3, 1, 2, 3};
        QTest::newRow("two copies uncollated") << 2 << false << false << QList<int>{1, 1, 2, 2, 3, 3};
        QTest::newRow("two copies reversed") << 2 << true << true << QList<int>{3, 2, 1, 3, 2, 1};
    }
    void copiesAndPageOrderAsChosen()
    {
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(bool, reverse);
        QFETCH(QList<int>, order);
        QTemporaryDir dir;
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        QVERIFY(report.pageCount() >= 3);
        const QString own = dir.filePath(QStringLiteral("own.pdf"));
        report.writePdf(own);
        const QStringList pages = pdfPages(own);
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        inPreview(report, [&](QDialog* preview) {
            printFromPreview(preview, printed, [&](QPrintDialog* dialog) {
                dialog->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
                dialog->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(1);
                dialog->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(3);
                dialog->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(copies);
                dialog->findChild<QCheckBox*>(QStringLiteral("collate"))->setChecked(collate);
                dialog->findChild<QCheckBox*>(QStringLiteral("reverse"))->setChecked(reverse);
            });
        });
        // Each page printed is known by the first row number on it.
        const auto firstRow = [&](const QString& page) {
            for (const QString& word : test::bareWords(page))
                if (numbers.contains(word))
                    return word;
            return QString();
        };
        QStringList firsts;
        for (const QString& page : pages)
            firsts << firstRow(page);
        QList<int> got;
        for (const QString& page : pdfPages(printed))
            got << int(firsts.indexOf(firstRow(page))) + 1;
        QCOMPARE(got, order);
    }

    // Find reads the Arabic and Persian yeh and keheh as one letter, as a reader does, and marks each
    // match whole, a word with its number.
    void findTakesYehAndKehehAlikeAndMarksTheWholeMatch()
    {
        Report report(ReportForm::builtIn(QStringLiteral("ashkhas")));
        report.setRows({ReportRow{{"name_ashkhas", QStringLiteral("علي كاظمي")}},
                        ReportRow{{"name_ashkhas", QStringLiteral("مریم کریمی")}},
                        ReportRow{{"address_ashkhas", QStringLiteral("پلاک ش118")}},
                        ReportRow{{"address_ashkhas", QStringLiteral("ش227 طبقه دوم")}},
                        ReportRow{{"maharat_ashkhas", QStringLiteral("ش335")}}});
        const auto count = [&](const QString& text) { return report.find(0, text).size(); };
        QCOMPARE(count(QStringLiteral("علی کاظمی")), 1);
        QCOMPARE(count(QStringLiteral("علي كاظمي")), 1);
        QCOMPARE(count(QStringLiteral("مريم كريمي")), 1);
        QCOMPARE(count(QStringLiteral("کاظمي")), 1);
        QCOMPARE(count(QStringLiteral("کاظمیان")), 0);

        // The place of a word and its number covers the places of both.
        for (const QString number : {"118", "227", "335"}) {
            const QList<QRectF> whole = report.find(0, QStringLiteral("ش") + number);
            const QList<QRectF> digits = report.find(0, number);
            QCOMPARE(whole.size(), 1);
            QCOMPARE(digits.size(), 1);
            QVERIFY2(whole.first().contains(digits.first().center()), qPrintable(number));
            QVERIFY2(whole.first().width() > digits.first().width() * 1.2, qPrintable(number));
        }
    }

    // Every choice of the print dialog reaches the queue as Qt's own engine sends it, with the paper the
    // pages are drawn on: read back from the printer, the job's options and its pages.
    void everyChoiceReachesTheQueue_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("options"); // among the job's options
        QTest::addColumn<QString>("pages"); // of the preview's, in the job: "all", "odd", "odd of 2-5", "1-3"
        QTest::addColumn<QSize>("points");
        const QSize a4(595, 842);
        QTest::newRow("one-sided on a queue two-sided by default")
            << "ashkhas"
            << "one-sided" << QStringList{"sides=one-sided", "media=A4"} << "all" << a4;
        QTest::newRow("long side binding on the one-file sheet, A5 landscape")
            << "malekin2"
            << "long side" << QStringList{"sides=two-sided-long-edge", "media=A5"} << "all"
            << QSize(595, 420);
        QTest::newRow("short side binding")
            << "ashkhas"
            << "short side" << QStringList{"sides=two-sided-short-edge"} << "all" << a4;
        QTest::newRow("grayscale") << "ashkhas"
                                   << "gray" << QStringList{"ColorModel=Gray"} << "all" << a4;
        QTest::newRow("the second tray") << "ashkhas"
                                         << "tray" << QStringList{"InputSlot=Tray2"} << "all" << a4;
        QTest::newRow("two pages a sheet") << "ashkhas"
                                           << "two a sheet" << QStringList{"number-up=2"} << "all" << a4;
        QTest::newRow("odd pages") << "ashkhas"
                                   << "odd" << QStringList() << "odd" << a4;
        QTest::newRow("odd pages of 2 to 5") << "ashkhas"
                                             << "odd" << QStringList() << "odd of 2-5" << a4;
        QTest::newRow("A5 chosen on the properties page")
            << "ashkhas"
            << "A5 there" << QStringList{"media=A5"} << "all" << QSize(420, 595);
        QTest::newRow("two copies collated, two-sided")
            << "ashkhas"
            << "collated" << QStringList{"copies=2", "collate", "sides=two-sided-long-edge"} << "1-3" << a4;
        QTest::newRow("two copies uncollated, two-sided")
            << "ashkhas"
            << "uncollated" << QStringList{"copies=2", "nocollate", "sides=two-sided-long-edge"} << "1-3"
            << a4;
    }
    void everyChoiceReachesTheQueue()
    {
        QFETCH(QString, form);
        QFETCH(QString, choice);
        QFETCH(QStringList, options);
        QFETCH(QString, pages);
        QFETCH(QSize, points);
        test::PrintQueue queue(test::PrintQueue::Printer::Office);
        test::MessageRecorder messages;
        QTemporaryDir dir;
        QStringList numbers;
        const Report report = severalPages(form, &numbers);
        QStringList shown;
        inPreview(report, [&](QDialog* preview) {
            printToQueue(preview, queue.name(), [&](QPrintDialog* dialog) {
                const auto check = [&](const char* name) {
                    dialog->findChild<QRadioButton*>(QLatin1String(name))->click();
                };
                if (choice == QLatin1String("one-sided"))
                    check("noDuplex");
                else if (choice == QLatin1String("long side"))
                    check("duplexLong");
                else if (choice == QLatin1String("short side"))
                    check("duplexShort");
                else if (choice == QLatin1String("gray"))
                    onPropertiesPage(dialog, [](QDialog* p) {
                        chooseAdvanced(p, QStringLiteral("Color Mode"), QStringLiteral("Grayscale"));
                    });
                else if (choice == QLatin1String("tray"))
                    onPropertiesPage(dialog, [](QDialog* p) {
                        chooseAdvanced(p, QStringLiteral("Paper Source"), QStringLiteral("Tray 2"));
                    });
                else if (choice == QLatin1String("two a sheet"))
                    onPropertiesPage(dialog, [](QDialog* p) {
                        auto* sheet = p->findChild<QComboBox*>(QStringLiteral("pagesPerSheetCombo"));
                        sheet->setCurrentIndex(sheet->findText(QStringLiteral("2"), Qt::MatchStartsWith));
                    });
                else if (choice == QLatin1String("odd")) {
                    auto* set = dialog->findChild<QComboBox*>(QStringLiteral("pageSetCombo"));
                    set->setCurrentIndex(set->findText(QStringLiteral("Odd"), Qt::MatchContains));
                } else if (choice == QLatin1String("A5 there"))
                    onPropertiesPage(
                        dialog, [](QDialog* p) { choosePaperIn(p, QPageSize::A5, QPageLayout::Portrait); });
                if (pages == QLatin1String("odd of 2-5")) {
                    dialog->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
                    dialog->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(2);
                    dialog->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(5);
                }
                if (pages == QLatin1String("1-3")) {
                    check("duplexLong");
                    dialog->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
                    dialog->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(1);
                    dialog->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(3);
                    dialog->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(2);
                    dialog->findChild<QCheckBox*>(QStringLiteral("collate"))
                        ->setChecked(choice == QLatin1String("collated"));
                }
            });
            // What the preview shows once the print is done.
            shown = previewPages(preview, dir.filePath(QStringLiteral("shown.pdf")));
        });
        QCOMPARE(messages.texts(), QStringList());
        const QStringList jobs = queue.waitForJobs(1);
        QCOMPARE(jobs.size(), 1);
        const QStringList got = test::PrintQueue::options(jobs.first());
        for (const QString& option : std::as_const(options))
            QVERIFY2(got.contains(option),
                     qPrintable(option + QStringLiteral(" not in ") + got.join(QLatin1Char(' '))));
        // Each page once, as the preview shows it: the copies are the printer's to make.
        QStringList wanted;
        for (int p = 0; p < shown.size(); ++p)
            if (pages == QLatin1String("all") || (pages == QLatin1String("odd") && p % 2 == 0) ||
                (pages == QLatin1String("odd of 2-5") && p % 2 == 0 && p >= 1 && p <= 4) ||
                (pages == QLatin1String("1-3") && p < 3))
                wanted << shown.at(p);
        QCOMPARE(pdfPages(jobs.first()), wanted);
        QCOMPARE(pdfPageSizes(jobs.first()), QList<QSize>(wanted.size(), points));
        // The persons' list has coloured bars: drawn gray where gray was chosen.
        if (choice == QLatin1String("gray"))
            QCOMPARE(colouredPixels(jobs.first()), 0);
        else if (form == QLatin1String("ashkhas"))
            QVERIFY(colouredPixels(jobs.first()) > 0);
    }

    // A saved instance of a queue, listed as queue/instance, prints to its queue with its own options.
    void anInstancePrintsWithItsOptions()
    {
        test::PrintQueue queue(test::PrintQueue::Printer::Office);
        const QString instance =
            queue.addInstance(QStringLiteral("draft"),
                              {QStringLiteral("InputSlot=Tray2"), QStringLiteral("page-border=double")});
        test::MessageRecorder messages;
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        inPreview(report, [&](QDialog* preview) { printToQueue(preview, instance); });
        QCOMPARE(messages.texts(), QStringList());
        const QStringList jobs = queue.waitForJobs(1);
        QCOMPARE(jobs.size(), 1);
        const QStringList got = test::PrintQueue::options(jobs.first());
        for (const QString option : {"InputSlot=Tray2", "page-border=double", "media=A4"})
            QVERIFY2(got.contains(option),
                     qPrintable(option + QStringLiteral(" not in ") + got.join(QLatin1Char(' '))));
        QCOMPARE(pdfPages(jobs.first()).size(), report.pageCount());
    }

    // A print server that stops answering while a job is handed over: «انصراف» ends the wait at once, and
    // left alone the wait ends by itself and is told; either way nothing prints once the server answers
    // again, and no spool file is left behind while it waits.
    void aServerThatDoesNotAnswerEndsTheWait_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("left alone") << false;
    }
    void aServerThatDoesNotAnswerEndsTheWait()
    {
        QFETCH(bool, cancel);
        test::PrintQueue queue;
        test::MessageRecorder messages;
        QTemporaryDir temp;
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const auto restoreTemp = qScopeGuard([&] {
            if (oldTemp.isEmpty())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", oldTemp);
        });
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        std::optional<test::PrintQueue::ServerPause> pause;
        QElapsedTimer paused;
        QElapsedTimer sinceCancel;
        QStringList leftBehind;
        qint64 cancelTook = -1;
        qint64 waited = -1;
        inPreview(report, [&](QDialog* preview) {
            QTimer watch;
            watch.setInterval(0);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                auto* box = preview->findChild<QProgressDialog*>();
                // Paused once the pages are being drawn: the queue was asked before.
                if (!pause && box && box->value() >= 1) {
                    pause.emplace();
                    paused.start();
                }
                if (pause && paused.elapsed() > 1500 && !sinceCancel.isValid()) {
                    leftBehind = QDir(temp.path()).entryList(QDir::Files | QDir::Hidden);
                    sinceCancel.start();
                    if (cancel && box)
                        box->cancel();
                }
            });
            watch.start();
            printToQueue(preview, queue.name());
            watch.stop();
            if (sinceCancel.isValid())
                cancelTook = sinceCancel.elapsed();
            waited = paused.isValid() ? paused.elapsed() : -1;
        });
        QVERIFY(pause.has_value());
        pause.reset();
        QCOMPARE(messages.texts(), QStringList{cancel ? Texts::printCancelled : Texts::serverSilent});
        QCOMPARE(leftBehind, QStringList());
        if (cancel)
            QVERIFY2(cancelTook >= 0 && cancelTook < 2000, qPrintable(QString::number(cancelTook)));
        else
            QVERIFY2(waited > 0 && waited < 60000, qPrintable(QString::number(waited)));
        // The server answers again: the job it was given is cancelled, never printed.
        QDeadlineTimer settle(15000);
        while (!queue.unfinishedJobs().isEmpty() && !settle.hasExpired())
            QTest::qWait(100);
        QCOMPARE(queue.unfinishedJobs(), QStringList());
        QTest::qWait(500);
        QCOMPARE(queue.jobs(), QStringList());
    }

    // A print server that accepts connections and answers nothing never holds the program: before Qt's
    // print dialog opens, and before its «چاپ» goes on, the server is asked within a bound of the
    // program's own, under a box whose «انصراف» ends the wait at once; left alone the wait ends by itself
    // and is told. No dialog opens on a silent server and nothing prints once it answers again.
    void aSilentServerNeverHoldsThePrintDialog_data()
    {
        QTest::addColumn<bool>("atPrint"); // paused while the dialog is open, before its «چاپ»
        QTest::addColumn<bool>("cancel");
        QTest::newRow("opening, cancelled") << false << true;
        QTest::newRow("opening, left alone") << false << false;
        QTest::newRow("print pressed, cancelled") << true << true;
    }
    void aSilentServerNeverHoldsThePrintDialog()
    {
        QFETCH(bool, atPrint);
        QFETCH(bool, cancel);
        test::PrintQueue queue;
        queue.makeDefault();
        test::MessageRecorder messages;
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        std::optional<test::PrintQueue::ServerPause> pause;
        QElapsedTimer paused;
        qint64 took = -1;
        bool dialogOpened = false;
        // From the wait's box shown (its «انصراف» pressed then) to the end.
        QElapsedTimer sinceBox;
        qint64 afterBox = -1;
        // From the pause to the wait's box shown.
        qint64 boxShownAt = -1;
        const ProgressShown shown([&](QProgressDialog* box) {
            if (!paused.isValid() || sinceBox.isValid())
                return;
            sinceBox.start();
            boxShownAt = paused.elapsed();
            if (cancel)
                QTimer::singleShot(0, box, &QProgressDialog::cancel);
        });
        inPreview(report, [&](QDialog* preview) {
            QTimer watch;
            watch.setInterval(20);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                    dialog && !atPrint) {
                    dialogOpened = true;
                    dialog->reject();
                }
            });
            watch.start();
            if (atPrint) {
                printToQueue(preview, queue.name(), [&](QPrintDialog*) {
                    pause.emplace();
                    paused.start();
                });
            } else {
                pause.emplace();
                paused.start();
                preview->findChild<QAction*>(QStringLiteral("print"))->trigger();
            }
            took = paused.elapsed();
            afterBox = sinceBox.isValid() ? sinceBox.elapsed() : -1;
        });
        QVERIFY(pause.has_value());
        pause.reset();
        QVERIFY(!dialogOpened);
        QVERIFY(sinceBox.isValid());
        // The box comes up as soon as any progress box does (half a second), not at Qt's own default.
        QVERIFY2(boxShownAt < 2500, qPrintable(QString::number(boxShownAt)));
        if (cancel) {
            QVERIFY2(afterBox < 2000, qPrintable(QString::number(afterBox)));
            QCOMPARE(messages.texts(), QStringList{Texts::printCancelled});
        } else {
            QVERIFY2(took > 5000 && took < 60000, qPrintable(QString::number(took)));
            QCOMPARE(messages.texts(), QStringList{Texts::serverSilent});
        }
        QTest::qWait(500);
        QCOMPARE(queue.serverJobs(), QStringList());
        QCOMPARE(queue.jobs(), QStringList());
    }

    // A double click on «چاپ» or page setup, or on the print dialog's own «چاپ», does what one press does:
    // the second press, while the first waits on the print server, is set aside.
    void aSecondPressWhileTheFirstWaitsIsSetAside_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("the preview's print") << "print";
        QTest::newRow("the preview's page setup") << "page_setup";
        QTest::newRow("the print dialog's print") << "dialog";
    }
    void aSecondPressWhileTheFirstWaitsIsSetAside()
    {
        QFETCH(QString, button);
        test::PrintQueue queue;
        queue.makeDefault();
        test::MessageRecorder messages;
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        const bool inDialog = button == QLatin1String("dialog");
        int opened = 0;
        int accepted = 0;
        std::optional<test::PrintQueue::ServerPause> pause;
        // Presses the button twice while the print server is paused, and lets it go on a little later.
        const auto pressTwice = [&](QWidget* target) {
            pause.emplace();
            QTimer::singleShot(60, target, [target] { QTest::mouseClick(target, Qt::LeftButton); });
            QTimer::singleShot(400, [&] { pause.reset(); });
            QTest::mouseClick(target, Qt::LeftButton);
        };
        inPreview(report, [&](QDialog* preview) {
            QTimer answer;
            answer.setInterval(20);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                QWidget* top = QApplication::activeModalWidget();
                auto* dialog = qobject_cast<QDialog*>(top);
                if (!dialog || dialog == preview || qobject_cast<QProgressDialog*>(dialog) ||
                    dialog->property("seen").toBool())
                    return;
                dialog->setProperty("seen", true);
                ++opened;
                if (!inDialog || !qobject_cast<QPrintDialog*>(dialog)) {
                    dialog->reject();
                    return;
                }
                auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
                printers->setCurrentIndex(printers->findText(queue.name()));
                QObject::connect(dialog, &QDialog::accepted, [&] { ++accepted; });
                auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                QTimer::singleShot(0, ok, [&, ok] { pressTwice(ok); });
            });
            answer.start();
            auto* bar = preview->findChild<QToolBar*>();
            QAction* action = preview->findChild<QAction*>(inDialog ? QStringLiteral("print") : button);
            QWidget* target = bar->widgetForAction(action);
            if (inDialog)
                QTest::mouseClick(target, Qt::LeftButton);
            else
                pressTwice(target);
            QTest::qWait(200);
        });
        QCOMPARE(opened, 1);
        if (inDialog) {
            QCOMPARE(accepted, 1);
            QCOMPARE(queue.waitForJobs(1).size(), 1);
            QTest::qWait(500);
            QCOMPARE(queue.jobs().size(), 1);
        }
        QCOMPARE(messages.texts(), QStringList());
    }

    // Without a print server the print button says that no printer can be reached and opens no dialog, so
    // no file the clerk did not name is written; the PDF button still writes the file the clerk names.
    void noPrintServerIsTold()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        const auto restoreHome = qScopeGuard([&] { qputenv("HOME", oldHome); });
        const test::PrintQueue::NoServer none;
        test::MessageRecorder messages;
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        bool dialogOpened = false;
        const QString pdf = home.filePath(QStringLiteral("named.pdf"));
        inPreview(report, [&](QDialog* preview) {
            QTimer watch;
            watch.setInterval(20);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                    dialogOpened = true;
                    dialog->accept();
                }
            });
            watch.start();
            preview->findChild<QAction*>(QStringLiteral("print"))->trigger();
            watch.stop();
            SavePath answer(pdf);
            preview->findChild<QAction*>(QStringLiteral("export_pdf"))->trigger();
        });
        QVERIFY(!dialogOpened);
        QCOMPARE(messages.texts(), QStringList{Texts::noPrinterReachable});
        QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("named.pdf")});
        QCOMPARE(pdfPages(pdf).size(), report.pageCount());
    }

    // Margins chosen in page setup below what a printer can print on (2 mm; the office printer keeps 12
    // points round the sheet) are raised for a print on that printer alone: no ink reaches its edge, while
    // the preview, the PDF and a print on the printer that prints to the edge keep the margins chosen, and
    // page setup still takes margins below that printer's once it is the printer.
    void marginsRaisedForAPrinterServeThatPrintAlone()
    {
        test::PrintQueue plain;
        plain.makeDefault();
        test::PrintQueue office(test::PrintQueue::Printer::Office);
        test::MessageRecorder messages;
        QTemporaryDir dir;
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        const QString pdf = dir.filePath(QStringLiteral("after.pdf"));
        QList<double> after, lower;
        inPreview(report, [&](QDialog* preview) {
            choosePaper(preview, QPageSize::A4, QPageLayout::Portrait, 2);
            printToQueue(preview, office.name());
            acceptNext<QPageSetupDialog>([&](QPageSetupDialog* dialog) { after = marginsShown(dialog); });
            preview->findChild<QAction*>(QStringLiteral("page_setup"))->trigger();
            previewPages(preview, pdf);
            printToQueue(preview, plain.name());
            // The office printer is the printer now: page setup still goes below its edge.
            choosePaper(preview, QPageSize::A4, QPageLayout::Portrait, 3);
            acceptNext<QPageSetupDialog>([&](QPageSetupDialog* dialog) { lower = marginsShown(dialog); });
            preview->findChild<QAction*>(QStringLiteral("page_setup"))->trigger();
        });
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(after, (QList<double>{2, 2, 2, 2}));
        QCOMPARE(lower, (QList<double>{3, 3, 3, 3}));
        const QStringList officeJobs = office.waitForJobs(1);
        const QStringList plainJobs = plain.waitForJobs(1);
        QCOMPARE(officeJobs.size(), 1);
        QCOMPARE(plainJobs.size(), 1);
        // Drawn at 150 dots an inch, 12 points are 25 dots and 2 mm are 12: the office printer's job keeps
        // off its edge; the PDF and the other printer's job print at the margins chosen.
        const auto nearest = [](const QString& file) {
            const QList<int> edges = inkEdges(file, 150);
            return edges.isEmpty() ? -1 : *std::min_element(edges.begin(), edges.end());
        };
        QVERIFY2(nearest(officeJobs.first()) >= 24, qPrintable(QString::number(nearest(officeJobs.first()))));
        for (const QString& file : {pdf, plainJobs.first()}) {
            const int edge = nearest(file);
            QVERIFY2(edge >= 6 && edge < 20, qPrintable(QStringLiteral("%1: %2").arg(file).arg(edge)));
        }
    }

    // Page setup, and the print dialog's properties page, open on the paper the report names, not on
    // another of its size that Qt's list of every paper holds (A4 Small for A4) where no print server
    // names the printer's papers.
    void pageSetupShowsThePaperTheReportNames_data()
    {
        QTest::addColumn<int>("paper");
        QTest::newRow("A4") << int(QPageSize::A4);
        QTest::newRow("Letter") << int(QPageSize::Letter);
        QTest::newRow("A5") << int(QPageSize::A5);
    }
    void pageSetupShowsThePaperTheReportNames()
    {
        QFETCH(int, paper);
        const test::PrintQueue::NoServer none;
        test::MessageRecorder messages;
        QStringList numbers;
        Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        report.setPaper(QPageLayout(QPageSize(QPageSize::PageSizeId(paper)), QPageLayout::Portrait,
                                    QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        QString shown;
        inPreview(report, [&](QDialog* preview) {
            acceptNext<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
                shown = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))->currentText();
            });
            preview->findChild<QAction*>(QStringLiteral("page_setup"))->trigger();
        });
        QCOMPARE(shown, QPageSize(QPageSize::PageSizeId(paper)).name());
    }

    // Page setup opens on the report's paper and margins, whatever the printer cannot print on; OK pressed
    // unchanged keeps the pages as they were, and the paper and orientation chosen there are taken with
    // the report's margins by the preview, its PDF and the queue alike.
    void pageSetupKeepsTheMarginsAndThePaperChosen_data()
    {
        QTest::addColumn<bool>("edge"); // the printer cannot print within 12 points of the sheet's edge
        QTest::newRow("a printer that prints to the edge") << false;
        QTest::newRow("a printer with a 12 point edge") << true;
    }
    void pageSetupKeepsTheMarginsAndThePaperChosen()
    {
        QFETCH(bool, edge);
        test::PrintQueue queue(edge ? test::PrintQueue::Printer::Office : test::PrintQueue::Printer::Plain);
        queue.makeDefault();
        test::MessageRecorder messages;
        QTemporaryDir dir;
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        QList<double> margins;
        QStringList before, unchanged, chosen;
        inPreview(report, [&](QDialog* preview) {
            before = previewPages(preview, dir.filePath(QStringLiteral("before.pdf")));
            acceptNext<QPageSetupDialog>([&](QPageSetupDialog* dialog) { margins = marginsShown(dialog); });
            preview->findChild<QAction*>(QStringLiteral("page_setup"))->trigger();
            unchanged = previewPages(preview, dir.filePath(QStringLiteral("unchanged.pdf")));
            acceptNext<QPageSetupDialog>([](QPageSetupDialog* dialog) {
                choosePaperIn(dialog, QPageSize::A5, QPageLayout::Landscape);
            });
            preview->findChild<QAction*>(QStringLiteral("page_setup"))->trigger();
            chosen = previewPages(preview, dir.filePath(QStringLiteral("chosen.pdf")));
            printToQueue(preview, queue.name());
        });
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(margins, (QList<double>{10, 10, 10, 10}));
        QCOMPARE(unchanged, before);
        const QList<QSize> landscapeA5(chosen.size(), QSize(595, 420));
        QCOMPARE(pdfPageSizes(dir.filePath(QStringLiteral("chosen.pdf"))), landscapeA5);
        const QStringList jobs = queue.waitForJobs(1);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(pdfPageSizes(jobs.first()), landscapeA5);
        QCOMPARE(pdfPages(jobs.first()), chosen);
        QVERIFY(test::PrintQueue::options(jobs.first()).contains(QStringLiteral("media=A5")));
        // Every row once, each page with its footer.
        const QString wrong =
            wrongPages(jobs.first(), {595, 420}, true, numbers, pagesUpTo(int(chosen.size())));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // One row taller than the page (the persons' list on A5 with one long address) is drawn smaller by
    // itself, or goes on over pages: the other rows print at their own size, as many a page as without it.
    void oneTallRowNeverShrinksTheOtherPages_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("a 700-character address") << 700;
        QTest::newRow("a 3,000-character address") << 3000;
    }
    void oneTallRowNeverShrinksTheOtherPages()
    {
        QFETCH(int, length);
        QTemporaryDir dir;
        QString address;
        QStringList parts;
        for (int i = 1; address.size() < length; ++i) {
            parts << QString::number(50000 + i);
            address += QStringLiteral("کوچه ") + parts.last() + QLatin1Char(' ');
        }
        QList<ReportRow> rows;
        for (int i = 0; i < 200; ++i)
            rows << ReportRow{{"name_ashkhas", QStringLiteral("person %1").arg(i)},
                              {"tell_ashkhas", QStringLiteral("0912%1").arg(7000000 + i)},
                              {"address_ashkhas", QStringLiteral("خیابان نمونه")}};
        const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                             QPageLayout::Millimeter);
        Report plain(ReportForm::builtIn(QStringLiteral("ashkhas")));
        plain.setRows(rows);
        plain.setPaper(a5);
        rows[100].insert(QStringLiteral("address_ashkhas"), address);
        Report report(ReportForm::builtIn(QStringLiteral("ashkhas")));
        report.setRows(rows);
        report.setPaper(a5);
        const QString pdf = dir.filePath(QStringLiteral("persons.pdf"));
        const QString own = dir.filePath(QStringLiteral("plain.pdf"));
        report.writePdf(pdf);
        plain.writePdf(own);
        const auto personsOn = [](const QString& page) {
            return int(test::bareWords(page).count(QStringLiteral("person")));
        };
        // The first pages, before the long address, hold as many rows as without it.
        const QStringList pages = pdfPages(pdf);
        const QStringList plainPages = pdfPages(own);
        QVERIFY(plainPages.size() > 3);
        for (int p = 0; p < 2; ++p)
            QCOMPARE(personsOn(pages.value(p)), personsOn(plainPages.at(p)));
        // Every part of the address prints, once.
        const QStringList printed = test::bareWords(test::pdfText(pdf));
        for (const QString& part : std::as_const(parts))
            QVERIFY2(printed.count(part) == 1, qPrintable(part));
        for (int i = 0; i < 200; ++i)
            QVERIFY2(printed.count(QString::number(i)) >= 1, qPrintable(QString::number(i)));
    }

    // A row ending in a block without text (a rule, a coloured bar of a blank) is placed by what it draws:
    // nothing of it goes into the bottom margin or over the footer.
    void rowsStayInsideThePage_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("footer");
        const QString rule = QStringLiteral("<hr>");
        const QString bar =
            QStringLiteral("<p style=\"background-color:#ff0000; font-size:20px\">&nbsp;</p>");
        QTest::newRow("a rule, no footer") << rule << false;
        QTest::newRow("a rule above the footer") << rule << true;
        QTest::newRow("a coloured bar, no footer") << bar << false;
        QTest::newRow("a coloured bar above the footer") << bar << true;
    }
    void rowsStayInsideThePage()
    {
        QFETCH(QString, end);
        QFETCH(bool, footer);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ruled.html"));
        QFile form(path);
        QVERIFY(form.open(QIODevice::WriteOnly));
        form.write(
            QStringLiteral("<!-- page 148x210 margin 10 -->\n<!-- band row --><p>{{id_malekin}} "
                           "{{name_malek}}</p>%1<!-- /band -->\n%2")
                .arg(end, footer ? QStringLiteral("<!-- band footer --><p style=\"background-color:#0000ff; "
                                                  "color:#ffffff\">{{#page}}</p><!-- /band -->\n")
                                 : QString())
                .toUtf8());
        form.close();
        Report report(ReportForm::fromFile(QStringLiteral("ruled"), path));
        QList<ReportRow> rows;
        // Rows of one to four lines, so that pages end at every place of a row.
        for (int i = 0; i < 120; ++i)
            rows << ReportRow{{"id_malekin", 70001 + i},
                              {"name_malek", QStringLiteral("owner ").repeated(1 + i % 7 * 9)}};
        report.setRows(rows);
        QVERIFY(report.pageCount() > 2);
        // Each page drawn on its sheet at 96 dots an inch.
        const QRectF sheet = report.paper().fullRect(QPageLayout::Millimeter);
        const QRectF inside = report.paper().paintRect(QPageLayout::Millimeter);
        const qreal px = 96 / 25.4;
        for (int p = 0; p < report.pageCount(); ++p) {
            QImage image((sheet.size() * px).toSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                painter.translate(inside.topLeft() * px);
                report.paintPage(&painter, p);
            }
            // The rows' ink (anything but white and the footer's blue bar), and the footer's top.
            int rowsEnd = -1;
            int footerTop = image.height();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.red() > 240 && c.green() > 240 && c.blue() > 240)
                        continue;
                    if (c.blue() > c.red() + 8 && c.blue() > c.green() + 8)
                        footerTop = std::min(footerTop, y);
                    else
                        rowsEnd = y;
                }
            const int bottom = int(std::floor(inside.bottom() * px));
            QVERIFY2(
                rowsEnd <= bottom,
                qPrintable(
                    QStringLiteral("page %1: ink %2 px below the margin").arg(p + 1).arg(rowsEnd - bottom)));
            if (footer)
                QVERIFY2(rowsEnd < footerTop, qPrintable(QStringLiteral("page %1: ink %2 px into the footer")
                                                             .arg(p + 1)
                                                             .arg(rowsEnd - footerTop + 1)));
        }
    }

    // A file printed through the print dialog takes its place only under the right read again once the
    // pages are drawn, as the PDF button's file does: withdrawn meanwhile, the older file stays, told.
    void aFilePrintedThroughTheDialogIsCheckedAgain()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        test::MessageRecorder messages;
        bool held = true;
        RightsGuard::setRightReader([&](const QString&) { return held; });
        appState().userId = 7;
        const auto loggedOut = qScopeGuard([] {
            appState().userId = 0;
            RightsGuard::setRightReader({});
        });
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        inPreview(report, [&](QDialog* preview) {
            QTimer withdraw;
            withdraw.setInterval(0);
            QObject::connect(&withdraw, &QTimer::timeout, [&] {
                if (auto* box = preview->findChild<QProgressDialog*>(); box && box->value() >= 1) {
                    held = false;
                    withdraw.stop();
                }
            });
            withdraw.start();
            printFromPreview(preview, path);
        });
        QVERIFY(!held);
        QCOMPARE(messages.texts(), QStringList{RightsGuard::refusal});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("printed.pdf")});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    // On a full disk every file the preview writes in place of an older one is told in Persian as not
    // written, and the older file stays byte for byte, nothing else beside it; a print to a queue whose
    // temporary file is cut short hands nothing to the queue.
    void aFullDiskKeepsTheOlderFile_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"pdf", "html", "xlsx", "print to a file", "print to a queue"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void aFullDiskKeepsTheOlderFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        test::SmallFileSystem disk(dir.filePath(QStringLiteral("disk")));
        QVERIFY2(disk.isValid(), "a small file system of the test's own");
        const bool queued = kind == QLatin1String("print to a queue");
        std::optional<test::PrintQueue> queue;
        if (queued)
            queue.emplace();
        const QString suffix = kind.startsWith(QLatin1String("print")) ? QStringLiteral("pdf") : kind;
        const QString path = disk.path() + QStringLiteral("/report.") + suffix;
        QByteArray older(1500, '\0');
        for (qsizetype i = 0; i < older.size(); ++i)
            older[i] = char(i * 13 % 251);
        if (!queued) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write(older) == older.size());
        }
        // The temporary folder is on the small disk too.
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(disk.path()));
        const auto restoreTemp = qScopeGuard([&] {
            if (oldTemp.isEmpty())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", oldTemp);
        });
        test::MessageRecorder messages;
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        const QStringList heldBefore = heldOpen(disk.path());
        inPreview(report, [&](QDialog* preview) {
            // Room for a page of its file, not for all of it.
            disk.leaveFree(4096);
            if (queued) {
                printToQueue(preview, queue->name());
            } else if (kind == QLatin1String("print to a file")) {
                printFromPreview(preview, path);
            } else {
                SavePath answer(path);
                preview->findChild<QAction*>(QStringLiteral("export_") + kind)->trigger();
            }
            disk.leaveFree(-1);
        });
        // Nothing the writer opened stays open, holding the disk's room.
        QCOMPARE(heldOpen(disk.path()), heldBefore);
        if (queued) {
            QCOMPARE(messages.texts(),
                     QStringList{Texts::spoolNotWritten.arg(isolateLeftToRight(disk.path()))});
            QCOMPARE(queue->serverJobs(), QStringList());
            QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList());
            return;
        }
        QCOMPARE(messages.texts(), QStringList{Texts::cannotWrite.arg(isolateLeftToRight(path))});
        QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(path).fileName()});
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QVERIFY(old.readAll() == older);
    }

    // A workbook given up on its other ways out, a folder it cannot write in or a cancel, leaves nothing
    // open and no part file, an older file byte for byte.
    void aWorkbookGivenUpLeavesNothingOpen_data()
    {
        QTest::addColumn<bool>("readOnly"); // else cancelled on a full disk
        QTest::newRow("a read-only folder") << true;
        QTest::newRow("cancelled on a full disk") << false;
    }
    void aWorkbookGivenUpLeavesNothingOpen()
    {
        QFETCH(bool, readOnly);
        QTemporaryDir dir;
        test::SmallFileSystem disk(dir.filePath(QStringLiteral("disk")));
        QVERIFY2(disk.mounted(), "a small file system of the test's own");
        const QString path = disk.path() + QStringLiteral("/report.xlsx");
        const QByteArray older(1500, 'o');
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write(older) == older.size());
        }
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        const QStringList heldBefore = heldOpen(disk.path());
        test::MessageRecorder messages;
        if (readOnly) {
            QVERIFY(disk.setReadOnly(true));
            SavePath answer(path);
            inPreview(report, [](QDialog* preview) {
                preview->findChild<QAction*>(QStringLiteral("export_xlsx"))->trigger();
            });
            QVERIFY(disk.setReadOnly(false));
            QCOMPARE(messages.texts(), QStringList{Texts::cannotWrite.arg(isolateLeftToRight(path))});
        } else {
            disk.leaveFree(1024);
            QCOMPARE(report.writeXlsx(path, [](int, int) { return false; }), 0);
            disk.leaveFree(-1);
        }
        QCOMPARE(heldOpen(disk.path()), heldBefore);
        QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("report.xlsx")});
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), older);
    }

    // A path in a message stands whole on one line, left to right, inside the quotes written about it,
    // however long it is beside the Persian text.
    void aPathInAMessageReadsWholeLeftToRight_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file not written") << "file";
        QTest::newRow("a folder gone") << "folder";
        QTest::newRow("a path in quotes") << "quoted";
    }
    void aPathInAMessageReadsWholeLeftToRight()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("reports/the-season-of-1403/owners-and-requests"));
        const QString path = folder + QStringLiteral("/report-of-the-third-list.pdf");
        if (kind != QLatin1String("folder"))
            QVERIFY(QDir().mkpath(folder));
        QString text;
        if (kind == QLatin1String("quoted"))
            text = QStringLiteral("فایل با موفقیت ذخیره شد\rآیا مایل به باز کردن فایل هستید؟    \"") +
                   isolateLeftToRight(path) + QLatin1Char('"');
        else
            text = FileNotWritten(path).text();
        const QString wrong = pathAsShown(text, kind == QLatin1String("folder") ? folder : path);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // A file the preview tells written is on the disk then: flushed before it takes its name, its folder
    // flushed after.
    void aFileToldWrittenIsOnTheDisk_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"pdf", "html", "xlsx", "print to a file"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void aFileToldWrittenIsOnTheDisk()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString suffix = kind.startsWith(QLatin1String("print")) ? QStringLiteral("pdf") : kind;
        const QString path = dir.filePath(QStringLiteral("report.") + suffix);
        test::MessageRecorder messages;
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        const test::FileSyncs syncs;
        inPreview(report, [&](QDialog* preview) {
            if (kind == QLatin1String("print to a file")) {
                printFromPreview(preview, path);
            } else {
                SavePath answer(path);
                preview->findChild<QAction*>(QStringLiteral("export_") + kind)->trigger();
            }
        });
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(QFileInfo(path).size() > 0);
        QCOMPARE(syncs.wrongPlacing(path), QString());
    }

    // A folder removed after the file dialog named it is told as gone, not as full or not writable,
    // by every file the preview writes; nothing is made.
    void aFolderRemovedAfterTheDialogIsToldAsGone_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"pdf", "html", "xlsx", "print to a file"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void aFolderRemovedAfterTheDialogIsToldAsGone()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("reports"));
        const QString suffix = kind.startsWith(QLatin1String("print")) ? QStringLiteral("pdf") : kind;
        const QString path = folder + QStringLiteral("/report.") + suffix;
        test::MessageRecorder messages;
        QStringList numbers;
        const Report report = severalPages(QStringLiteral("ashkhas"), &numbers);
        QVERIFY(QDir().mkpath(folder));
        inPreview(report, [&](QDialog* preview) {
            if (kind == QLatin1String("print to a file")) {
                // Removed once the print dialog's OK has taken the file, while the pages are drawn.
                QTimer remove;
                remove.setInterval(0);
                QObject::connect(&remove, &QTimer::timeout, [&] {
                    if (auto* box = preview->findChild<QProgressDialog*>(); box && box->value() >= 1) {
                        QDir(folder).removeRecursively();
                        remove.stop();
                    }
                });
                remove.start();
                printFromPreview(preview, path);
            } else {
                SavePath answer(path);
                QDir(folder).removeRecursively();
                preview->findChild<QAction*>(QStringLiteral("export_") + kind)->trigger();
            }
        });
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(messages.texts(),
                 QStringList{Texts::folderGone.arg(isolateLeftToRight(folder), isolateLeftToRight(path))});
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void xlsxWriteFailureLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/r.xlsx"));
        QVERIFY_THROWS_EXCEPTION(Error, [&] {
            XlsxSheet sheet(path, {{QStringLiteral("a"), false}});
            sheet.addRow({QStringLiteral("x")});
            sheet.finish();
        }());
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
