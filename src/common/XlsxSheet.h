// One right-to-left XLSX sheet written row by row through libxlsxwriter in constant-memory mode.
#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QVariant>

struct lxw_format;

namespace vrn {

struct XlsxColumn
{
    QString title;
    bool amount = false; // a number with a thousands format; other values are written as text
};

// The workbook is written to a temporary file beside the target and renamed over it by finish(), so a
// failure leaves no partial file and an older file as it was. Rows go straight to disk beside it: the
// sheet is never held in memory.
class XlsxSheet
{
public:
    // Writes the titles as the first row. Throws FileNotWritten when the file cannot be made.
    XlsxSheet(const QString& path, const QList<XlsxColumn>& columns);
    ~XlsxSheet();
    XlsxSheet(const XlsxSheet&) = delete;
    XlsxSheet& operator=(const XlsxSheet&) = delete;

    // One value per column: null blank; integers, and amounts in an amount column, as numbers while a
    // double holds them exactly, else as their digits; the rest as their text. A text longer than a
    // cell holds is cut at a whole character and counted. Throws Error.
    void addRow(const QVariantList& values);
    // A row of texts that ignores the columns' kinds (labels under the list).
    void addTextRow(const QStringList& texts);
    // Closes the workbook and puts it in place. Throws FileNotWritten when it was not written whole.
    void finish();
    // Cells cut at the sheet's limit of characters so far.
    int cutCells() const;
    // What the user is told after an export that cut cells.
    static QString cutMessage(int cells);

private:
    void writeText(unsigned row, int column, const QString& text, lxw_format* format);

    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace vrn
