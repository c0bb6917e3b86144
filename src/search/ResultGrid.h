// A result grid: a table over a paged list with designed columns, row numbers with tick boxes, title
// clicks that sort on the server, a column menu and a stored layout.
#pragma once

#include <QList>
#include <QTableView>

#include "data/TickedQueryModel.h"
#include "search/SearchColumns.h"

namespace vrn {

class ResultGrid : public QTableView
{
    Q_OBJECT
public:
    // multiSort: Ctrl with a title click adds the column to the sort instead of replacing it.
    ResultGrid(const QString& objectName, const QList<GridColumn>& columns, bool multiSort,
               QWidget* parent = nullptr);

    // The list with its ticks (drawn by the row numbers, kept by key in the order ticked).
    TickedQueryModel* model() const { return m_model; }
    const QList<GridColumn>& columns() const { return m_columns; }
    // The columns as the model reads them.
    const QList<PagedColumn>& pagedColumns() const { return m_paged; }
    // The key of the current row; 0 without one.
    qint64 currentId() const;

    // Remembers the designed layout under section and restores the user's one.
    void attachLayout(const QString& section);
    void saveLayout();
    void restoreDesignedLayout();

    // A title click as the user makes it (for the keyboard-less tests as well).
    void titleClicked(int column, bool addToSort = false);
    // Back to the key order, with no sorted title.
    void clearSort();

signals:
    // Double click or F3 on a row.
    void rowActivated();
    // A click on a cell or a released key: the current row may have changed.
    void rowTouched();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Ticks for the columns shown, at a point of the screen.
    void showColumnMenu(const QPoint& globalAt);
    void widenDateColumns();

    TickedQueryModel* m_model;
    QList<GridColumn> m_columns;
    QList<PagedColumn> m_paged;
    bool m_multiSort;
    QString m_section;
};

} // namespace vrn
