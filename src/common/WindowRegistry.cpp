#include "common/WindowRegistry.h"

#include <QHash>
#include <QPointer>
#include <QScreen>

namespace vrn {
namespace {
QHash<QString, QPointer<QWidget>>& windows()
{
    static QHash<QString, QPointer<QWidget>> w;
    return w;
}
} // namespace

void applyWindowHabits(QWidget* window, WindowKind kind)
{
    window->setWindowFlag(kind == WindowKind::Tool ? Qt::Tool : Qt::Window, true);
    window->setLayoutDirection(Qt::RightToLeft);
}

void centreOnScreen(QWidget* window)
{
    if (QScreen* s = window->screen()) {
        QRect r = window->frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        window->move(r.topLeft());
    }
}

QWidget* WindowRegistry::current(const QString& key)
{
    return windows().value(key).data();
}

void WindowRegistry::replace(const QString& key, QWidget* fresh)
{
    QPointer<QWidget> old = windows().value(key);
    windows().insert(key, fresh);
    if (old && old != fresh) {
        old->hide();
        old->deleteLater();
    }
}

void WindowRegistry::forget(const QString& key)
{
    windows().remove(key);
}

} // namespace vrn
