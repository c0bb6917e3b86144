// A paged list with a tick box per row, the ticks kept by id across refreshes and paging, and the row
// header that draws and takes those ticks in every ticked grid.
#pragma once

#include <QHeaderView>
#include <QList>

#include "data/PagedQueryModel.h"

class QTableView;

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

    // Whether the first column carries the tick boxes (on by default); off where the view draws them.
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
    bool m_tickColumn = true;
    bool m_removedTicked = false; // during a removal of rows: one of them was ticked
};

// Row numbers with a tick box each, the box on the reading side (right in a right-to-left grid). A click
// on a number ticks or unticks its row, makes that row current and then emits sectionClicked(row).
class TickHeader : public QHeaderView
{
public:
    TickHeader(QTableView* grid, TickedQueryModel* model);

    // Where the tick box and the number of a row stand inside its section.
    QRect tickRect(const QRect& section) const;
    QRect numberRect(const QRect& section) const;

protected:
    QSize sizeHint() const override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTableView* m_grid;
    TickedQueryModel* m_model;
};

// Makes grid a ticked grid over model: the ticks are drawn and taken by a TickHeader, a click on a cell
// only moves the current row (one selected row at a time). Call before sizing the grid's rows.
TickHeader* setUpTickedGrid(QTableView* grid, TickedQueryModel* model);

} // namespace vrn
