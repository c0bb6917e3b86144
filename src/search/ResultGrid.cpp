// A result grid over a paged list.
#include "search/ResultGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

#include "common/FetchErrors.h"
#include "common/GridLayouts.h"
#include "common/Messages.h"
#include "paper/Report.h"
#include "common/TickHeader.h"
#include "data/TickedQueryModel.h"

namespace vrn {
namespace {

// "###,###": digits grouped by three, nothing for zero.
QString grouped(const QVariant& value)
{
    // A value that does not convert to a whole number is shown as its own text, so it is not
    // mistaken for a zero and blanked.
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    return ok ? ReportTexts::grouped(n, true) : value.toString();
}

// Sorted titles are bold, with an arrow for their direction.
class ResultModel : public TickedQueryModel
{
public:
    // The tick boxes are drawn in the row-number header, so the model needs no column for them.
    // This keeps model columns and m_columns on the same indexes, which titleClicked and the
    // column menu rely on.
    explicit ResultModel(QObject* parent) : TickedQueryModel(parent) { setTickColumn(false); }

    // Decorates the titles from the current sort keys at paint time, so nothing has to be stored
    // per title. Roles other than font and display text, and titles outside the sort, fall through
    // to the base model.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // With the model's own marks on, those stand instead.
        if (orientation == Qt::Horizontal && !sortMarks()) {
            for (const SortKey& k : sortKeys()) {
                if (k.column != section)
                    continue;
                if (role == Qt::FontRole) {
                    QFont bold;
                    bold.setBold(true);
                    return bold;
                }
                if (role == Qt::DisplayRole)
                    return PagedQueryModel::headerData(section, orientation, role).toString() +
                           (k.order == Qt::AscendingOrder ? QStringLiteral(" ▲") : QStringLiteral(" ▼"));
            }
        }
        return TickedQueryModel::headerData(section, orientation, role);
    }
};

} // namespace

// Translates the designed columns for the model, then sets up the view and its signals. The model
// gets its columns before the view is set up, because the widths and hidden flags further down
// apply to existing header sections.
ResultGrid::ResultGrid(const QString& objectName, const QList<GridColumn>& columns, bool multiSort,
                       QWidget* parent)
    : QTableView(parent), m_model(new ResultModel(this)), m_columns(columns), m_multiSort(multiSort)
{
    setObjectName(objectName);
    for (const GridColumn& c : columns) {
        PagedColumn p{c.name, c.title};
        if (c.money)
            p.format = grouped;
        m_paged << p;
    }
    m_model->setColumns(m_paged);
    setLayoutDirection(Qt::RightToLeft);
    TickHeader* numbers = setUpTickedGrid(this, m_model);
    // A click on a row number can also affect the current row, so it is reported like a click on a
    // cell.
    connect(numbers, &QHeaderView::sectionClicked, this, [this] { emit rowTouched(); });
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    QPalette tint = palette();
    tint.setColor(QPalette::AlternateBase, QColor(236, 235, 255));
    setPalette(tint);
    setWordWrap(true);
    // Two text lines per row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Room for two lines plus 6 pixels: a line spacing of 16 gives rows 38 pixels high.
    // Interactive mode lets the user change it.
    verticalHeader()->setDefaultSectionSize(2 * fontMetrics().lineSpacing() + 6);
    QHeaderView* titles = horizontalHeader();
    titles->setSectionsMovable(true);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    // Qt's own indicator marks a single column, while this grid may sort by several, so
    // ResultModel writes the arrows into the titles.
    titles->setSortIndicatorShown(false);
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int i = 0; i < columns.size(); ++i) {
        // A designed width of 0 or less leaves the header's default width in place.
        if (columns.at(i).width > 0)
            setColumnWidth(i, columns.at(i).width);
        setColumnHidden(i, !columns.at(i).shown);
    }
    widenDateColumns();
    connect(titles, &QHeaderView::sectionClicked, this, [this](int column) {
        titleClicked(column, m_multiSort && (QApplication::keyboardModifiers() & Qt::ControlModifier));
    });
    connect(titles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showColumnMenu(horizontalHeader()->mapToGlobal(at)); });
    // The title of the row numbers offers the same menu.
    if (auto* corner = findChild<QAbstractButton*>()) {
        corner->disconnect();
        corner->setObjectName(QStringLiteral("columnMenu"));
        connect(corner, &QAbstractButton::clicked, this,
                [this, corner] { showColumnMenu(corner->mapToGlobal(corner->rect().bottomLeft())); });
    }
    // The signal carries no index; receivers ask currentId() for the row.
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit rowActivated(); });
    connect(this, &QAbstractItemView::clicked, this, [this] { emit rowTouched(); });
    showFetchErrors(m_model, this);
}

