// The report templates, their filling, page layout and output.
#include "paper/Report.h"

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <optional>
#include <thread>
#include <unistd.h>
#include <utility>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTransform>
#include <QUuid>

#include "common/Errors.h"
#include "common/FilePlace.h"
#include "paper/QueueHandOver.h"
#include "common/RightsGuard.h"
#include "common/WindowHabits.h"
#include "common/XlsxSheet.h"
#include "common/YesNo.h"

namespace vrn {
namespace {

// Layout unit: pixels at 96 per inch, as the templates' CSS sizes are.
constexpr qreal pxPerMm = 96.0 / 25.4;
// The smallest a report is drawn to fit its paper, and a row for a word (a number) to fit its cell.
constexpr qreal minimumScale = 0.5;

// The template's page and margins, as a standard paper in its orientation where the size is one, so
// the print and page setup dialogs can show it.
QPageLayout templatePaper(const ReportForm& form)
{
    const QSizeF size = form.pageMm;
    const qreal m = form.marginMm;
    const QMarginsF margins(m, m, m, m);
    const QPageSize::PageSizeId id =
        QPageSize::id(size, QPageSize::Millimeter, QPageSize::FuzzyOrientationMatch);
    if (id == QPageSize::Custom)
        return QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, margins, QPageLayout::Millimeter);
    const QSizeF standard = QPageSize(id).size(QPageSize::Millimeter);
    const bool turned = (size.width() > size.height()) != (standard.width() > standard.height());
    return QPageLayout(QPageSize(id), turned ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                       QPageLayout::Millimeter);
}

namespace Texts {
const QString noPrinter = QStringLiteral("چاپگری برای چاپ در دسترس نیست و چیزی چاپ نشد.");
const QString spoolNotWritten = QStringLiteral("فایل موقت چاپ در پوشه %1 نوشته نشد: پوشه جای خالی ندارد "
                                               "یا نوشتنی نیست. چیزی به چاپگر فرستاده نشد.");
} // namespace Texts

// A text as find compares it: letters without case, the Arabic yeh and keheh as the Persian ones
// (a clerk reads them as one letter). Each character stays at its place.
QString foldedForFind(QString text)
{
    for (QChar& c : text) {
        if (c == QChar(0x064A))
            c = QChar(0x06CC);
        else if (c == QChar(0x0643))
            c = QChar(0x06A9);
        else if (!c.isSurrogate())
            c = c.toCaseFolded();
    }
    return text;
}

// A file's full path as a message shows it: in one left-to-right isolate.
QString shownPath(const QString& path)
{
    return isolateLeftToRight(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

// Why a device would not start: the printer named, or the file a printer writes.
QString cannotStart(QPagedPaintDevice* device)
{
    const auto* printer = dynamic_cast<const QPrinter*>(device);
    if (printer && !printer->outputFileName().isEmpty())
        return FileNotWritten(printer->outputFileName()).text();
    if (printer && !printer->printerName().isEmpty())
        return PrintTexts::printerFailed(printer->printerName());
    return Texts::noPrinter;
}

enum class Written { All, Cancelled, Failed };

// Writes a file through write(device): to a temporary name beside it, renamed over it when all was
// written, so a cancel or a failure leaves the path as it was.
void saveFile(const QString& path, const std::function<Written(QIODevice*)>& write)
{
    // A file is written under the right of the act that writes it, as a row is.
    RightsGuard::checkWrite();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileNotWritten(path);
    const Written written = write(&file);
    if (written == Written::Failed)
        throw FileNotWritten(path);
    if (written == Written::Cancelled) {
        file.cancelWriting();
        return;
    }
    // Drawing a long report takes a while: the right is read again before the file takes its place.
    RightsGuard::checkWrite();
    // A full disk fails a write on the way, and the commit then. The commit flushes the file before its
    // rename; the rename reaches the disk before the file is told written.
    if (!file.commit() || !syncFolder(QFileInfo(path).absolutePath()))
        throw FileNotWritten(path);
}

// Qt's printer writes its PDF to a file it opens by name, and never tells of a write that failed (a full
// disk). It is given the writing end of a pipe instead, whose bytes a thread of its own writes to fd, each
// write checked.
class PipedOutput
{
public:
    explicit PipedOutput(int fd) : m_fd(fd)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            m_failed = true;
            return;
        }
        m_read = ends[0];
        m_write = ends[1];
        m_pump = std::thread([this] { pump(); });
    }
    ~PipedOutput() { finish(); }
    PipedOutput(const PipedOutput&) = delete;
    PipedOutput& operator=(const PipedOutput&) = delete;

    // The name the printer writes to.
    QString fileName() const { return QStringLiteral("/proc/self/fd/%1").arg(m_write); }
    // Once the printer has closed its end: waits for every byte to reach fd; false when one did not.
    bool finish()
    {
        if (m_write >= 0)
            ::close(std::exchange(m_write, -1));
        if (m_pump.joinable())
            m_pump.join();
        if (m_read >= 0)
            ::close(std::exchange(m_read, -1));
        return !m_failed;
    }

private:
    void pump()
    {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(m_read, buffer, sizeof(buffer));
            if (n == 0)
                return;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                m_failed = true;
                return;
            }
            // After a failed write the rest is read and dropped: the printer never waits on a full pipe.
            for (ssize_t done = 0; !m_failed && done < n;) {
                const ssize_t written = ::write(m_fd, buffer + done, size_t(n - done));
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                    m_failed = true;
                else
                    done += written;
            }
        }
    }

    int m_fd;
    int m_read = -1;
    int m_write = -1;
    std::atomic<bool> m_failed = false;
    std::thread m_pump;
};

const QRegularExpression& pageSetup()
{
    static const QRegularExpression re(QStringLiteral(
        R"(<!--\s*page\s+([\d.]+)x([\d.]+)\s+margin\s+([\d.]+)(?:\s+rows-per-page\s+(\d+))?\s*-->)"));
    return re;
}

const QRegularExpression& bandPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(<!--\s*band\s+(\w+)\s*-->(.*?)<!--\s*/band\s*-->)"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// [[name|design text]]
const QRegularExpression& objectPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(\[\[\s*(\w+)\s*(?:\|([^\]]*))?\]\])"));
    return re;
}

// {{field|format|box}}, {{#page}}; the box is the size the field was designed for: a longer value wraps
// within its cell, which grows.
const QRegularExpression& fieldPattern()
{
    static const QRegularExpression re(QStringLiteral(
        R"(\{\{\s*(#?\w+)\s*(?:\|\s*([A-Za-z]\w*)\s*)?(?:\|\s*([\d.]+)(?:x([\d.]+))?\s*)?\}\})"));
    return re;
}

// An object or a field, whichever comes first.
const QRegularExpression& placeholderPattern()
{
    static const QRegularExpression pattern(objectPattern().pattern() + QLatin1Char('|') +
                                            fieldPattern().pattern());
    return pattern;
}

