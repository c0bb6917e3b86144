// A paged list with a tick per row, the ticks kept by id across refreshes and paging.
#pragma once

#include <QList>

#include "data/PagedQueryModel.h"

namespace vrn {

class TickedQueryModel : public PagedQueryModel
{
    Q_OBJECT
public:
    // Rows that an in-place refresh removes lose their ticks.
    explicit TickedQueryModel(QObject* parent = nullptr, TDatabase& db = TDatabase::instance());

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A row's tick is also the vertical header's check state, which the grids' row header draws and sets.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // Whether the first column carries tick boxes as well (off by default: the row header draws them).
    void setTickColumn(bool on) { m_tickColumn = on; }

    // Ticked ids in the order they were ticked, listed or not.
    const QList<qint64>& ticked() const { return m_ticked; }
    // The ticked ids that are listed, in the order of the list.
    QList<qint64> tickedIds() const;
    bool isTicked(qint64 id) const { return m_ticked.contains(id); }
    // Ids of no row (not above zero) are never ticked.
    void setTicked(qint64 id, bool on);
    void clearTicks();
    // Forgets the ticks of ids the list no longer shows (after a reload).
    void keepListed();
    // What an action on "the chosen rows" takes: the listed ticked ids in the order ticked, or the id of
    // currentRow when no listed row is ticked; empty when there is neither.
    QList<qint64> chosenIds(int currentRow) const;

signals:
    void ticksChanged();

private:
    // Ticks or unticks an id; false when nothing changed.
    bool tick(qint64 id, bool on);
    // Repaints the tick boxes of every row.
    void ticksRedrawn();

    QList<qint64> m_ticked;
    bool m_tickColumn = false;
    bool m_removedTicked = false; // during a removal of rows: one of them was ticked
};

} // namespace vrn
