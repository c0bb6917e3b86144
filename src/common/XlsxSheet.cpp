// The XLSX sheet writer.
#include "common/XlsxSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <xlsxwriter.h>

#include "common/Errors.h"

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
};

namespace {

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw Error(QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

XlsxSheet::XlsxSheet(const QString& path, const QList<XlsxColumn>& columns) : d(std::make_unique<Data>())
{
    d->target = QFileInfo(path).absoluteFilePath();
    d->temporary = QFileInfo(d->target).absolutePath() + QStringLiteral("/.") +
                   QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".xlsx.part");
    d->columns = columns;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(d->temporary);
    d->book = workbook_new_opt(file.constData(), &options);
    if (!d->book)
        throw Error(QStringLiteral("Cannot create %1").arg(path));
    d->sheet = workbook_add_worksheet(d->book, nullptr);
    worksheet_right_to_left(d->sheet);
    d->amount = workbook_add_format(d->book);
    format_set_num_format(d->amount, "#,##0");
    d->title = workbook_add_format(d->book);
    format_set_bold(d->title);
    for (int c = 0; c < columns.size(); ++c) {
        worksheet_set_column(d->sheet, lxw_col_t(c), lxw_col_t(c), columns.at(c).amount ? 16 : 20, nullptr);
        check(worksheet_write_string(d->sheet, 0, lxw_col_t(c), columns.at(c).title.toUtf8().constData(),
                                     d->title));
    }
    d->row = 1;
}

XlsxSheet::~XlsxSheet()
{
    if (d->book) {
        workbook_close(d->book);
        QFile::remove(d->temporary);
    }
}

void XlsxSheet::addRow(const QVariantList& values)
{
    for (int c = 0; c < values.size() && c < d->columns.size(); ++c) {
        const QVariant& v = values.at(c);
        if (v.isNull())
            continue;
        bool number = false;
        const double n = d->columns.at(c).amount ? v.toString().toDouble(&number) : 0;
        if (number) {
            check(worksheet_write_number(d->sheet, d->row, lxw_col_t(c), n, d->amount));
        } else {
            const QString text = v.toString();
            if (!text.isEmpty())
                check(worksheet_write_string(d->sheet, d->row, lxw_col_t(c), text.toUtf8().constData(),
                                             nullptr));
        }
    }
    ++d->row;
}

void XlsxSheet::addTextRow(const QStringList& texts)
{
    for (int c = 0; c < texts.size(); ++c)
        if (!texts.at(c).isEmpty())
            check(worksheet_write_string(d->sheet, d->row, lxw_col_t(c), texts.at(c).toUtf8().constData(),
                                         nullptr));
    ++d->row;
}

void XlsxSheet::finish()
{
    lxw_workbook* book = d->book;
    d->book = nullptr;
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        QFile::remove(d->temporary);
        throw Error(QString::fromUtf8(lxw_strerror(error)));
    }
    QFile::remove(d->target);
    QFile written(d->temporary);
    if (!written.rename(d->target)) {
        const QString text = written.errorString();
        QFile::remove(d->temporary);
        throw Error(text);
    }
}

} // namespace vrn
