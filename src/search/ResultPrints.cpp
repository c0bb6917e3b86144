// The result lists' prints and XLSX exports.
#include "search/ResultPrints.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

#include "common/AppState.h"
#include "common/Dialogs.h"
#include "common/Messages.h"
#include "common/ProgramPaths.h"
#include "common/Progress.h"
#include "paper/Report.h"
#include "common/Shell.h"
#include "common/WindowHabits.h"
#include "common/XlsxSheet.h"
#include "data/PagedQueryModel.h"
#include "data/RuntimeSettings.h"
#include "data/UserHistory.h"
#include "search/ResultGrid.h"

namespace vrn {
namespace {

namespace Texts {
const QString saved = QStringLiteral("ذخیره شد");
const QString openQuestion = QStringLiteral("آیا فایل ذخیره شده باز شود؟");
const QString filter = QStringLiteral("Xlsx file (*.xlsx)");
} // namespace Texts

// Rows read by one statement of an export.
constexpr int exportChunk = 1000;

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a report is added. The empty name is reached only by a value outside the enum.
QString templateName(ResultReport report)
{
    switch (report) {
    case ResultReport::Owners:
        return QStringLiteral("malekin");
    case ResultReport::OwnerSheets:
        return QStringLiteral("malekin2");
    case ResultReport::OwnersThird:
        return QStringLiteral("malekin3");
    case ResultReport::Requests:
        return QStringLiteral("motaghaziyan");
    case ResultReport::Persons:
        return QStringLiteral("ashkhas");
    }
    return {};
}

// The three owners' reports differ in template only and read the same list, so they share the last
// branch.
SearchList listOf(ResultReport report)
{
    return report == ResultReport::Requests  ? SearchList::Requests
           : report == ResultReport::Persons ? SearchList::Persons
                                             : SearchList::Files;
}

// The third list: the office's file while it exists, loaded before every use; once loaded it stays.
// An office that still has only the old layout file is told, once, that the built-in list prints.
ReportForm thirdForm()
{
    // Both statics last for the run. If fromFile throws, loaded keeps the form of an earlier call,
    // because the assignment is never reached.
    static std::optional<ReportForm> loaded;
    static bool toldOldFormat = false;
    const QString path = ProgramPaths::reportFormsDir() + QStringLiteral("/malekin3.html");
    const QString old = ProgramPaths::reportFormsDir() + QStringLiteral("/malekin3.fr3");
    if (QFileInfo::exists(path))
        loaded = ReportForm::fromFile(QStringLiteral("malekin3"), path);
    else if (!loaded && !toldOldFormat && QFileInfo::exists(old)) {
        // Set before the message opens, so a call arriving while it is shown would not open a
        // second one.
        toldOldFormat = true;
        Messages::information(
            QStringLiteral(
                "فایل «%1» قالب گزارش به شکل قدیمی است و برنامه آن را نمی‌خواند؛ فهرست سوم "
                "مالکین با قالب خود برنامه چاپ می‌شود.")
                .arg(isolateLeftToRight(QDir::toNativeSeparators(QFileInfo(old).absoluteFilePath()))));
    }
    // The caller gets a copy and may move from it; the kept form stays whole for the next call.
    return loaded ? *loaded : ReportForm::builtIn(QStringLiteral("malekin3"));
}

ReportForm formOf(ResultReport report)
{
    return report == ResultReport::OwnersThird ? thirdForm() : ReportForm::builtIn(templateName(report));
}

// The form filled with its named objects and the keys' rows.
Report filledForm(ReportForm form, ResultReport report, const QList<qint64>& keys)
{
    Report filled(std::move(form));
    const QString date = ReportTexts::reportDate(appState().mydate);
    const QString office = runtimeSettings().general.name_daftar;
    // The names are those of the objects in each template: the owners' sheets take only the office
    // name, the third list takes date and office, and the others take only the date.
    switch (report) {
    case ResultReport::OwnerSheets:
        filled.setObject(QStringLiteral("Memo28"), office);
        break;
    case ResultReport::OwnersThird:
        filled.setObject(QStringLiteral("Memo7"), date);
        filled.setObject(QStringLiteral("Memo43"), office);
        break;
    default:
        filled.setObject(QStringLiteral("Memo7"), date);
    }
    QList<ReportRow> rows = SearchRecordStore().rows(listOf(report), keys);
    // The amenities line is no column of the table. It is worked out from each row's own values
    // and added under the object's name, which has to happen before the rows are moved into the
    // report.
    if (report == ResultReport::OwnerSheets)
        for (ReportRow& row : rows)
            row.insert(QStringLiteral("Memo39"), ReportTexts::amenitiesLine(row));
    filled.setRows(std::move(rows));
    return filled;
}

} // namespace

namespace ResultPrints {

// No tick at all means the whole list, so an empty result comes only from a list without rows.
QList<qint64> chosenKeys(const ResultGrid* grid)
{
    const TickedQueryModel* model = grid->model();
    return model->ticked().isEmpty() ? model->ids() : model->tickedIds();
}

Report filled(ResultReport report, const QList<qint64>& keys)
{
    return filledForm(formOf(report), report, keys);
}

void print(ResultReport report, const QList<qint64>& keys, const QString& logText, QWidget* parent)
{
    // The template first: a damaged one stops the print before anything is logged or shown.
    ReportForm form = formOf(report);
    // Logged before the rows are read, so a print that fails while reading them has already left
    // its entry.
    user_history(logText);
    ReportPreview::show(filledForm(std::move(form), report, keys), parent);
}

void prepareThirdDesign(const QList<qint64>& keys, const QString& logText)
{
    ReportForm form = thirdForm();
    user_history(logText);
    // The filled report is dropped at once, but its rows are still read, so this can fail just as
    // a print can.
    filledForm(std::move(form), ResultReport::OwnersThird, keys);
}

// Two threads share the work: this one reads and converts rows, the writer adds them to the sheet.
// This thread touches the sheet only before the writer starts and after it is joined; mutex guards
// waiting, allRead and failure in between. Cancelling, a failed read and a failed write each leave
// before finish is called.
bool writeXlsx(const PagedQueryModel& model, const QList<int>& columns, const QList<bool>& amounts,
               const QList<qint64>& keys, const QString& path, const std::function<bool(int, int)>& progress,
               int* cutCells)
{
    // The titles as designed: the grid's sort marks are not part of them.
    QList<XlsxColumn> titles;
    // The qualified call runs PagedQueryModel's own headerData even if the model's class overrides
    // it. An amounts list shorter than columns reads as false for the rest.
    for (int i = 0; i < columns.size(); ++i)
        titles.append(
            {model.PagedQueryModel::headerData(columns.at(i), Qt::Horizontal).toString(), amounts.value(i)});
    XlsxSheet sheet(path, titles);

    // The next chunk is read here (the connection's thread) while a writer thread streams the last one
    // to the sheet; at most two chunks wait, so memory stays the same whatever the list's length.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QList<QVariantList>> waiting;
    bool allRead = false;
    std::exception_ptr failure;
    std::thread writer([&] {
        for (;;) {
            QList<QVariantList> chunk;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return !waiting.empty() || allRead || failure; });
                // Tested after the wait and without regard to allRead, so chunks still waiting at
                // the end are written before the thread leaves.
                if (waiting.empty())
                    return;
                chunk = std::move(waiting.front());
                waiting.pop_front();
            }
            // The reader may be asleep waiting for room, and this chunk has just made some.
            changed.notify_all();
            // An exception leaving a thread's function would end the program, so it is kept here
            // and thrown again on the reading thread.
            try {
                for (const QVariantList& row : chunk)
                    sheet.addRow(row);
            } catch (...) {
                const std::lock_guard lock(mutex);
                failure = std::current_exception();
                waiting.clear();
                changed.notify_all();
                return;
            }
        }
    });
    // Every way out must pass through here once, since destroying a thread that is not joined ends
    // the program. The flag is set under the lock so the writer cannot miss it between its test
    // and its sleep.
    const auto stop = [&] {
        {
            const std::lock_guard lock(mutex);
            allRead = true;
        }
        changed.notify_all();
        writer.join();
    };
    try {
        // For 2500 keys, first is 0, 1000 and 2000, giving chunks of 1000, 1000 and 500; progress
        // hears the same three values before each read.
        for (qsizetype first = 0; first < keys.size(); first += exportChunk) {
            if (progress && !progress(int(first), int(keys.size()))) {
                {
                    // Dropping the waiting chunks lets the writer end after the one in hand.
                    const std::lock_guard lock(mutex);
                    waiting.clear();
                }
                stop();
                return false;
            }
            QList<QVariantList> chunk;
            for (const QVariantList& row : model.rowsOf(keys.mid(first, exportChunk))) {
                // A record deleted since the list was shown has no row: it is left out, not left blank.
                if (row.isEmpty())
                    continue;
                QVariantList values;
                values.reserve(columns.size());
                for (int i = 0; i < columns.size(); ++i) {
                    // A row is indexed by the model's column number, but amounts by the position i
                    // in the export.
                    const QVariant v = row.value(columns.at(i));
                    // Amounts, and integers the column shows as they are, stay values for the sheet.
                    const QString shown = v.isNull() ? QString() : model.displayText(columns.at(i), v);
                    // An integer 12 displayed as "12" stays a number; if the model displays it as
                    // some other text, that text is exported.
                    const bool integer = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt ||
                                         v.typeId() == QMetaType::LongLong ||
                                         v.typeId() == QMetaType::ULongLong;
                    values << (amounts.value(i) || v.isNull() || (integer && shown == v.toString())
                                   ? v
                                   : QVariant(shown));
                }
                chunk << std::move(values);
            }
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return waiting.size() < 2 || failure; });
            // Leaving the loop also releases the lock, which stop has to take again.
            if (failure)
                break;
            waiting.push_back(std::move(chunk));
            lock.unlock();
            changed.notify_all();
        }
    } catch (...) {
        stop();
        throw;
    }
    stop();
    // Read without the lock because the writer has been joined. The check comes before finish, so
    // a failed write does not go on to complete the file.
    if (failure)
        std::rethrow_exception(failure);
    sheet.finish();
    if (cutCells)
        *cutCells = sheet.cutCells();
    // The answer is ignored: the file is already finished, so cancelling has no effect here.
    if (progress)
        progress(int(keys.size()), int(keys.size()));
    return true;
}

