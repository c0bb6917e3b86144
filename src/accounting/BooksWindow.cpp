#include "accounting/BooksWindow.h"

#include <QShowEvent>

#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/WindowRegistry.h"

namespace vrn {

BooksWindow::BooksWindow(const QString& objectName, const QString& caption, EscKey esc, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    applyWindowHabits(this, WindowKind::Normal);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    installWindowKeys(this, esc);
}

void BooksWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    KeyboardLayout::activate(KeyboardLayout::persian);
    centreOnScreen(this);
    guarded([this] { firstShown(); }, this);
}

} // namespace vrn
