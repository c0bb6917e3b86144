// A row of widgets under a grid whose widgets stand under the grid's columns (filter boxes, totals),
// placed by hand: they follow the columns' resizing, moving and scrolling and never widen the window.
#pragma once

#include <functional>

#include <QRect>

class QTableView;
class QWidget;

namespace vrn {

// Where a column of the grid stands in row: its left edge in row's coordinates and its width, the
// row's full height.
QRect columnSpan(const QTableView* grid, int column, const QWidget* row);

// Runs place now and whenever the grid's columns may have moved under row: a column resized, moved
// or scrolled, the grid, its titles or the row resized or moved.
void followColumns(QTableView* grid, QWidget* row, const std::function<void()>& place);

} // namespace vrn
