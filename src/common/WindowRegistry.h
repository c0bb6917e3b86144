// The current instance of each window; opening a window replaces it with a fresh one.
#pragma once

#include <utility>

#include <QString>
#include <QWidget>

namespace vrn {

enum class WindowKind {
    Normal, // own taskbar entry, no parent
    Tool    // no taskbar entry: splash, wait, definitions, update, log and template windows
};

// Gives a window the habits of its kind: top-level, right to left.
void applyWindowHabits(QWidget* window, WindowKind kind);
// Centres a window on its screen; before the window manager has framed it, its title bar to come is
// kept on the screen.
void centreOnScreen(QWidget* window);
// The frame around a window: the window manager's once known, else room for a title bar and borders.
QMargins frameAllowance(const QWidget* window);

class WindowRegistry
{
public:
    static QWidget* current(const QString& key);
    // Makes fresh the current instance of key; the previous one is hidden and deleted later,
    // never inside its own handler.
    static void replace(const QString& key, QWidget* fresh);
    static void forget(const QString& key);

    template <typename W> static W* current()
    {
        return qobject_cast<W*>(current(QString::fromLatin1(W::staticMetaObject.className())));
    }

    // Creates a fresh instance of W and makes it the current one.
    template <typename W, typename... Args> static W* fresh(WindowKind kind, Args&&... args)
    {
        auto* w = new W(std::forward<Args>(args)...);
        applyWindowHabits(w, kind);
        replace(QString::fromLatin1(W::staticMetaObject.className()), w);
        return w;
    }
};

} // namespace vrn
