/*
 * Places windows, reads what was typed in them and keeps one current window per key. A visible
 * window with unsaved work is not simply given up: replace() leaves it open beside the new one,
 * while release() goes by the answer of mayDropWork().
 */
#include "common/WindowRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>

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
    // Changing window flags hides a widget already shown, so this belongs before show().
    window->setWindowFlag(kind == WindowKind::Tool ? Qt::Tool : Qt::Window, true);
    window->setLayoutDirection(Qt::RightToLeft);
}

QMargins frameAllowance(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins known(inner.left() - frame.left(), inner.top() - frame.top(),
                         frame.right() - inner.right(), frame.bottom() - inner.bottom());
    // Until a frame is known both rectangles are equal and the margins null. The estimate then
    // serves: a title bar of 24 gives 28 above and 4 on each other side.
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
        // With no frame known, r is the bare window. One 700 high on an area of 700 starting at 0
        // would get top 0; an allowance of 28 moves it to 28.
        if (!framed)
            r.moveTop(qMax(r.top(), available.top() + frameAllowance(window).top()));
        window->move(r.topLeft());
    }
}

void keepWholeOnScreen(QWidget* window)
{
    if (!window->isVisible() ||
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QScreen* s = window->screen();
    if (!s)
        return;
    const QRect framed = window->geometry().marginsAdded(frameAllowance(window));
    if (!s->availableGeometry().contains(framed))
        centreOnScreen(window);
}

QStringList typedState(const QWidget* window)
{
    QStringList state;
    // Two snapshots compare only while the same boxes exist. An editable combo adds its text
    // twice, once through its inner line edit.
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (const auto* e = qobject_cast<const QLineEdit*>(w))
            state << e->text();
        else if (const auto* m = qobject_cast<const QPlainTextEdit*>(w))
            state << m->toPlainText();
        else if (const auto* t = qobject_cast<const QTextEdit*>(w))
            state << t->toPlainText();
        else if (const auto* c = qobject_cast<const QComboBox*>(w))
            state << c->currentText();
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
            state << (b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return state;
}

bool KeepsWork::keepsWorkOnClose(QCloseEvent* event)
{
    // The program's own close() is not spontaneous and passes without a question, which release()
    // relies on.
    if (!event->spontaneous() || !holdsUnsavedWork() || mayDropWork())
        return false;
    event->ignore();
    return true;
}

QWidget* WindowRegistry::current(const QString& key)
{
    return windows().value(key).data();
}

void WindowRegistry::replace(const QString& key, QWidget* fresh)
{
    QPointer<QWidget> old = windows().value(key);
    windows().insert(key, fresh);
    if (!old || old == fresh)
        return;
    // Work nobody agreed to drop is never thrown away: that window stays beside the fresh one.
    if (auto* keeps = dynamic_cast<KeepsWork*>(old.data());
        keeps && old->isVisible() && keeps->holdsUnsavedWork()) {
        // The key now leads to the fresh window, so this one must free itself once closed.
        old->setAttribute(Qt::WA_DeleteOnClose);
        return;
    }
    old->hide();
    // Deferred, so that a handler of the old window still running can finish.
    old->deleteLater();
}

bool WindowRegistry::release(const QString& key)
{
    return release(current(key));
}

bool WindowRegistry::release(QWidget* window)
{
    auto* keeps = dynamic_cast<KeepsWork*>(window);
    // A null window, as for an unknown key, fails the cast and counts as released.
    if (!keeps || !window->isVisible() || !keeps->holdsUnsavedWork())
        return true;
    window->showNormal();
    window->raise();
    window->activateWindow();
    if (!keeps->mayDropWork())
        return false;
    // Closed by the program: the question is not asked again, and waiting files go with it.
    QPointer<QWidget> guard(window);
    window->close();
    // close() may free the window or be refused; one still there is hidden.
    if (guard)
        guard->hide();
    return true;
}

bool WindowRegistry::releaseAll()
{
    // Guarded pointers, because releasing one window may destroy another in the list.
    QList<QPointer<QWidget>> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w;
    // The first refusal ends the loop; windows released before it are not brought back.
    for (const QPointer<QWidget>& w : shown)
        if (w && !release(w.data()))
            return false;
    return true;
}

void WindowRegistry::forget(const QString& key)
{
    windows().remove(key);
}

} // namespace vrn
