/*
 * Works out where a grid's column stands in a row outside the grid, and calls a placing function
 * whenever that may have changed. Header and scroll bar signals tell of the columns; an event
 * filter tells of the widgets' own geometry.
 */
#include "common/ColumnRow.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace vrn {
namespace {

// Places the row again when a watched widget is resized or moved.
class PlaceOnGeometry : public QObject
{
public:
    PlaceOnGeometry(QObject* parent, std::function<void()> place) : QObject(parent), m_place(std::move(place))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            m_place();
        // False lets the event go on to the widget, which still has to handle it.
        return false;
    }

private:
    std::function<void()> m_place;
};

} // namespace

QRect columnSpan(const QTableView* grid, int column, const QWidget* row)
{
    const QHeaderView* titles = grid->horizontalHeader();
    const QWidget* window = row->window();
    // Both are mapped to the window they share: titles at 30 and row at 10 give an origin of 20,
    // so a column 100 into the titles starts at 120.
    const int origin =
        titles->viewport()->mapTo(window, QPoint(0, 0)).x() - row->mapTo(window, QPoint(0, 0)).x();
    return {origin + titles->sectionViewportPosition(column), 0, titles->sectionSize(column), row->height()};
}

void followColumns(QTableView* grid, QWidget* row, const std::function<void()>& place)
{
    QHeaderView* titles = grid->horizontalHeader();
    QObject::connect(titles, &QHeaderView::sectionResized, row, place);
    QObject::connect(titles, &QHeaderView::sectionMoved, row, place);
    QObject::connect(titles, &QHeaderView::geometriesChanged, row, place);
    QObject::connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, row, place);
    // row owns the watcher and is the context of the connections, so they all end with it.
    auto* watcher = new PlaceOnGeometry(row, place);
    for (QWidget* w : {static_cast<QWidget*>(grid), static_cast<QWidget*>(titles), titles->viewport(), row})
        w->installEventFilter(watcher);
    place();
}

} // namespace vrn