// A band with each object and field replaced by what `replace` makes of its match.
QString replacePlaceholders(const QString& band,
                            const std::function<QString(const QRegularExpressionMatch&)>& replace)
{
    QString out;
    qsizetype from = 0;
    for (auto it = placeholderPattern().globalMatch(band); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += band.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        out += replace(m);
    }
    return out + band.mid(from);
}

bool amountFormat(const QString& format)
{
    return format == QLatin1String("money") || format == QLatin1String("amount");
}

// A value's printed text in a field's format.
QString formatted(const QVariant& value, const QString& format)
{
    if (format == QLatin1String("check"))
        return isSet(value) ? QStringLiteral("☑") : QStringLiteral("☐");
    if (value.isNull())
        return {};
    if (amountFormat(format)) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return ReportTexts::grouped(n, format == QLatin1String("amount"));
    }
    return value.toString();
}

// A label the older layouts wrote with its colon first (":نام مالک", shown there left to right) with the
// colon at its end, where a Persian label has it; the template's file stays as it is.
QString labelsColonLast(const QString& band)
{
    static const QRegularExpression label(
        QStringLiteral(R"(>(\s*):\s*([^<>:\[\]{}]*?\p{Arabic}[^<>:\[\]{}]*?)(\s*)<)"));
    return QString(band).replace(label, QStringLiteral(">\\1\\2:\\3<"));
}

QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString());
    return QString::fromUtf8(file.readAll());
}

constexpr QChar wordJoiner(0x2060);
constexpr QChar zeroWidthSpace(0x200B);

// Where a line may break in a text.
enum class Breaks {
    Words,          // between words only: a number, an amount, a date or a phone stays whole
    BetweenNumbers, // also at a "-" or a "," that joins two numbers (phones in a list)
    Anywhere,       // also inside a word, where nothing else makes it fit
};

// A separator between digits inside a number: a decimal point, a date's or time's, or a thousands
// separator before a group of three digits. Others ("-", "0912111,0912222") join two numbers.
bool insideNumber(QStringView text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c != QLatin1Char(',') && c != QChar(0x066C))
        return c != QLatin1Char('-');
    qsizetype digits = 0;
    while (at + 1 + digits < text.size() && text.at(at + 1 + digits).isDigit())
        ++digits;
    return digits == 3;
}

// Qt's line breaking finds a break inside some numbers ("4," | "026,840"): a word joiner after each
// separator between digits keeps a number, an amount, a date or a phone whole. With breaks between
// numbers, a separator that joins two numbers gets a break opportunity instead. Only the text between
// tags is touched; neither mark prints, and find and a PDF's text leave them out.
QString joinNumbers(const QString& html, Breaks breaks)
{
    static const QRegularExpression separator(QStringLiteral("(?<=\\d)([,./:\\-\\x{066B}\\x{066C}])(?=\\d)"));
    const auto mark = [breaks](const QString& text) {
        QString out;
        qsizetype from = 0;
        for (auto it = separator.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out += QStringView(text).mid(from, m.capturedEnd() - from);
            from = m.capturedEnd();
            const bool between = breaks != Breaks::Words && !insideNumber(text, m.capturedStart());
            out += between ? zeroWidthSpace : wordJoiner;
        }
        out += QStringView(text).mid(from);
        return out;
    };
    QString out;
    out.reserve(html.size());
    qsizetype from = 0;
    while (from < html.size()) {
        const qsizetype tag = html.indexOf(QLatin1Char('<'), from);
        const qsizetype textEnd = tag < 0 ? html.size() : tag;
        out += mark(html.mid(from, textEnd - from));
        if (tag < 0)
            break;
        const qsizetype close = html.indexOf(QLatin1Char('>'), tag);
        const qsizetype tagEnd = close < 0 ? html.size() : close + 1;
        out += html.mid(tag, tagEnd - tag);
        from = tagEnd;
    }
    return out;
}

// A text without the marks joinNumbers added.
QString withoutJoiners(QString text)
{
    return text.remove(wordJoiner).remove(zeroWidthSpace);
}

} // namespace

// A band laid out at the page's width.
struct BandDocument
{
    // pageHeight > 0 lays it out in pages of that height, each line whole on one page, the first page
    // starting lead below the top. Lines break where breaks allows, by default between words only, so
    // a number or a phone is never cut in two: a word wider than its cell widens the band.
    BandDocument(const QString& css, const QString& html, qreal width, qreal pageHeight = 0, qreal lead = 0,
                 Breaks breaks = Breaks::Words)
    {
        const bool anywhere = breaks == Breaks::Anywhere;
        doc.setDocumentMargin(0);
        doc.setDefaultStyleSheet(css);
        QTextOption option = doc.defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(anywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
        doc.setDefaultTextOption(option);
        QFont font(QStringLiteral("Noto Sans Arabic"));
        font.setPixelSize(13);
        doc.setDefaultFont(font);
        doc.setHtml(joinNumbers(html, breaks));
        paged = pageHeight > 0;
        if (paged) {
            // A frame's margin would come again on every page; the first block's comes once.
            QTextBlockFormat first;
            first.setTopMargin(lead);
            QTextCursor(&doc).mergeBlockFormat(first);
            doc.setPageSize(QSizeF(width, pageHeight));
            startBlocksOnPages(pageHeight);
        } else {
            doc.setTextWidth(width);
        }
    }
    // Laid out in pages, the document's size counts whole pages: its text ends with its last block.
    qreal height() const
    {
        return paged ? doc.documentLayout()->blockBoundingRect(doc.lastBlock()).bottom()
                     : doc.size().height();
    }
    // The bottom of what prints: trailing paragraphs that draw nothing (a spacer after the last table)
    // left out, a rule or a coloured blank kept.
    qreal inkHeight() const
    {
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        for (QTextBlock block = doc.lastBlock(); block.isValid(); block = block.previous()) {
            QTextFrame* frame = QTextCursor(block).currentFrame();
            if (frame && frame != doc.rootFrame()) {
                while (frame->parentFrame() && frame->parentFrame() != doc.rootFrame())
                    frame = frame->parentFrame();
                return layout->frameBoundingRect(frame).bottom();
            }
            if (draws(block))
                return layout->blockBoundingRect(block).bottom();
        }
        return 0;
    }
    QTextDocument doc;
    bool paged = false;

private:
    // Whether a paragraph puts anything on the paper: text, a rule, or a background behind it or behind
    // its blanks.
    static bool draws(const QTextBlock& block)
    {
        const QTextBlockFormat format = block.blockFormat();
        if (!block.text().trimmed().isEmpty() ||
            format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) ||
            format.background().style() != Qt::NoBrush)
            return true;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().background().style() != Qt::NoBrush)
                return true;
        return false;
    }
    // Splits every paragraph that goes on over a page at the page's first line. Drawing a page leaves
    // out the blocks above it, while it would draw again the line above it of a block it shares.
    void startBlocksOnPages(qreal pageHeight)
    {
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            const QTextLayout* lines = block.layout();
            const qreal top = layout->blockBoundingRect(block).top();
            const auto pageOf = [&](int line) { return int((top + lines->lineAt(line).y()) / pageHeight); };
            for (int line = 1; line < lines->lineCount(); ++line) {
                if (pageOf(line) == pageOf(line - 1))
                    continue;
                QTextCursor cursor(block);
                cursor.setPosition(block.position() + lines->lineAt(line).textStart());
                QTextBlockFormat before = cursor.blockFormat();
                QTextBlockFormat after = before;
                after.setTopMargin(0);
                after.setTextIndent(0);
                before.setBottomMargin(0);
                cursor.setBlockFormat(before);
                cursor.insertBlock(after);
                break; // the next block is the rest of this paragraph
            }
        }
    }
};

