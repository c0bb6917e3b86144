/*
 * Gives its derived windows their flags, caption and keys when built, and the keyboard, position
 * and firstShown hook when first shown. Two static helpers make a read-only grid and read the key
 * of its current row.
 */
#include "accounting/BooksWindow.h"

#include <algorithm>

#include <QShowEvent>
#include <QTableView>

#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/WindowRegistry.h"
#include "data/PagedQueryModel.h"

namespace vrn {

BooksWindow::BooksWindow(const QString& objectName, const QString& caption, EscKey esc, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    applyWindowHabits(this, WindowKind::Normal);
    // CustomizeWindowHint drops the default title bar buttons, so just those named here appear and
    // there is no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    installWindowKeys(this, esc);
}

QTableView* BooksWindow::rowsGrid(const QString& name, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setLayoutDirection(Qt::RightToLeft);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    return grid;
}

qint64 BooksWindow::currentKey(const QTableView* grid, const PagedQueryModel* model)
{
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return 0;
    // A negative id from the model also becomes 0, the answer for no row.
    return std::max<qint64>(model->idAt(current.row()), 0);
}

void BooksWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as on restoring a minimized window. The flag
    // is set before firstShown, so showing again from there does not repeat it.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    KeyboardLayout::activate(KeyboardLayout::persian);
    centreOnScreen(this);
    guarded([this] { firstShown(); }, this);
}

} // namespace vrn
