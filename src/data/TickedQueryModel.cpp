#include "data/TickedQueryModel.h"

#include <utility>

#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTableView>

namespace vrn {

TickedQueryModel::TickedQueryModel(QObject* parent, TDatabase& db) : PagedQueryModel(parent, db)
{
    // A reset keeps the ticks (by id, listed or not); rows removed take theirs along.
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row)
                    if (tick(idAt(row), false))
                        m_removedTicked = true;
            });
    connect(this, &QAbstractItemModel::rowsRemoved, this, [this] {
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
    if (id <= 0)
        return false;
    if (tick(id, value.toInt() == Qt::Checked)) {
        emit dataChanged(index, index, {Qt::CheckStateRole});
        emit ticksChanged();
    }
    return true;
}

Qt::ItemFlags TickedQueryModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = PagedQueryModel::flags(index);
    if (m_tickColumn && index.isValid() && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QList<qint64> TickedQueryModel::tickedIds() const
{
    const QSet<qint64> ticks(m_ticked.begin(), m_ticked.end());
    QList<qint64> ids;
    for (int row = 0; row < rowCount() && ids.size() < ticks.size(); ++row) {
        if (ticks.contains(idAt(row)))
            ids << idAt(row);
    }
    return ids;
}

bool TickedQueryModel::tick(qint64 id, bool on)
{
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
    m_ticked.removeIf([this](qint64 id) { return rowOfId(id) < 0; });
    if (m_ticked.size() != before)
        emit ticksChanged();
}

QList<qint64> TickedQueryModel::chosenIds(int currentRow) const
{
    QList<qint64> ids;
    for (qint64 id : m_ticked)
        if (rowOfId(id) >= 0)
            ids << id;
    if (ids.isEmpty() && idAt(currentRow) > 0)
        ids << idAt(currentRow);
    return ids;
}

void TickedQueryModel::ticksRedrawn()
{
    if (m_tickColumn && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

TickHeader::TickHeader(QTableView* grid, TickedQueryModel* model)
    : QHeaderView(Qt::Vertical, grid), m_grid(grid), m_model(model)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

QRect TickHeader::tickRect(const QRect& section) const
{
    const int side = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const QRect leading(section.left() + 3, section.center().y() - side / 2 + 1, side, side);
    return QStyle::visualRect(layoutDirection(), section, leading);
}

QRect TickHeader::numberRect(const QRect& section) const
{
    const int side = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const QRect trailing = section.adjusted(side + 6, 0, -3, 0);
    return QStyle::visualRect(layoutDirection(), section, trailing);
}

QSize TickHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    const int side = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    size.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + side + 12);
    return size;
}

void TickHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    // The section's face, then its own number: the base class would print the model's header text too.
    QStyleOptionHeader face;
    initStyleOption(&face);
    face.rect = rect;
    face.section = logicalIndex;
    face.orientation = Qt::Vertical;
    face.position = QStyleOptionHeader::Middle;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &face, painter, this);
    QStyleOptionHeader number = face;
    number.rect = numberRect(rect);
    number.text = QString::number(logicalIndex + 1);
    number.textAlignment = Qt::AlignCenter;
    style()->drawControl(QStyle::CE_HeaderLabel, &number, painter, this);
    QStyleOptionButton box;
    box.initFrom(this);
    box.state = QStyle::State_Enabled |
                (m_model->isTicked(m_model->idAt(logicalIndex)) ? QStyle::State_On : QStyle::State_Off);
    box.rect = tickRect(rect);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
    painter->restore();
}

void TickHeader::mousePressEvent(QMouseEvent* event)
{
    const int row = logicalIndexAt(event->position().toPoint());
    if (row < 0 || event->button() != Qt::LeftButton) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    const qint64 id = m_model->idAt(row);
    m_model->setTicked(id, !m_model->isTicked(id));
    const QModelIndex current = m_grid->currentIndex();
    int column = current.isValid() ? current.column() : 0;
    while (column < m_model->columnCount() - 1 && m_grid->isColumnHidden(column))
        ++column;
    m_grid->setCurrentIndex(m_model->index(row, column));
    viewport()->update();
    emit sectionClicked(row);
}

TickHeader* setUpTickedGrid(QTableView* grid, TickedQueryModel* model)
{
    model->setTickColumn(false);
    if (grid->model() != model)
        grid->setModel(model);
    auto* header = new TickHeader(grid, model);
    grid->setVerticalHeader(header);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(model, &QAbstractItemModel::modelReset, header,
                     [header] { header->viewport()->update(); });
    QObject::connect(model, &TickedQueryModel::ticksChanged, header,
                     [header] { header->viewport()->update(); });
    return header;
}

} // namespace vrn
