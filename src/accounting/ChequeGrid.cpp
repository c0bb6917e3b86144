/*
 * Builds the read-only, right-to-left tables that show chek rows. One shared builder sets up the
 * view, source and columns, and two overloads choose between the plain and the ticked model. The
 * model starts on a filter that matches nothing, so no cheque is listed until the caller sets a
 * real filter.
 */
#include "accounting/ChequeGrid.h"

#include <QHeaderView>
#include <QTableView>

#include "accounting/ChequeStore.h"
#include "common/HandlerGuard.h"
#include "common/TickHeader.h"
#include "data/TickedQueryModel.h"

namespace vrn {

namespace {

QTableView* chequeGridOver(const QString& objectName, QWidget* parent, PagedQueryModel* m, bool withState)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(objectName);
    grid->setLayoutDirection(Qt::RightToLeft);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setWordWrap(false);
    // The grid owns the model from here on, so the pointer handed back through the model argument
    // is valid only while the grid lives.
    m->setParent(grid);
    m->setSource(QStringLiteral("chek"), QStringLiteral("id_chek"));
    guarded([&] { m->setColumns(ChequeStore::columns(withState)); }, parent);
    m->setFilter(QStringLiteral("1 = 0"));
    grid->setModel(m);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace

QTableView* chequeGrid(const QString& objectName, QWidget* parent, PagedQueryModel** model, bool withState)
{
    *model = new PagedQueryModel;
    return chequeGridOver(objectName, parent, *model, withState);
}

QTableView* chequeGrid(const QString& objectName, QWidget* parent, TickedQueryModel** model, bool withState)
{
    *model = new TickedQueryModel;
    QTableView* grid = chequeGridOver(objectName, parent, *model, withState);
    setUpTickedGrid(grid, *model);
    return grid;
}

} // namespace vrn
