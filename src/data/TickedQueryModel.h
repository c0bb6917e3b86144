// A paged list with a tick box per row in its first column, the ticks kept by id across refreshes.
#pragma once

#include <QList>
#include <QSet>

#include "data/PagedQueryModel.h"

namespace vrn {

class TickedQueryModel : public PagedQueryModel
{
    Q_OBJECT
public:
    using PagedQueryModel::PagedQueryModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The ticked ids that are listed, in the order of the list.
    QList<qint64> tickedIds() const;
    void clearTicks() { m_ticked.clear(); }

private:
    QSet<qint64> m_ticked;
};

} // namespace vrn
