// The XLSX export of the owners' list: the program's export (rows read in chunks of keys and streamed)
// beside libxlsxwriter writing the same cells from memory, and its peak memory at two list sizes.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "common/XlsxSheet.h"
#include "data/PagedQueryModel.h"
#include "search/ResultPrints.h"
#include "search/SearchColumns.h"
#include "search/SearchStore.h"

using namespace vrn;
using namespace vrn::bench;

namespace {

// The process's peak resident memory in kB since the last reset.
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void run(TDatabase& db, const Options& o)
{
    const int rows = o.number(QStringLiteral("export"), 100000);
    PagedQueryModel model(nullptr, db);
    QList<PagedColumn> paged;
    QList<int> columns;
    QList<bool> amounts;
    for (const GridColumn& c : SearchColumns::owners()) {
        if (!c.shown)
            continue;
        columns << int(paged.size());
        amounts << c.money;
        paged.append({c.name, c.title});
    }
    model.setSource(QuickSearch::table(SearchList::Files), QuickSearch::keyColumn(SearchList::Files));
    model.setColumns(paged);
    model.refresh();
    const QList<qint64> all = model.ids();
    if (all.size() < rows)
        std::printf("export: only %lld owners' files\n", static_cast<long long>(all.size()));
    const QList<qint64> keys = all.mid(0, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));

    // Peak memory of the export alone, at a tenth of the list and at the whole of it.
    for (qsizetype n : {keys.size() / 10, keys.size()}) {
        resetPeak();
        const long before = peakKb();
        ResultPrints::writeXlsx(model, columns, amounts, keys.mid(0, n), path);
        std::printf("export of %lld owners' rows: peak memory %ld kB (%ld kB above the start)\n",
                    static_cast<long long>(n), peakKb(), peakKb() - before);
    }

    const double program = measure([&] { ResultPrints::writeXlsx(model, columns, amounts, keys, path); });
    // The same cells already in memory, written by libxlsxwriter alone.
    QList<QVariantList> cells;
    cells.reserve(keys.size());
    for (qsizetype first = 0; first < keys.size(); first += 1000)
        for (const QVariantList& row : model.rowsOf(keys.mid(first, 1000))) {
            QVariantList values;
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant v = row.value(columns.at(i));
                values << (amounts.at(i) || v.isNull() ? v : QVariant(model.displayText(columns.at(i), v)));
            }
            cells << values;
        }
    QList<XlsxColumn> titles;
    for (int c : columns)
        titles.append({model.headerData(c, Qt::Horizontal).toString(), amounts.at(int(titles.size()))});
    const double bare = measure([&] {
        XlsxSheet sheet(path, titles);
        for (const QVariantList& row : cells)
            sheet.addRow(row);
        sheet.finish();
    });
    report(qPrintable(QStringLiteral("XLSX export of %1 owners' rows (vs cells in memory)").arg(keys.size())),
           program, bare);
}

const Register area({.name = QStringLiteral("export"), .generate = {}, .run = run, .order = 80});

} // namespace
