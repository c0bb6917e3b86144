/*
 * Draws a row header with a tick box and a number in each section, and turns a left press into a
 * change of the model's check state. The header keeps no ticks itself: painting reads them from
 * the model and a press writes them back. A press anywhere in a section counts, not just on the
 * box, unless it falls on an edge that can be dragged.
 */
#include "common/TickHeader.h"

#include <QAbstractItemModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTableView>

namespace vrn {

namespace {

bool isTicked(const QAbstractItemModel* model, int row)
{
    return model && model->headerData(row, Qt::Vertical, Qt::CheckStateRole).toInt() == Qt::Checked;
}

} // namespace

TickHeader::TickHeader(QTableView* grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

// Computed for left-to-right, then mirrored within the section by visualRect. With a 13-pixel box
// in a section spanning x 0 to 59, the box covers 3 to 15, or 44 to 56 in a right-to-left grid.
QRect TickHeader::tickRect(const QRect& section) const
{
    const int side = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const QRect leading(section.left() + 3, section.center().y() - side / 2 + 1, side, side);
    return QStyle::visualRect(layoutDirection(), section, leading);
}

QRect TickHeader::numberRect(const QRect& section) const
{
    const int side = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    // The inset of side + 6 is the box's 3-pixel margin, the box itself and a 3-pixel gap, so the
    // number never runs under the box.
    const QRect trailing = section.adjusted(side + 6, 0, -3, 0);
    return QStyle::visualRect(layoutDirection(), section, trailing);
}

int TickHeader::resizeEdgeAt(int y) const
{
    // The grip is the style's margin either side of the line between two rows, as QHeaderView takes it.
    const int visual = visualIndexAt(y);
    if (visual < 0)
        return -1;
    const int row = logicalIndex(visual);
    const int top = sectionViewportPosition(row);
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    int edge = -1;
    // With a top of 60, a height of 30 and a grip of 4, y from 87 drags this row's edge, while y
    // from 60 to 63 belongs to the row above.
    if (y > top + sectionSize(row) - grip) {
        edge = row;
    } else if (y < top + grip) {
        // Hidden rows are passed over, so the edge goes to the nearest shown row above; the first
        // shown row has none and leaves -1.
        for (int v = visual - 1; v >= 0 && edge < 0; --v)
            if (!isSectionHidden(logicalIndex(v)))
                edge = logicalIndex(v);
    }
    return edge >= 0 && sectionResizeMode(edge) == Interactive ? edge : -1;
}

QSize TickHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    const int side = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    size.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + side + 12);
    return size;
}

void TickHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    // The section's face, then its own number: the base class would print the model's header text too.
    QStyleOptionHeader face;
    initStyleOption(&face);
    face.rect = rect;
    face.section = logicalIndex;
    face.orientation = Qt::Vertical;
    face.position = QStyleOptionHeader::Middle;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &face, painter, this);
    QStyleOptionHeader number = face;
    number.rect = numberRect(rect);
    number.text = QString::number(logicalIndex + 1);
    number.textAlignment = Qt::AlignCenter;
    style()->drawControl(QStyle::CE_HeaderLabel, &number, painter, this);
    QStyleOptionButton box;
    box.initFrom(this);
    box.state =
        QStyle::State_Enabled | (isTicked(model(), logicalIndex) ? QStyle::State_On : QStyle::State_Off);
    box.rect = tickRect(rect);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
    painter->restore();
}

void TickHeader::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = logicalIndexAt(at);
    // Presses that are not a tick go to the base class, which handles resizing by the edge.
    if (row < 0 || event->button() != Qt::LeftButton || resizeEdgeAt(at.y()) >= 0 || !model()) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    model()->setHeaderData(row, Qt::Vertical, isTicked(model(), row) ? Qt::Unchecked : Qt::Checked,
                           Qt::CheckStateRole);
    const QModelIndex current = m_grid->currentIndex();
    int column = current.isValid() ? current.column() : 0;
    // Keeps the current column if it is shown, else moves right to the next shown one, stopping at
    // the last column.
    while (column < model()->columnCount() - 1 && m_grid->isColumnHidden(column))
        ++column;
    m_grid->setCurrentIndex(model()->index(row, column));
    viewport()->update();
    // The base handler is skipped for a tick, so the signal is sent from here, after the tick and
    // current row are set.
    emit sectionClicked(row);
}

TickHeader* setUpTickedGrid(QTableView* grid, QAbstractItemModel* model)
{
    if (grid->model() != model)
        grid->setModel(model);
    auto* header = new TickHeader(grid);
    grid->setVerticalHeader(header);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return header;
}

} // namespace vrn
