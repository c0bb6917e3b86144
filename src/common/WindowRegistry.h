// The current instance of each window; opening a window replaces it with a fresh one.
#pragma once

#include <utility>

#include <QString>
#include <QStringList>
#include <QWidget>

class QCloseEvent;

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
// Moves a shown window that its frame does not fit where it stands (a size fixed after it was placed,
// a part of it off the screen) back onto the screen, centred; a window that fits is left where it is.
void keepWholeOnScreen(QWidget* window);

// A window whose closing can drop the clerk's work: what was typed since it was opened, or files that
// wait for its save.
class KeepsWork
{
public:
    virtual ~KeepsWork() = default;
    // Whether closing it now would drop such work.
    virtual bool holdsUnsavedWork() const = 0;
    // Asks as its Esc does whether the work may go; true when it may.
    virtual bool mayDropWork() = 0;

protected:
    // For the window's closeEvent: a close by the title bar that would drop work the clerk keeps when
    // asked is ignored (true). A close by the program (after a save, Esc answered) has asked already.
    bool keepsWorkOnClose(QCloseEvent* event);
};

// What the controls of a window and of its child windows hold (texts, choices, ticks), to compare with
// what they held before.
QStringList typedState(const QWidget* window);

class WindowRegistry
{
public:
    static QWidget* current(const QString& key);
    // Makes fresh the current instance of key; the previous one is hidden and deleted later, never
    // inside its own handler. A previous one still holding unsaved work (not released) stays open beside
    // the fresh one, and goes when it is closed.
    static void replace(const QString& key, QWidget* fresh);
    static void forget(const QString& key);
    // Lets the current instance of key go before a fresh one takes its place: true when it is not shown,
    // holds no unsaved work, or the clerk agreed to drop its work (then it is closed); false when the
    // clerk keeps it, and it stays as it was.
    static bool release(const QString& key);
    // The same for one window.
    static bool release(QWidget* window);
    template <typename W> static bool release()
    {
        return release(QString::fromLatin1(W::staticMetaObject.className()));
    }
    // Before the program ends: release() of every shown window; false at the first the clerk keeps.
    static bool releaseAll();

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