namespace {

// Printed layout of a band, for the workbook: which placeholder prints where. Each placeholder is laid
// out as one character in an anchor named after it, so it is told from the text by its format and
// never by a character that a template or a value could hold.
const QString& placeholderAnchor()
{
    static const QString prefix = QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char('-');
    return prefix;
}

// A run of a printed cell: text as printed, or one placeholder.
struct PrintedPiece
{
    QString text;
    int field = -1;  // index of a row field
    int object = -1; // index of a named object
    bool isPlaceholder() const { return field >= 0 || object >= 0; }
};

// One cell of a printed line: its pieces and its horizontal extent.
struct PrintedCell
{
    QList<PrintedPiece> pieces;
    qreal left;
    qreal right;

    bool hasPlaceholders() const
    {
        return std::any_of(pieces.begin(), pieces.end(),
                           [](const PrintedPiece& p) { return p.isPlaceholder(); });
    }
    bool hasObjects() const
    {
        return std::any_of(pieces.begin(), pieces.end(), [](const PrintedPiece& p) { return p.object >= 0; });
    }
    // The cell's own text, without placeholders.
    QString text() const
    {
        QString out;
        for (const PrintedPiece& piece : pieces)
            out += piece.text;
        return out;
    }
    bool isBlank() const { return !hasPlaceholders() && text().trimmed().isEmpty(); }
};
using PrintedLine = QList<PrintedCell>; // from the right

// A band's HTML with every field and object replaced by its anchor.
QString marked(const QString& band, const QStringList& fields, QStringList& objects)
{
    const auto anchor = [](char kind, qsizetype index) {
        return QStringLiteral("<a name=\"%1%2%3\">x</a>")
            .arg(placeholderAnchor(), QString(QLatin1Char(kind)), QString::number(index));
    };
    return replacePlaceholders(band, [&](const QRegularExpressionMatch& m) {
        if (!m.captured(1).isEmpty()) {
            if (!objects.contains(m.captured(1)))
                objects << m.captured(1);
            return anchor('o', objects.indexOf(m.captured(1)));
        }
        if (fields.contains(m.captured(3)))
            return anchor('f', fields.indexOf(m.captured(3)));
        return QString();
    });
}

// A block's text in pieces, each placeholder's anchor as one piece per character it covers.
QList<PrintedPiece> piecesOf(const QTextBlock& block)
{
    QList<PrintedPiece> pieces;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        PrintedPiece piece{fragment.text()};
        for (const QString& name : fragment.charFormat().anchorNames()) {
            if (!name.startsWith(placeholderAnchor()))
                continue;
            const QStringView mark = QStringView(name).mid(placeholderAnchor().size());
            const int index = mark.mid(1).toInt();
            piece = PrintedPiece{QString(), mark.startsWith(u'f') ? index : -1,
                                 mark.startsWith(u'o') ? index : -1};
        }
        for (qsizetype n = piece.isPlaceholder() ? fragment.length() : 1; n > 0; --n)
            pieces << piece;
    }
    return pieces;
}

// The lines of a band as laid out: a table row, or a paragraph outside tables, with the cells
// ordered from the right as they print. Lines without text are left out.
QList<PrintedLine> printedLines(const QString& css, const QString& html, qreal width)
{
    BandDocument band(css, html, width);
    QAbstractTextDocumentLayout* layout = band.doc.documentLayout();
    QList<PrintedLine> lines;
    QHash<QPair<QTextTable*, int>, int> lineOfRow;
    QHash<QPair<int, int>, int> cellOf; // (line, table column) -> cell
    for (QTextBlock block = band.doc.begin(); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        const PrintedCell printed{piecesOf(block), rect.left(), rect.right()};
        QTextTable* table = QTextCursor(block).currentTable();
        if (!table) {
            if (!printed.isBlank())
                lines.append(PrintedLine{printed});
            continue;
        }
        const QTextTableCell cell = table->cellAt(block.position());
        const auto row = qMakePair(table, cell.row());
        if (!lineOfRow.contains(row)) {
            lineOfRow.insert(row, int(lines.size()));
            lines.append(PrintedLine());
        }
        const int line = lineOfRow.value(row);
        const auto at = qMakePair(line, cell.column());
        if (cellOf.contains(at)) {
            QList<PrintedPiece>& known = lines[line][cellOf.value(at)].pieces;
            known << PrintedPiece{QStringLiteral(" ")};
            known << printed.pieces;
        } else {
            cellOf.insert(at, int(lines[line].size()));
            lines[line].append(printed);
        }
    }
    QList<PrintedLine> printed;
    for (PrintedLine& line : lines) {
        std::stable_sort(line.begin(), line.end(),
                         [](const PrintedCell& a, const PrintedCell& b) { return a.right > b.right; });
        if (std::any_of(line.begin(), line.end(), [](const PrintedCell& c) { return !c.isBlank(); }))
            printed << line;
    }
    return printed;
}

// A label as a column title: without blanks and the colon that labels carry.
QString captionOf(const PrintedCell& cell)
{
    QString text = cell.text();
    while (!text.isEmpty() && (text.front() == QLatin1Char(':') || text.front().isSpace()))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == QLatin1Char(':') || text.back().isSpace()))
        text.chop(1);
    return text;
}

// The owner's file sheet's amenities, in the line's order.
const QList<QPair<QString, QString>>& countedAmenities()
{
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("parking"), QStringLiteral("پارکینگ")},
        {QStringLiteral("master"), QStringLiteral("مستر")},
        {QStringLiteral("anbari"), QStringLiteral("انباری")},
        {QStringLiteral("asansor"), QStringLiteral("آسانسور")},
        {QStringLiteral("balabar"), QStringLiteral("بالابر")},
        {QStringLiteral("cooler_abi"), QStringLiteral("کولر آبی")},
        {QStringLiteral("cooler_gazi"), QStringLiteral("کولر گازی")},
        {QStringLiteral("chahe_ab"), QStringLiteral("چاه آب")},
        {QStringLiteral("ab"), QStringLiteral("کنتور آب")},
        {QStringLiteral("gaz"), QStringLiteral("کنتور گاز")},
        {QStringLiteral("bargh"), QStringLiteral("کنتور برق")},
        {QStringLiteral("bargh_sefaz"), QStringLiteral("برق سه فاز")},
        {QStringLiteral("service_irani"), QStringLiteral("سرویس ایرانی")},
        {QStringLiteral("service_farangi"), QStringLiteral("سرویس فرنگی")},
        {QStringLiteral("service_irani_farangi"), QStringLiteral("سرویس ایرانی فرنگی")},
        {QStringLiteral("hamam"), QStringLiteral("حمام")},
    };
    return list;
}

