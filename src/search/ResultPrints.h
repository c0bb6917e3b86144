// The result lists' prints (the report templates' previews) and XLSX exports. Any result window calls
// them with what it has: the list's kind, the ordered keys (every row or the ticked ones) and, for an
// export, its grid's shown columns.
#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "search/SearchStore.h"

class QWidget;

namespace vrn {

class PagedQueryModel;
class ResultGrid;
class Report;

// The printed lists of the result windows.
enum class ResultReport {
    Owners,      // malekin: the first owners' list
    OwnerSheets, // malekin2: one file per sheet
    OwnersThird, // malekin3: the third owners' list, which an office may replace
    Requests,    // motaghaziyan
    Persons      // ashkhas
};

namespace ResultPrints {

// The keys a grid hands on: its ticked rows in the list's order, else every row of the list.
QList<qint64> chosenKeys(const ResultGrid* grid);

// The template, its named objects filled and the keys' rows read again by key in the keys' order.
// The third list is report_forms/malekin3.html beside the program while that file exists (loaded before
// every use; once loaded it stays for the run), else the built-in one.
Report filled(ResultReport report, const QList<qint64>& keys);
// Logs logText, fills the report and shows its preview.
void print(ResultReport report, const QList<qint64>& keys, const QString& logText, QWidget* parent);
// The designer action: logs, prepares the third list and ends (the program offers no designer).
void prepareThirdDesign(const QList<qint64>& keys, const QString& logText);

// Writes the keys' rows with the model's columns (indexes in the shown order; amounts[i] marks the i-th
// as a number) to path, read in chunks of keys; keys no longer found are left out. A cancelled
// progress writes no file and gives false. cutCells receives the cells cut at the sheet's limit.
// Throws Error.
bool writeXlsx(const PagedQueryModel& model, const QList<int>& columns, const QList<bool>& amounts,
               const QList<qint64>& keys, const QString& path,
               const std::function<bool(int, int)>& progress = {}, int* cutCells = nullptr);
// Logs logText, asks for an .xlsx file and writes the keys' rows with the model's columns (indexes in
// the shown order; amounts[i] marks the i-th as a number), says how many cells were cut, if any, then
// offers to open it.
void exportXlsx(const PagedQueryModel& model, const QList<int>& columns, const QList<bool>& amounts,
                const QList<qint64>& keys, const QString& logText, QWidget* parent);
// The same for a result grid as the user sees it: shown columns in their order, ticked rows or all.
void exportGrid(const ResultGrid* grid, const QString& logText, QWidget* parent);

} // namespace ResultPrints
} // namespace vrn
