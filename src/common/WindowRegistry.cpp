#include "common/WindowRegistry.h"

#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QStyle>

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

QMargins frameAllowance(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins known(inner.left() - frame.left(), inner.top() - frame.top(),
                         frame.right() - inner.right(), frame.bottom() - inner.bottom());
    if (!known.isNull())
        return known;
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return {4, titleBar + 4, 4, 4};
}

void centreOnScreen(QWidget* window)
{
    if (QScreen* s = window->screen()) {
        const QRect available = s->availableGeometry();
        const bool framed = window->frameGeometry() != window->geometry();
        QRect r = window->frameGeometry();
        r.moveCenter(available.center());
        if (!framed)
            r.moveTop(qMax(r.top(), available.top() + frameAllowance(window).top()));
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
