// The habits of the voucher, line and edit windows: a normal window with its caption and keys, centred
// and switched to the Persian keyboard when first shown.
#pragma once

#include <QWidget>

#include "common/WindowKeys.h"

class QTableView;

namespace vrn {

class PagedQueryModel;

class BooksWindow : public QWidget
{
    Q_OBJECT

protected:
    BooksWindow(const QString& objectName, const QString& caption, EscKey esc, QWidget* parent);

    // A read-only grid of whole rows, one current row, right to left.
    static QTableView* rowsGrid(const QString& name, QWidget* parent);
    // The key of the grid's current row; 0 when there is none.
    static qint64 currentKey(const QTableView* grid, const PagedQueryModel* model);

    // Runs once, at the first showing, after the keyboard and the position.
    virtual void firstShown() {}

    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};

} // namespace vrn