const QList<QPair<QString, QString>>& yesNoAmenities()
{
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("shoofaj"), QStringLiteral("شوفاژ")},
        {QStringLiteral("ifon_tasviri"), QStringLiteral("آیفون تصویری")},
        {QStringLiteral("dar_remote"), QStringLiteral("درب ریموت")},
        {QStringLiteral("fan_cooel"), QStringLiteral("فن کوئل")},
        {QStringLiteral("moble"), QStringLiteral("مبله")},
        {QStringLiteral("nim_moble"), QStringLiteral("نیمه مبله")},
        {QStringLiteral("shoomine"), QStringLiteral("شومینه")},
        {QStringLiteral("tahviye_matboo"), QStringLiteral("تهویه مطبوع")},
        {QStringLiteral("dozdgir"), QStringLiteral("دزدگیر")},
        {QStringLiteral("anten_markazi"), QStringLiteral("آنتن مرکزی")},
        {QStringLiteral("labi"), QStringLiteral("لابی")},
        {QStringLiteral("fazaye_sabz"), QStringLiteral("فضای سبز")},
        {QStringLiteral("pasio"), QStringLiteral("پاسیو")},
        {QStringLiteral("hayat_khalvat"), QStringLiteral("حیاط خلوت")},
        {QStringLiteral("package"), QStringLiteral("پکیج")},
        {QStringLiteral("kerkere_barghi"), QStringLiteral("کرکره برقی")},
        {QStringLiteral("bargh_ezterari"), QStringLiteral("برق اضطراری")},
        {QStringLiteral("salon_ejtemaat"), QStringLiteral("سالن اجتماعات")},
        {QStringLiteral("jaroo_markazi"), QStringLiteral("جارو مرکزی")},
        {QStringLiteral("balcon"), QStringLiteral("بالکن")},
        {QStringLiteral("shooting_zobale"), QStringLiteral("شوتینگ زباله")},
        {QStringLiteral("doorbin"), QStringLiteral("دوربین مداربسته")},
        {QStringLiteral("chiler"), QStringLiteral("چیلر")},
        {QStringLiteral("barbiqu"), QStringLiteral("باربیکیو")},
        {QStringLiteral("elame_harigh"), QStringLiteral("اعلام حرق")},
        {QStringLiteral("hayat_mostaghel"), QStringLiteral("حیاط مستقل")},
        {QStringLiteral("seraidari"), QStringLiteral("سرایداری")},
        {QStringLiteral("landriroom"), QStringLiteral("لاندری روم")},
        {QStringLiteral("estakhr"), QStringLiteral("استخر")},
        {QStringLiteral("sona"), QStringLiteral("سونا")},
        {QStringLiteral("jakozi"), QStringLiteral("جکوزی")},
        {QStringLiteral("system_hooshmand"), QStringLiteral("سیستم هوشمند")},
        {QStringLiteral("etfa_harigh"), QStringLiteral("اطفاء حریق")},
    };
    return list;
}

} // namespace

