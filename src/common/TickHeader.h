// The row header of ticked grids: row numbers with a tick box each, over any model that keeps a tick per
// row as the vertical header's check state.
#pragma once

#include <QHeaderView>

class QAbstractItemModel;
class QTableView;

namespace vrn {

// Row numbers with a tick box each, the box on the reading side (right in a right-to-left grid). The tick
// of a row is the model's headerData(row, Qt::Vertical, Qt::CheckStateRole), set through setHeaderData.
// A click on a number ticks or unticks its row, makes that row current and then emits sectionClicked(row);
// a press on a row's edge where rows are resized by hand resizes the row and ticks nothing.
class TickHeader : public QHeaderView
{
public:
    explicit TickHeader(QTableView* grid);

    // Where the tick box and the number of a row stand inside its section.
    QRect tickRect(const QRect& section) const;
    QRect numberRect(const QRect& section) const;
    // The row whose lower edge a press at y would drag, or -1 (where the resize arrows show).
    int resizeEdgeAt(int y) const;

protected:
    QSize sizeHint() const override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTableView* m_grid;
};

// Makes grid a ticked grid over model: the ticks are drawn and taken by a TickHeader, a click on a cell
// only moves the current row (one selected row at a time). Call before sizing the grid's rows.
TickHeader* setUpTickedGrid(QTableView* grid, QAbstractItemModel* model);

} // namespace vrn
