#include "accounting/ChequeGrid.h"

#include <QHeaderView>
#include <QTableView>

#include "accounting/ChequeStore.h"
#include "common/HandlerGuard.h"
#include "data/PagedQueryModel.h"

namespace vrn {

TickedModel::TickedModel(PagedQueryModel* source, QObject* parent)
    : QIdentityProxyModel(parent), m_source(source)
{
    setSourceModel(source);
}

void TickedModel::clearTicks()
{
    m_ticked.clear();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    emit ticksChanged();
}

void TickedModel::keepListed()
{
    const qsizetype before = m_ticked.size();
    m_ticked.removeIf([this](qint64 id) { return m_source->rowOfId(id) < 0; });
    if (m_ticked.size() != before)
        emit ticksChanged();
}

QVariant TickedModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::CheckStateRole && index.column() == 0)
        return m_ticked.contains(m_source->idAt(index.row())) ? Qt::Checked : Qt::Unchecked;
    return QIdentityProxyModel::data(index, role);
}

bool TickedModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != 0)
        return QIdentityProxyModel::setData(index, value, role);
    const qint64 id = m_source->idAt(index.row());
    if (id < 0)
        return false;
    m_ticked.removeAll(id);
    if (value.toInt() == Qt::Checked)
        m_ticked << id;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit ticksChanged();
    return true;
}

Qt::ItemFlags TickedModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QTableView* chequeGrid(const QString& objectName, QWidget* parent, PagedQueryModel** model, bool withState)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(objectName);
    grid->setLayoutDirection(Qt::RightToLeft);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setWordWrap(false);
    auto* m = new PagedQueryModel(grid);
    m->setSource(QStringLiteral("chek"), QStringLiteral("id_chek"));
    guarded([&] { m->setColumns(ChequeStore::columns(withState)); }, parent);
    m->setFilter(QStringLiteral("1 = 0"));
    grid->setModel(m);
    grid->horizontalHeader()->setStretchLastSection(true);
    *model = m;
    return grid;
}

} // namespace vrn
