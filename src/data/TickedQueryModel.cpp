/*
 * Adds ticks to a paged list by keeping the ticked ids, not row numbers, in the order they were
 * ticked. Views tick through setData or setHeaderData and code through setTicked; all of them end
 * in tick, which alone adds an id and reports whether anything changed, so that signals go out
 * only for real changes. The same tick shows in the vertical header and, if switched on, in column
 * 0, so both must be told to redraw.
 */
#include "data/TickedQueryModel.h"

#include <utility>

#include <QSet>

namespace vrn {

TickedQueryModel::TickedQueryModel(QObject* parent, TDatabase& db) : PagedQueryModel(parent, db)
{
    // A reset keeps the ticks (by id, listed or not); rows removed take theirs along.
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                // The ids have to be read before the removal, while these row numbers still lead
                // to them.
                for (int row = first; row <= last; ++row)
                    if (tick(idAt(row), false))
                        m_removedTicked = true;
            });
    connect(this, &QAbstractItemModel::rowsRemoved, this, [this] {
        // Listeners are told only once the rows are gone, so they read the new list; exchange
        // clears the flag for the next removal.
        if (std::exchange(m_removedTicked, false))
            emit ticksChanged();
    });
}

QVariant TickedQueryModel::data(const QModelIndex& index, int role) const
{
    if (m_tickColumn && role == Qt::CheckStateRole && index.column() == 0)
        return isTicked(idAt(index.row())) ? Qt::Checked : Qt::Unchecked;
    return PagedQueryModel::data(index, role);
}

bool TickedQueryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_tickColumn || role != Qt::CheckStateRole || index.column() != 0)
        return PagedQueryModel::setData(index, value, role);
    const qint64 id = idAt(index.row());
    // A row without an id cannot hold a tick, so the view's request is refused.
    if (id <= 0)
        return false;
    if (tick(id, value.toInt() == Qt::Checked)) {
        emit dataChanged(index, index, {Qt::CheckStateRole});
        emit headerDataChanged(Qt::Vertical, index.row(), index.row());
        emit ticksChanged();
    }
    // Setting a tick to the state it already has also counts as accepted, just without signals.
    return true;
}

Qt::ItemFlags TickedQueryModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = PagedQueryModel::flags(index);
    if (m_tickColumn && index.isValid() && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TickedQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::CheckStateRole)
        return isTicked(idAt(section)) ? Qt::Checked : Qt::Unchecked;
    return PagedQueryModel::headerData(section, orientation, role);
}

bool TickedQueryModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                     int role)
{
    if (orientation != Qt::Vertical || role != Qt::CheckStateRole)
        return PagedQueryModel::setHeaderData(section, orientation, value, role);
    const qint64 id = idAt(section);
    if (id <= 0)
        return false;
    setTicked(id, value.toInt() == Qt::Checked);
    return true;
}

QList<qint64> TickedQueryModel::tickedIds() const
{
    const QSet<qint64> ticks(m_ticked.begin(), m_ticked.end());
    QList<qint64> ids;
    // Stops once all ticks are found: with two ticks, in rows 0 and 3, row 4 is not visited. A
    // ticked id that is not listed makes it run to the end.
    for (int row = 0; row < rowCount() && ids.size() < ticks.size(); ++row) {
        if (ticks.contains(idAt(row)))
            ids << idAt(row);
    }
    return ids;
}

bool TickedQueryModel::tick(qint64 id, bool on)
{
    // Refusing an id that is already ticked keeps m_ticked free of duplicates, which removeOne
    // below relies on.
    if (id <= 0 || on == isTicked(id))
        return false;
    if (on)
        m_ticked.append(id);
    else
        m_ticked.removeOne(id);
    return true;
}

void TickedQueryModel::setTicked(qint64 id, bool on)
{
    if (!tick(id, on))
        return;
    ticksRedrawn();
    emit ticksChanged();
}

void TickedQueryModel::clearTicks()
{
    m_ticked.clear();
    ticksRedrawn();
    emit ticksChanged();
}

void TickedQueryModel::keepListed()
{
    const qsizetype before = m_ticked.size();
    // No redraw is needed, as the ids dropped here have no row on show.
    m_ticked.removeIf([this](qint64 id) { return rowOfId(id) < 0; });
    if (m_ticked.size() != before)
        emit ticksChanged();
}

QList<qint64> TickedQueryModel::chosenIds(int currentRow) const
{
    QList<qint64> ids;
    // Walks the ticks, not the rows: ids 7 and then 3 ticked in a list showing 3, 7 give 7, 3 here
    // but 3, 7 from tickedIds.
    for (qint64 id : m_ticked)
        if (rowOfId(id) >= 0)
            ids << id;
    if (ids.isEmpty() && idAt(currentRow) > 0)
        ids << idAt(currentRow);
    return ids;
}

void TickedQueryModel::ticksRedrawn()
{
    // Without rows the last row would be -1, which is no valid range to signal.
    if (rowCount() == 0)
        return;
    if (m_tickColumn)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

} // namespace vrn