ReportForm ReportForm::parse(const QString& name, const QString& html)
{
    ReportForm form;
    form.name = name;
    const QRegularExpressionMatch page = pageSetup().match(html);
    if (page.hasMatch()) {
        form.pageMm = QSizeF(page.captured(1).toDouble(), page.captured(2).toDouble());
        form.marginMm = page.captured(3).toDouble();
        form.rowsPerPage = page.captured(4).toInt();
    }
    static const QRegularExpression style(QStringLiteral(R"(<style[^>]*>(.*?)</style>)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    form.css = style.match(html).captured(1);
    for (auto it = bandPattern().globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch band = it.next();
        form.bands.insert(band.captured(1), labelsColonLast(band.captured(2)));
    }
    for (auto it = fieldPattern().globalMatch(form.bands.value(QStringLiteral("row"))); it.hasNext();) {
        const QRegularExpressionMatch field = it.next();
        const QString column = field.captured(1);
        if (column.startsWith(QLatin1Char('#')))
            continue;
        bool known = false;
        for (const auto& f : std::as_const(form.fields))
            known = known || f.first == column;
        if (!known)
            form.fields.append({column, amountFormat(field.captured(2))});
    }
    return form;
}

ReportForm ReportForm::builtIn(const QString& name)
{
    return parse(name, readFile(QStringLiteral(":/report_forms/%1.html").arg(name)));
}

ReportForm ReportForm::fromFile(const QString& name, const QString& path)
{
    const auto unusable = [&path](const QString& why) {
        return Error(
            QStringLiteral("قالب گزارش «%1» قابل استفاده نیست: %2. چیزی چاپ نشد.").arg(shownPath(path), why));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw unusable(file.errorString());
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        throw unusable(QStringLiteral("فایل خالی است"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString html = utf8.decode(bytes);
    if (utf8.hasError() || bytes.contains('\0'))
        throw unusable(QStringLiteral("این فایل قالب گزارش نیست (متن HTML نیست)"));
    // Every band and comment that opens also closes; a file cut off leaves one open.
    static const QRegularExpression opening(QStringLiteral(R"(<!--\s*band\s+(\w+)\s*-->)"));
    static const QRegularExpression closing(QStringLiteral(R"(<!--\s*/band\s*-->)"));
    if (html.count(QStringLiteral("<!--")) != html.count(QStringLiteral("-->")) ||
        html.count(opening) != html.count(closing))
        throw unusable(QStringLiteral("فایل ناقص است و پایان آن بریده شده است"));
    ReportForm form = parse(name, html);
    if (!form.bands.contains(QStringLiteral("row")))
        throw unusable(QStringLiteral("بخشی برای ردیف‌ها (<!-- band row -->) ندارد"));
    if (form.fields.isEmpty())
        throw unusable(
            QStringLiteral("در بخش ردیف‌ها هیچ ستونی ({{...}}) نیامده است"));
    return form;
}

bool ReportForm::hasObject(const QString& object) const
{
    for (const QString& band : bands)
        for (auto it = objectPattern().globalMatch(band); it.hasNext();)
            if (it.next().captured(1) == object)
                return true;
    return false;
}

Report::Report(ReportForm form) : m_form(std::move(form)), m_paper(templatePaper(m_form)) {}

void Report::setObject(const QString& name, const QString& text)
{
    if (m_form.hasObject(name)) {
        m_objects.insert(name, text);
        m_layout.reset();
    }
}

void Report::setRows(QList<ReportRow> rows)
{
    m_rows = std::move(rows);
    m_layout.reset();
}

QString Report::object(const QString& name) const
{
    if (m_objects.contains(name))
        return m_objects.value(name);
    for (const QString& band : m_form.bands)
        for (auto it = objectPattern().globalMatch(band); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(1) == name)
                return m.captured(2);
        }
    return {};
}

QString Report::fill(const QString& band, const ReportRow* row, int page) const
{
    // One pass over objects and fields: a filled value is escaped and never read as a placeholder.
    return replacePlaceholders(band, [&](const QRegularExpressionMatch& m) {
        QString text;
        if (!m.captured(1).isEmpty()) {
            const QString name = m.captured(1);
            text = m_objects.contains(name) ? m_objects.value(name) : m.captured(2);
        } else {
            const QString name = m.captured(3);
            if (name == QLatin1String("#page"))
                text = QString::number(page);
            else if (row)
                text = formatted(row->value(name), m.captured(4));
        }
        // Runs of blanks stay as they are ("تاریخ گزارش  " ends in two).
        return text.toHtmlEscaped().replace(QStringLiteral("  "), QStringLiteral(" &nbsp;"));
    });
}

QString Report::html() const
{
    const auto band = [this](const char* name) { return m_form.bands.value(QString::fromLatin1(name)); };
    QString body = fill(band("title"), nullptr, 1) + fill(band("header"), nullptr, 1);
    for (const ReportRow& row : m_rows)
        body += fill(band("row"), &row, 1);
    body += fill(band("summary"), nullptr, 1) + fill(band("footer"), nullptr, 1);
    return QStringLiteral("<!DOCTYPE html>\n<html dir=\"rtl\"><head><meta charset=\"utf-8\"><style>%1</style>"
                          "</head><body>%2</body></html>\n")
        .arg(m_form.css, body);
}

QString Report::text() const
{
    QTextDocument doc;
    doc.setHtml(html());
    return doc.toPlainText();
}

namespace {
// Thrown out of a layout whose progress was cancelled.
struct LayoutCancelled
{
};
} // namespace

Report::Layout Report::layout(const std::function<bool(int, int)>& progress) const
{
    // Shrinks the page until every band fits, each round by what the last one lacked.
    qreal scale = 1;
    for (int round = 0; round < 8; ++round) {
        qreal needed = 1;
        Layout laid = layoutAt(scale, &needed, progress);
        if (needed >= 1)
            return laid;
        const qreal next = std::max(minimumScale, scale * needed * 0.99);
        if (next >= scale)
            break;
        scale = next;
    }
    return layoutAt(scale, nullptr, progress);
}

Report::Layout Report::layoutAt(qreal scale, qreal* needed,
                                const std::function<bool(int, int)>& progress) const
{
    const QSizeF content = contentSize() / scale;
    const qreal width = content.width();
    const qreal height = content.height();
    const auto lacking = [&](qreal factor) {
        if (needed)
            *needed = std::min(*needed, factor);
    };
    struct Measured
    {
        qreal height = 0;
        // The bottom of what prints.
        qreal ink = 0;
        Breaks breaks = Breaks::Words;
        qreal shrink = 1;
        QString text;
    };
    const auto measure = [&](const QString& html) {
        if (html.isEmpty())
            return Measured();
        auto band = std::make_unique<BandDocument>(m_form.css, html, width);
        Breaks breaks = Breaks::Words;
        qreal shrink = 1;
        const auto widthOf = [](const BandDocument& doc) { return doc.doc.size().width(); };
        if (widthOf(*band) > width + 1) {
            // Wider than the page: a fixed width in the template, or a value (numbers, a phone) wider
            // than its cell. A value breaks between its numbers where it holds several; one number
            // draws its own band smaller, and one that would be very small is broken anywhere. A
            // template wider than the paper draws the whole report smaller.
            auto lists =
                std::make_unique<BandDocument>(m_form.css, html, width, 0, 0, Breaks::BetweenNumbers);
            if (widthOf(*lists) <= width + 1) {
                band = std::move(lists);
                breaks = Breaks::BetweenNumbers;
            } else {
                auto broken = std::make_unique<BandDocument>(m_form.css, html, width, 0, 0, Breaks::Anywhere);
                const qreal brokenUsed = widthOf(*broken);
                const qreal wanted = widthOf(*lists);
                std::unique_ptr<BandDocument> smaller;
                if (brokenUsed > width + 1)
                    lacking(width / brokenUsed);
                else if (width / wanted >= minimumScale)
                    smaller = std::make_unique<BandDocument>(m_form.css, html, wanted, 0, 0,
                                                             Breaks::BetweenNumbers);
                if (smaller && widthOf(*smaller) <= wanted + 1) {
                    band = std::move(smaller);
                    breaks = Breaks::BetweenNumbers;
                    shrink = width / wanted;
                } else {
                    band = std::move(broken);
                    breaks = Breaks::Anywhere;
                }
            }
        }
        return Measured{band->height() * shrink, band->inkHeight() * shrink, breaks, shrink,
                        foldedForFind(withoutJoiners(band->doc.toPlainText()))};
    };
    const auto bandHeight = [&](const QString& html) { return measure(html).height; };
    const QString header = m_form.bands.value(QStringLiteral("header"));
    const QString footer = m_form.bands.value(QStringLiteral("footer"));
    const qreal footerHeight = bandHeight(fill(footer, nullptr, 1));
    const qreal bottom = height - footerHeight;

    Layout laid{{}, scale, {}};
    QList<Page>& pages = laid.pages;
    qreal y = 0;
    int rowsOnPage = 0;
    // The room below the header of a page.
    const qreal pageRoom = bottom - (header.isEmpty() ? 0 : bandHeight(fill(header, nullptr, 1)));
    // Whether a band fits a page of the template's own paper below its header: there it prints whole,
    // so it does on any paper, drawn smaller by itself where the page is smaller.
    const bool ownPaper = scale == 1 && m_paper.isEquivalentTo(templatePaper(m_form));
    const auto fitsOwnPage = [&](const QString& html) {
        if (ownPaper)
            return false;
        const QPageLayout own = templatePaper(m_form);
        const qreal ownWidth = own.paintRect(QPageLayout::Millimeter).width() * pxPerMm;
        const auto heightOf = [&](const QString& band) {
            return band.isEmpty() ? 0.0 : BandDocument(m_form.css, band, ownWidth).inkHeight();
        };
        const qreal ownRoom = own.paintRect(QPageLayout::Millimeter).height() * pxPerMm -
                              heightOf(fill(footer, nullptr, 1)) - heightOf(fill(header, nullptr, 1));
        return heightOf(html) <= ownRoom;
    };
    // A band drawn smaller by itself until what it prints fits the room, its lines laid out again at the
    // greater width; none where it would be drawn smaller than the least size.
    const auto shrunk = [&](const QString& html, const Measured& band,
                            qreal room) -> std::optional<Measured> {
        qreal shrink = band.shrink * room / band.ink;
        for (int round = 0; round < 8 && shrink >= minimumScale; ++round) {
            const BandDocument doc(m_form.css, html, width / shrink, 0, 0, band.breaks);
            const qreal ink = doc.inkHeight() * shrink;
            if (ink <= room)
                return Measured{doc.height() * shrink, ink, band.breaks, shrink, band.text};
            shrink *= room / ink * 0.99;
        }
        return std::nullopt;
    };
    const auto placed = [](const QString& filled, qreal top, const Measured& band) {
        return Placed{filled, top, 0, 0, 0, 0, int(band.breaks), band.shrink, band.text, nullptr};
    };
    // A band placed whole at y.
    const auto placeWhole = [&](const QString& filled, const Measured& band) {
        pages.last().append(placed(filled, y, band));
        y += band.height;
    };
    const auto newPage = [&] {
        pages.append(Page());
        y = 0;
        rowsOnPage = 0;
        if (!header.isEmpty()) {
            const QString filled = fill(header, nullptr, int(pages.size()));
            placeWhole(filled, measure(filled));
        }
    };
    const auto place = [&](const QString& filled, bool isRow) {
        if (filled.isEmpty())
            return;
        Measured band = measure(filled);
        // Taller than a page that its own paper's page holds: this band alone is drawn smaller, or goes
        // on over pages where that would make it too small; the other bands keep their size.
        if (band.ink > pageRoom && pageRoom > 0 && fitsOwnPage(filled))
            if (const std::optional<Measured> smaller = shrunk(filled, band, pageRoom))
                band = *smaller;
        // What prints decides where the band fits; blank space at its end may go past the page.
        const qreal h = band.ink;
        const bool full = isRow && m_form.rowsPerPage > 0 && rowsOnPage >= m_form.rowsPerPage;
        // A band that fits a page is never split: it starts a new page unless it is already the first
        // thing below a page's header.
        if (full || (y + h > bottom && h <= pageRoom && y > bottom - pageRoom))
            newPage();
        if (y + h <= bottom + 0.01 || pageRoom <= 0) {
            placeWhole(filled, band);
        } else {
            // Taller than the room left: laid out in page-high parts, each line whole on one page, the
            // first part in the room left on this page, the last ending with what prints. The paged
            // document is made once and kept for drawing and finding on each of its pages; a band
            // drawn smaller goes on over pages at its size, broken where it must be.
            const qreal lead = pageRoom - (bottom - y);
            const Breaks breaks = band.shrink < 1 ? Breaks::Anywhere : band.breaks;
            const auto doc =
                std::make_shared<BandDocument>(m_form.css, filled, width, pageRoom, lead, breaks);
            const qreal ink = doc->inkHeight();
            for (int part = 0; part == 0 || part * pageRoom < ink; ++part) {
                const qreal from = part == 0 ? lead : part * pageRoom;
                const qreal to = std::min((part + 1) * pageRoom, doc->height());
                if (part > 0)
                    newPage();
                pages.last().append(
                    {filled, y, from, to - from, pageRoom, lead, int(breaks), 1, band.text, doc});
                y += to - from;
            }
        }
        if (isRow)
            ++rowsOnPage;
    };
    const auto stopped = [&] { return needed && *needed < 1; };

    pages.append(Page());
    const QString title = fill(m_form.bands.value(QStringLiteral("title")), nullptr, 1);
    if (!title.isEmpty())
        placeWhole(title, measure(title));
    if (!header.isEmpty()) {
        const QString filled = fill(header, nullptr, 1);
        placeWhole(filled, measure(filled));
    }
    const int rows = int(m_rows.size());
    for (int r = 0; r < rows; ++r) {
        if (stopped())
            return laid;
        // Told every few rows: the box repaints and its cancel is read.
        if (progress && r % 10 == 0 && !progress(r, rows))
            throw LayoutCancelled();
        place(fill(m_form.bands.value(QStringLiteral("row")), &m_rows.at(r), int(pages.size())), true);
    }
    place(fill(m_form.bands.value(QStringLiteral("summary")), nullptr, int(pages.size())), false);
    if (!footer.isEmpty() && !stopped())
        for (int p = 0; p < pages.size(); ++p) {
            const QString filled = fill(footer, nullptr, p + 1);
            pages[p].append(placed(filled, bottom, measure(filled)));
        }
    return laid;
}

bool Report::layOut(const std::function<bool(int, int)>& progress) const
{
    if (m_layout)
        return true;
    try {
        m_layout = std::make_shared<const Layout>(layout(progress));
    } catch (const LayoutCancelled&) {
        return false;
    }
    if (progress)
        progress(int(m_rows.size()), int(m_rows.size()));
    return true;
}

int Report::pageCount() const
{
    return int(laidOut().pages.size());
}

const Report::Layout& Report::laidOut() const
{
    if (!m_layout)
        m_layout = std::make_shared<const Layout>(layout({}));
    return *m_layout;
}

void Report::setPaper(const QPageLayout& paper)
{
    m_paper = paper;
    m_layout.reset();
}

QSizeF Report::contentSize() const
{
    return m_paper.paintRect(QPageLayout::Millimeter).size() * pxPerMm;
}

Report::PageDocuments Report::documentsOf(int page) const
{
    const Layout& laid = laidOut();
    for (int i = 0; i < laid.recent.size(); ++i)
        if (laid.recent.at(i).first == page) {
            laid.recent.move(i, 0);
            return laid.recent.first().second;
        }
    const qreal width = contentSize().width() / laid.scale;
    PageDocuments docs;
    for (const Placed& band : laid.pages.value(page))
        docs << (band.paged ? band.paged
                            : std::make_shared<BandDocument>(m_form.css, band.html, width / band.shrink, 0, 0,
                                                             Breaks(band.breaks)));
    // A few pages: those on screen, and the one find is on.
    constexpr int kept = 12;
    laid.recent.prepend({page, docs});
    if (laid.recent.size() > kept)
        laid.recent.removeLast();
    return docs;
}

void Report::paintPage(QPainter* painter, int page) const
{
    const Layout& laid = laidOut();
    const Page bands = laid.pages.value(page);
    const PageDocuments docs = documentsOf(page);
    const qreal width = contentSize().width() / laid.scale;
    painter->save();
    painter->scale(laid.scale, laid.scale);
    for (int i = 0; i < bands.size(); ++i) {
        const Placed& band = bands.at(i);
        painter->save();
        painter->translate(0, band.y - band.from);
        painter->scale(band.shrink, band.shrink);
        // A part of a band: what lies within it.
        docs.at(i)->doc.drawContents(painter,
                                     band.height > 0 ? QRectF(0, band.from, width, band.height) : QRectF());
        painter->restore();
    }
    painter->restore();
}

QList<QRectF> Report::find(int page, const QString& text) const
{
    QList<QRectF> found;
    if (text.isEmpty())
        return found;
    const QString sought = foldedForFind(text);
    const Layout& laid = laidOut();
    const Page bands = laid.pages.value(page);
    // Only the bands whose text holds it are looked at where they print.
    if (std::none_of(bands.begin(), bands.end(), [&](const Placed& b) { return b.text.contains(sought); }))
        return found;
    const PageDocuments docs = documentsOf(page);
    const QTransform toPage = QTransform::fromScale(laid.scale, laid.scale);
    for (int i = 0; i < bands.size(); ++i) {
        const Placed& band = bands.at(i);
        if (!band.text.contains(sought))
            continue;
        const QTextDocument& doc = docs.at(i)->doc;
        const QRectF part = band.height > 0 ? QRectF(0, band.from, 1e9, band.height) : QRectF();
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            // The block's text without the joiners the layout added, and where each character stands.
            const QString raw = block.text();
            QString blockText;
            QList<qsizetype> at;
            for (qsizetype i = 0; i < raw.size(); ++i)
                if (raw.at(i) != wordJoiner && raw.at(i) != zeroWidthSpace) {
                    blockText += raw.at(i);
                    at << i;
                }
            at << raw.size();
            blockText = foldedForFind(blockText);
            const QTextLayout* lines = block.layout();
            const QPointF origin = doc.documentLayout()->blockBoundingRect(block).topLeft();
            for (qsizetype match = blockText.indexOf(sought); match >= 0;
                 match = blockText.indexOf(sought, match + sought.size())) {
                const qsizetype from = at.at(match);
                const qsizetype to = at.at(match + sought.size() - 1) + 1;
                // A rectangle for each line of the match, over all its glyphs: in a line of both
                // directions a word and its number print apart from their logical ends.
                for (int n = 0; n < lines->lineCount(); ++n) {
                    const QTextLine line = lines->lineAt(n);
                    const int start = int(std::max<qsizetype>(from, line.textStart()));
                    const int end = int(std::min<qsizetype>(to, line.textStart() + line.textLength()));
                    if (start >= end)
                        continue;
                    qreal left = std::numeric_limits<qreal>::max();
                    qreal right = std::numeric_limits<qreal>::lowest();
                    for (const QGlyphRun& run : line.glyphRuns(start, end - start)) {
                        const QRectF box = run.boundingRect();
                        left = std::min(left, box.left());
                        right = std::max(right, box.right());
                    }
                    if (left > right) {
                        left = std::min(line.cursorToX(start), line.cursorToX(end));
                        right = std::max(line.cursorToX(start), line.cursorToX(end));
                    }
                    QRectF rect = QRectF(left, line.y(), right - left, line.height()).translated(origin);
                    if (!part.isNull() && !part.contains(rect.center()))
                        continue;
                    rect = QRectF(rect.topLeft() * band.shrink, rect.size() * band.shrink);
                    found << toPage.mapRect(rect.translated(0, band.y - band.from));
                }
            }
        }
    }
    return found;
}

void Report::setPageLayout(QPagedPaintDevice* device) const
{
    device->setPageLayout(m_paper);
}

bool Report::drawSheets(QPagedPaintDevice* device, const QList<int>& sheets,
                        const std::function<bool(int, int)>& progress, const QString& failure) const
{
    auto* printer = dynamic_cast<QPrinter*>(device);
    const int count = int(sheets.size());
    QPainter painter(device);
    if (!painter.isActive())
        throw Error(failure);
    painter.scale(device->logicalDpiX() / 96.0, device->logicalDpiY() / 96.0);
    for (int i = 0; i < count; ++i) {
        if (progress && !progress(i, count)) {
            if (printer)
                printer->abort();
            return false;
        }
        if (i > 0)
            device->newPage();
        paintPage(&painter, sheets.at(i));
    }
    if (!painter.end() || (printer && printer->printerState() == QPrinter::Error))
        throw Error(failure);
    return true;
}

bool Report::render(QPagedPaintDevice* device, const std::function<bool(int, int)>& progress,
                    const QPageRanges& pages) const
{
    RightsGuard::checkWrite();
    auto* printer = dynamic_cast<QPrinter*>(device);
    // A print queue gets the job only once every page is drawn: Qt's printer for a queue cannot take
    // back what it was given, and hands the pages drawn to the queue even when aborted.
    const bool queue =
        printer && printer->outputFormat() == QPrinter::NativeFormat && !printer->printerName().isEmpty();
    const PageSet set = printer ? pageSetOf(*printer) : PageSet::All;
    QList<int> chosen;
    for (int p = 0; p < pageCount(); ++p)
        if ((pages.isEmpty() || pages.contains(p + 1)) &&
            (set == PageSet::All || (set == PageSet::Odd) == (p % 2 == 0)))
            chosen << p;
    // Qt's printers leave the page order, and where the device makes none the copies, to the caller.
    if (printer && printer->pageOrder() == QPrinter::LastPageFirst)
        std::reverse(chosen.begin(), chosen.end());
    const int copies =
        printer && !queue && !printer->supportsMultipleCopies() ? std::max(1, printer->copyCount()) : 1;
    QList<int> sheets;
    if (printer && printer->collateCopies())
        for (int c = 0; c < copies; ++c)
            sheets += chosen;
    else
        for (int p : std::as_const(chosen))
            for (int c = 0; c < copies; ++c)
                sheets << p;
    const int count = int(sheets.size());
    const QString failure = cannotStart(device);

    if (queue) {
        QueueHandOver handOver(printer->printerName());
        // While the server is asked the box repaints and its cancel is read.
        const auto waitingAt = [&](int done, int total) {
            return [&progress, done, total] { return !progress || progress(done, total); };
        };
        const auto went = [&](QueueHandOver::Result result) {
            switch (result) {
            case QueueHandOver::Result::Done:
                return true;
            case QueueHandOver::Result::Cancelled:
                return false;
            case QueueHandOver::Result::NotAccepting:
                throw Error(PrintTexts::notAccepting(printer->printerName(), handOver.stateMessage()));
            case QueueHandOver::Result::Stopped:
                throw Error(PrintTexts::stopped(printer->printerName(), handOver.stateMessage()));
            case QueueHandOver::Result::Silent:
                throw Error(PrintTexts::serverSilent());
            case QueueHandOver::Result::MayHavePrinted:
                throw Error(PrintTexts::mayHavePrinted(printer->printerName()));
            case QueueHandOver::Result::Failed:
                break;
            }
            throw Error(failure);
        };
        // A queue that takes no jobs is told before a page is drawn.
        if (!went(handOver.ask(waitingAt(0, count))))
            return false;
        // Drawn on the report's paper, whatever the printer's own default, into a file gone from its
        // folder at once: nothing is left behind if the program ends while it waits. A file cut short
        // (the folder full) goes to no queue.
        const QString spoolFolder = QDir::toNativeSeparators(QDir::tempPath());
        const Error spoolFailed(Texts::spoolNotWritten.arg(isolateLeftToRight(spoolFolder)));
        QTemporaryFile spool(QDir::temp().filePath(QStringLiteral("varnik-print-XXXXXX.pdf")));
        if (!spool.open())
            throw spoolFailed;
        spool.setAutoRemove(false);
        QFile::remove(spool.fileName());
        {
            PipedOutput output(spool.handle());
            {
                QPrinter pdf(QPrinter::HighResolution);
                pdf.setOutputFormat(QPrinter::PdfFormat);
                pdf.setOutputFileName(output.fileName());
                pdf.setResolution(600);
                pdf.setCreator(QStringLiteral("Varnik"));
                pdf.setDocName(printer->docName());
                // Gray chosen draws gray, as Qt's own printer for a queue does.
                pdf.setColorMode(printer->colorMode());
                pdf.setPageLayout(m_paper);
                if (!drawSheets(&pdf, sheets, progress, failure))
                    return false;
            }
            if (!output.finish() || spool.size() == 0 || ::lseek(spool.handle(), 0, SEEK_SET) != 0)
                throw spoolFailed;
        }
        // Drawing took a while: the right is read again before the job goes to the queue.
        RightsGuard::checkWrite();
        const int fd = ::dup(spool.handle());
        if (fd < 0)
            throw Error(failure);
        const QByteArray title =
            printer->docName().isEmpty() ? QByteArray("report") : printer->docName().toUtf8();
        if (!went(handOver.submit(fd, title, jobOptions(*printer, m_paper), waitingAt(count, count + 1))))
            return false;
        if (progress)
            progress(count, count);
        return true;
    }

    // A printer writing a file writes it as an exported file is written: beside it, put in its place only
    // when every page is drawn and the right still holds; a cancel or a failure leaves the file as it was.
    const QString target = printer ? printer->outputFileName() : QString();
    bool drawn = false;
    if (target.isEmpty()) {
        drawn = drawSheets(device, sheets, progress, failure);
    } else {
        const auto restore = qScopeGuard([&] { printer->setOutputFileName(target); });
        saveFile(target, [&](QIODevice* file) {
            PipedOutput output(qobject_cast<QFileDevice*>(file)->handle());
            printer->setOutputFileName(output.fileName());
            drawn = drawSheets(device, sheets, progress, failure);
            const bool whole = output.finish();
            return !drawn ? Written::Cancelled : whole && file->size() > 0 ? Written::All : Written::Failed;
        });
    }
    if (!drawn)
        return false;
    if (progress)
        progress(count, count);
    return true;
}

bool Report::writePdf(const QString& path, const std::function<bool(int, int)>& progress) const
{
    bool all = false;
    saveFile(path, [&](QIODevice* file) {
        QPdfWriter writer(file);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Varnik"));
        setPageLayout(&writer);
        all = render(&writer, progress);
        return all ? Written::All : Written::Cancelled;
    });
    return all;
}

void Report::writeHtml(const QString& path) const
{
    saveFile(path, [this](QIODevice* file) {
        const QByteArray bytes = html().toUtf8();
        // A full disk may take a part of one write without an error.
        return file->write(bytes) == bytes.size() ? Written::All : Written::Failed;
    });
}

QList<Report::SheetColumn> Report::sheetColumns(QList<QStringList>* objectLines) const
{
    const qreal width = (m_form.pageMm.width() - 2 * m_form.marginMm) * pxPerMm;
    QStringList fields;
    for (const auto& field : m_form.fields)
        fields << field.first;
    QStringList objects;
    const auto linesOf = [&](const char* band) {
        const QString html = m_form.bands.value(QString::fromLatin1(band));
        return html.isEmpty() ? QList<PrintedLine>()
                              : printedLines(m_form.css, marked(html, fields, objects), width);
    };
    const QList<PrintedLine> header = linesOf("header");

    // A field's title: text beside it in its own cell, else the label printed right of it, else the
    // title above it in the header, else its name.
    QList<SheetColumn> columns;
    const auto add = [&](int field, const PrintedLine& line, int at) {
        const QString& name = fields.at(field);
        if (std::any_of(columns.begin(), columns.end(),
                        [&](const SheetColumn& c) { return c.field == name; }))
            return;
        const PrintedCell& cell = line.at(at);
        QString caption = captionOf(cell);
        if (caption.isEmpty() && at > 0 && !line.at(at - 1).hasPlaceholders())
            caption = captionOf(line.at(at - 1));
        const qreal middle = (cell.left + cell.right) / 2;
        for (const PrintedLine& titles : header)
            for (const PrintedCell& title : titles)
                if (caption.isEmpty() && !title.hasPlaceholders() && title.left <= middle &&
                    middle <= title.right)
                    caption = captionOf(title);
        columns.append({name, caption.isEmpty() ? name : caption, m_form.fields.at(field).second});
    };
    for (const PrintedLine& line : linesOf("row"))
        for (int at = 0; at < line.size(); ++at)
            for (const PrintedPiece& piece : line.at(at).pieces)
                if (piece.field >= 0)
                    add(piece.field, line, at);
    for (int field = 0; field < fields.size(); ++field)
        if (std::none_of(columns.begin(), columns.end(),
                         [&](const SheetColumn& c) { return c.field == fields.at(field); }))
            columns.append({fields.at(field), fields.at(field), m_form.fields.at(field).second});

    // The lines of the other bands that print a named object, as printed.
    if (objectLines) {
        const auto printedText = [&](const PrintedCell& cell) {
            QString out;
            for (const PrintedPiece& piece : cell.pieces)
                out += piece.object >= 0 ? object(objects.value(piece.object)) : piece.text;
            return out.trimmed();
        };
        QList<PrintedLine> others = linesOf("title");
        others += header;
        others += linesOf("summary");
        for (const PrintedLine& line : std::as_const(others)) {
            if (std::none_of(line.begin(), line.end(), [](const PrintedCell& c) { return c.hasObjects(); }))
                continue;
            QStringList texts;
            for (const PrintedCell& cell : line)
                texts << printedText(cell);
            objectLines->append(texts);
        }
    }
    return columns;
}

int Report::writeXlsx(const QString& path, const std::function<bool(int, int)>& progress) const
{
    QList<QStringList> objectLines;
    const QList<SheetColumn> columns = sheetColumns(&objectLines);
    QList<XlsxColumn> titles;
    for (const SheetColumn& column : columns)
        titles.append({column.caption, column.amount});
    XlsxSheet sheet(path, titles);
    for (int r = 0; r < m_rows.size(); ++r) {
        if (progress && r % 500 == 0 && !progress(r, int(m_rows.size())))
            return 0;
        QVariantList values;
        for (const SheetColumn& column : columns)
            values << m_rows.at(r).value(column.field);
        sheet.addRow(values);
    }
    if (!objectLines.isEmpty())
        sheet.addTextRow({});
    for (const QStringList& line : std::as_const(objectLines))
        sheet.addTextRow(line);
    sheet.finish();
    if (progress)
        progress(int(m_rows.size()), int(m_rows.size()));
    return sheet.cutCells();
}

namespace ReportTexts {

QString reportDate(const Tmydate& date)
{
    const auto plain = [](const QString& part) {
        bool ok = false;
        const int n = part.toInt(&ok);
        return ok ? QString::number(n) : part;
    };
    return QStringLiteral("تاریخ گزارش  ") + plain(date.myyear) + QLatin1Char('/') + plain(date.mymonth) +
           QLatin1Char('/') + plain(date.myday);
}

QString grouped(qint64 value, bool zeroEmpty)
{
    if (value == 0)
        return zeroEmpty ? QString() : QStringLiteral("0");
    QString digits = QString::number(value < 0 ? -value : value);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString amenitiesLine(const ReportRow& row)
{
    QString line;
    for (const auto& [field, label] : countedAmenities()) {
        const QString value = row.value(field).toString();
        if (!value.isEmpty())
            line += label + QLatin1Char(' ') + value + QStringLiteral(" - ");
    }
    // shoomine, estakhr, sona and jakozi hold the words True and False.
    for (const auto& [field, label] : yesNoAmenities())
        if (isSet(row.value(field)))
            line += label + QStringLiteral(" - ");
    return line;
}

} // namespace ReportTexts
} // namespace vrn
