// The XLSX sheet writer.
#include "common/XlsxSheet.h"

#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <xlsxwriter.h>

#include "common/Errors.h"
#include "common/FilePlace.h"
#include "common/RightsGuard.h"
#include "common/TextCut.h"
#include "common/WindowHabits.h"

namespace vrn {

struct XlsxSheet::Data
{
    QString target;
    QString temporary;
    QList<XlsxColumn> columns;
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* amount = nullptr;
    lxw_format* title = nullptr;
    lxw_row_t row = 0;
    int cut = 0;
    // The rows' file, already gone from its folder: the workbook closes it only once it has copied it
    // into the sheet, so a workbook that fails before, or is never closed, leaves it to us.
    FILE* rows = nullptr;
    int rowsFd = -1;
    struct stat rowsId = {};

    Data() = default;
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    // A sheet given up on any way out: nothing is written, and whatever it holds is freed.
    ~Data()
    {
        if (!book)
            return;
        closeRows();
        if (sheet) {
            sheet->optimize_tmpfile = nullptr;
            sheet->file = nullptr;
        }
        lxw_workbook_free(book);
        QFile::remove(temporary);
    }
    void keepRows()
    {
        rows = sheet ? sheet->optimize_tmpfile : nullptr;
        rowsFd = rows ? ::fileno(rows) : -1;
        if (rowsFd < 0 || ::fstat(rowsFd, &rowsId) != 0)
            rows = nullptr;
    }
    // Closes the rows' file unless the workbook has: its descriptor then no longer names that file.
    void closeRows()
    {
        struct stat now = {};
        if (rows && ::fstat(rowsFd, &now) == 0 && now.st_dev == rowsId.st_dev && now.st_ino == rowsId.st_ino)
            std::fclose(rows);
        rows = nullptr;
    }
};

namespace {

// The most characters a cell holds, counted in UTF-16 units as spreadsheet programs count them.
constexpr qsizetype cellLimit = 32767;
// The largest magnitude below which every integer is a double exactly (2^53).
constexpr qint64 exactLimit = qint64(1) << 53;

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw Error(QString::fromUtf8(lxw_strerror(error)));
}

// Text as a spreadsheet program reads it back: a literal "_xHHHH_" would be read as one character, so
// its "_" is written as the escape "_x005F_".
QString escaped(const QString& text)
{
    static const QRegularExpression escapeLike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    if (!text.contains(QStringLiteral("_x")))
        return text;
    return QString(text).replace(escapeLike, QStringLiteral("_x005F_"));
}

// An integer of any width the value holds; false for other kinds.
bool integerOf(const QVariant& v, qint64& n, bool& beyond)
{
    beyond = false;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        n = v.toLongLong();
        return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        beyond = u > qulonglong(exactLimit);
        n = beyond ? 0 : qint64(u);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

XlsxSheet::XlsxSheet(const QString& path, const QList<XlsxColumn>& columns) : d(std::make_unique<Data>())
{
    // A file is written under the right of the act that writes it, as a row is.
    RightsGuard::checkWrite();
    d->target = QFileInfo(path).absoluteFilePath();
    d->temporary = QFileInfo(d->target).absolutePath() + QStringLiteral("/.") +
                   QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".xlsx.part");
    d->columns = columns;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The rows wait in files beside the workbook until it is closed: on a disk too full to hold them,
    // the workbook's own writes fail too, as they would not in a temporary folder elsewhere.
    QByteArray rowsFolder = QFile::encodeName(QFileInfo(d->target).absolutePath());
    options.tmpdir = rowsFolder.data();
    const QByteArray file = QFile::encodeName(d->temporary);
    d->book = workbook_new_opt(file.constData(), &options);
    if (!d->book)
        throw FileNotWritten(path);
    d->sheet = workbook_add_worksheet(d->book, nullptr);
    if (!d->sheet)
        throw FileNotWritten(path);
    d->keepRows();
    worksheet_right_to_left(d->sheet);
    d->amount = workbook_add_format(d->book);
    format_set_num_format(d->amount, "#,##0");
    d->title = workbook_add_format(d->book);
    format_set_bold(d->title);
    for (int c = 0; c < columns.size(); ++c) {
        worksheet_set_column(d->sheet, lxw_col_t(c), lxw_col_t(c), columns.at(c).amount ? 16 : 20, nullptr);
        writeText(0, c, columns.at(c).title, d->title);
    }
    d->row = 1;
}

XlsxSheet::~XlsxSheet() = default;

void XlsxSheet::writeText(unsigned row, int column, const QString& text, lxw_format* format)
{
    QString kept = text;
    if (kept.size() > cellLimit) {
        // As many whole characters as the limit holds: a pair of surrogates is never split.
        int characters = 0;
        for (qsizetype i = 0; i < cellLimit; ++i, ++characters)
            if (kept.at(i).isHighSurrogate() && kept.at(i + 1).isLowSurrogate() && ++i >= cellLimit)
                break;
        kept = cutToCharacters(kept, characters);
    }
    QString written = escaped(kept);
    if (written.size() > cellLimit) {
        // The writer counts the escapes as well: cut as many more characters as they add.
        kept = cutToCharacters(kept, int(kept.toUcs4().size() - (written.size() - cellLimit)));
        written = escaped(kept);
    }
    if (kept.size() < text.size())
        ++d->cut;
    check(worksheet_write_string(d->sheet, lxw_row_t(row), lxw_col_t(column), written.toUtf8().constData(),
                                 format));
}

void XlsxSheet::addRow(const QVariantList& values)
{
    for (int c = 0; c < values.size() && c < d->columns.size(); ++c) {
        const QVariant& v = values.at(c);
        if (v.isNull())
            continue;
        const bool amount = d->columns.at(c).amount;
        // Integers and amounts are numbers while a double holds them exactly, else their digits.
        qint64 n = 0;
        bool beyond = false;
        bool integer = integerOf(v, n, beyond);
        if (!integer && amount)
            n = v.toString().trimmed().toLongLong(&integer);
        if (integer) {
            if (!beyond && n <= exactLimit && n >= -exactLimit)
                check(worksheet_write_number(d->sheet, d->row, lxw_col_t(c), double(n),
                                             amount ? d->amount : nullptr));
            else
                writeText(d->row, c, v.toString(), nullptr);
            continue;
        }
        bool number = false;
        const double x = amount ? v.toString().toDouble(&number) : 0;
        if (number && std::isfinite(x)) {
            check(worksheet_write_number(d->sheet, d->row, lxw_col_t(c), x, d->amount));
        } else {
            const QString text = v.toString();
            if (!text.isEmpty())
                writeText(d->row, c, text, nullptr);
        }
    }
    ++d->row;
}

void XlsxSheet::addTextRow(const QStringList& texts)
{
    for (int c = 0; c < texts.size(); ++c)
        if (!texts.at(c).isEmpty())
            writeText(d->row, c, texts.at(c), nullptr);
    ++d->row;
}

int XlsxSheet::cutCells() const
{
    return d->cut;
}

QString XlsxSheet::cutMessage(int cells)
{
    return QStringLiteral("متن %1 خانه بیش از %2 نویسه بود و در فایل اکسل تا همین اندازه کوتاه شد؛ "
                          "بقیه فهرست کامل نوشته شد.")
        .arg(cells)
        .arg(cellLimit);
}

void XlsxSheet::finish()
{
    // A long list takes a while: the right is read again before the file takes its place.
    RightsGuard::checkWrite();
    // The rows' file is copied into the workbook as it stands: rows it could not take would be missing
    // without a word.
    FILE* rows = d->sheet->optimize_tmpfile;
    if (rows && (std::fflush(rows) != 0 || std::ferror(rows)))
        throw FileNotWritten(d->target);
    lxw_workbook* book = std::exchange(d->book, nullptr);
    const auto failed = [this] {
        d->closeRows();
        QFile::remove(d->temporary);
        return FileNotWritten(d->target);
    };
    if (workbook_close(book) != LXW_NO_ERROR || !putInPlace(d->temporary, d->target))
        throw failed();
}

} // namespace vrn
