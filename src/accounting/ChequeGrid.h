// The cheque grids of the cheque windows: a paged list of chek rows, optionally with a tick per row
// kept by cheque id.
#pragma once

#include <QString>

class QTableView;
class QWidget;

namespace vrn {

class PagedQueryModel;
class TickedQueryModel;

// A read-only grid on a new paged model of chek (the model is a child of the grid), whole rows,
// several rows selectable.
QTableView* chequeGrid(const QString& objectName, QWidget* parent, PagedQueryModel** model, bool withState);
// The same with a tick per row, kept by cheque id.
QTableView* chequeGrid(const QString& objectName, QWidget* parent, TickedQueryModel** model, bool withState);

} // namespace vrn