void exportXlsx(const PagedQueryModel& model, const QList<int>& columns, const QList<bool>& amounts,
                const QList<qint64>& keys, const QString& logText, QWidget* parent)
{
    // Logged before the file is chosen, so an export given up in the dialog is in the log as well.
    user_history(logText);
    QString path = Dialogs::saveFileName(parent, QString(), {}, Texts::filter);
    if (path.isEmpty())
        return;
    // A name such as "list" becomes "list.xlsx", while one that already has a suffix is left as
    // typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    path = QFileInfo(path).absoluteFilePath();

    // The inner block ends the progress object before any message is shown; cut has to outlive it.
    int cut = 0;
    {
        Progress progress(parent);
        if (!writeXlsx(model, columns, amounts, keys, path, progress.callback(), &cut))
            return;
    }
    if (cut > 0)
        Messages::warning(XlsxSheet::cutMessage(cut), parent);
    const QString question = Texts::saved + QLatin1Char('\r') + Texts::openQuestion +
                             QStringLiteral("    \"") + isolateLeftToRight(QDir::toNativeSeparators(path)) +
                             QLatin1Char('"');
    if (Messages::show(MessageIcon::Question, question, QMessageBox::Yes | QMessageBox::No, parent) ==
        QMessageBox::Yes)
        Shell::openPath(path);
}

void exportGrid(const ResultGrid* grid, const QString& logText, QWidget* parent)
{
    QList<int> columns;
    QList<bool> amounts;
    const QHeaderView* header = grid->horizontalHeader();
    // Walks the columns as they stand on screen and collects their model indexes. If column 3 was
    // dragged to the front and column 0 is hidden, the list starts with 3 and lacks 0. Both lists
    // grow together, so amounts stays in step with columns.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        columns << logical;
        amounts << grid->columns().value(logical).money;
    }
    exportXlsx(*grid->model(), columns, amounts, chosenKeys(grid), logText, parent);
}

} // namespace ResultPrints
} // namespace vrn
