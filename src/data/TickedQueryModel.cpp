#include "data/TickedQueryModel.h"

namespace vrn {

QVariant TickedQueryModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::CheckStateRole && index.column() == 0)
        return m_ticked.contains(idAt(index.row())) ? Qt::Checked : Qt::Unchecked;
    return PagedQueryModel::data(index, role);
}

bool TickedQueryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != 0)
        return false;
    const qint64 id = idAt(index.row());
    if (value.toInt() == Qt::Checked)
        m_ticked.insert(id);
    else
        m_ticked.remove(id);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags TickedQueryModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = PagedQueryModel::flags(index);
    if (index.isValid() && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QList<qint64> TickedQueryModel::tickedIds() const
{
    QList<qint64> ids;
    for (int row = 0; row < rowCount() && ids.size() < m_ticked.size(); ++row) {
        if (m_ticked.contains(idAt(row)))
            ids << idAt(row);
    }
    return ids;
}

} // namespace vrn