// Folds an invalid index and a key of 0 or less into one answer, 0, so callers can test the result
// as a plain condition.
qint64 ResultGrid::currentId() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return 0;
    const qint64 id = m_model->idAt(current.row());
    return id > 0 ? id : 0;
}

// Call it once the designed widths are in place, as they are after construction, since that state
// becomes the default to return to. The user's stored widths may be too narrow for dates, hence
// the second widening. Until this has run, m_section is empty and saveLayout does nothing.
void ResultGrid::attachLayout(const QString& section)
{
    m_section = section;
    GridLayouts::attach(horizontalHeader(), section);
    widenDateColumns();
}

void ResultGrid::saveLayout()
{
    if (!m_section.isEmpty())
        GridLayouts::save(horizontalHeader(), m_section);
}

void ResultGrid::restoreDesignedLayout()
{
    if (!m_section.isEmpty())
        GridLayouts::restoreDefault(horizontalHeader(), m_section);
    widenDateColumns();
}

// Only ever enlarges a column, so wider settings by the user survive. It has to be repeated after
// each step that may bring back older widths.
void ResultGrid::widenDateColumns()
{
    // A stored date is never cut, whatever width was designed or stored: its column is at least as
    // wide as a whole date in this font.
    const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) +
                          2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    // Date columns are recognised by a name ending in "_date". The limit is the text width plus a
    // margin on both sides: a text of 70 pixels with a focus margin of 2 gives 70 + 2 * 3 + 2 =
    // 78. Hidden columns are passed over.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).name.endsWith(QLatin1String("_date")) && !isColumnHidden(i) &&
            columnWidth(i) < dateWidth)
            setColumnWidth(i, dateWidth);
}

// Turns a click into new sort keys, has the model sort by them and returns to the row that was
// current. Columns without a title button do not sort.
void ResultGrid::titleClicked(int column, bool addToSort)
{
    if (column < 0 || column >= m_columns.size() || !m_columns.at(column).titleButton)
        return;
    QList<PagedQueryModel::SortKey> keys = m_model->sortKeys();
    const auto found = std::find_if(
        keys.begin(), keys.end(), [column](const PagedQueryModel::SortKey& k) { return k.column == column; });
    // The first click sorts ascending and a further one flips the direction; a descending column
    // goes back to ascending.
    const Qt::SortOrder order =
        found != keys.end() && found->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // With column 2 ascending, adding column 5 gives the keys 2, 5, with 2 still leading. Adding 2
    // again flips it in place without losing its rank. A click that does not add drops the other
    // keys.
    if (addToSort && m_multiSort) {
        if (found != keys.end())
            found->order = order;
        else
            keys.append({column, order});
    } else {
        keys = {{column, order}};
    }
    // Sorting moves rows, so the record is remembered by key and not by row number. If the model
    // cannot give its row afterwards, the selection is left alone. The column falls back to 0 when
    // no cell is current.
    const qint64 current = currentId();
    m_model->sortBy(keys);
    // The bold font and arrows come from headerData, so the titles must be repainted to show the
    // new keys.
    horizontalHeader()->viewport()->update();
    if (current > 0 && m_model->rowOfId(current) >= 0)
        setCurrentIndex(m_model->index(m_model->rowOfId(current), std::max(currentIndex().column(), 0)));
}

// Unlike titleClicked, this does not bring the previously current record back into selection.
void ResultGrid::clearSort()
{
    m_model->sortBy({});
    horizontalHeader()->viewport()->update();
}

void ResultGrid::keyPressEvent(QKeyEvent* event)
{
    // Plain F3 acts like a double click and is not passed on to the table. It is emitted even
    // without a current row, so receivers must cope with a currentId() of 0, as
    // ResultActions::view does.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        emit rowActivated();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Reported on release because the press has already moved the current row by then. Keys that move
// nothing are reported too, so receivers should expect repeats for the same row.
void ResultGrid::keyReleaseEvent(QKeyEvent* event)
{
    QTableView::keyReleaseEvent(event);
    emit rowTouched();
}

void ResultGrid::showColumnMenu(const QPoint& globalAt)
{
    QMenu menu(this);
    // The index is the logical column, so it still matches m_columns after the user has dragged
    // titles to other places.
    for (int i = 0; i < m_columns.size(); ++i) {
        QAction* shown = menu.addAction(m_columns.at(i).title);
        shown->setCheckable(true);
        // The tick is set before the signal is connected, so preparing the menu does not itself
        // hide or show columns.
        shown->setChecked(!isColumnHidden(i));
        connect(shown, &QAction::toggled, this, [this, i](bool on) { setColumnHidden(i, !on); });
    }
    menu.exec(globalAt);
}

} // namespace vrn
