// The one rights check where guarded windows open and act, and where a write starts: the logged-in
// account's right, read anew.
#pragma once

#include <functional>

#include <QString>

#include "common/Errors.h"

class QWidget;

namespace vrn::RightsGuard {

// What a user without the right is told.
extern const QString refusal;

// The session may not act or write now: its account no longer exists, the right of the window it acts in
// was withdrawn, or the login window of a change of user is up. The handler guard tells it as refusal.
class Refused : public Error
{
public:
    Refused();
};

// Reads whether the logged-in session's account (appState().userId) holds a right as the database has it
// now; an empty right asks whether the account still exists. The program installs the users' store at
// start-up (and the tests' database fixture does the same). Without one, every right is refused once
// someone has logged in.
void setRightReader(std::function<bool(const QString& right)> reader);

// Whether the session may act under right now, without a word (false also when the right cannot be
// read). Before anyone has logged in nothing is checked; while a change of user waits for its login
// nothing is allowed; an account that no longer exists holds nothing; an empty right needs none.
bool holds(const QString& right);
// The same for the right a window class stands behind in the rights map.
bool holdsWindow(const QString& windowClass);
// Throws Refused unless the session may act now under the right windowClass stands behind; a right that
// cannot be read throws that failure.
void requireWindow(const QString& windowClass);
// Whether the logged-in session's account exists as the database has it now (true before anyone has
// logged in); throws when that cannot be read.
bool accountExists();
// The same, showing the refusal (or a failure to read the right) over parent.
bool allows(const QString& right, QWidget* parent = nullptr);
// The same for the right a window class stands behind in the rights map.
bool allowsWindow(const QString& windowClass, QWidget* parent = nullptr);
template <typename W> bool allowsWindow(QWidget* parent = nullptr)
{
    return allowsWindow(QString::fromLatin1(W::staticMetaObject.className()), parent);
}

// The right of the innermost act under way at this event loop level (a handler of a window behind a
// right): what a window opened now is part of. Empty when none is under way.
QString actingRight();

// Runs a save, edit, delete, post or send of a window as the handler guard does, after the check of
// the right the window stands behind (and that the account exists). While body runs, that right is
// checked again where it could have changed: after each question or file dialog it asks, and where a
// write starts (checkWrite). A right lost there aborts body with Refused: its transaction rolls back and
// the refusal is shown. False when refused or when body failed. The handler guard does the same for
// every handler of a window in the rights map; this also needs the account for a window behind none.
bool acting(const std::function<void()>& body, QWidget* window);

// A handler of the window parent belongs to, under way while one lives: constructed, it throws Refused
// unless the session may act under the window's right now, then keeps that right checked as acting()
// does. A window behind no right, off the screen, or no parent is checked only when account is set (then
// for the window's right, or that the session's account exists). The handler guard opens one for every
// handler it runs.
class HandlerScope
{
public:
    explicit HandlerScope(const QWidget* parent, bool account = false);
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    bool m_acting = false;
};

// Throws Refused unless the logged-in session may write now: its account exists and holds the right of
// every acting() under way at this event loop level (a handler run inside a modal window's own loop is
// that window's act). Nothing is checked before anyone has logged in; nothing is written while a change
// of user waits for its login. The program's connection calls it where a write starts.
void checkWrite();
// Inside acting(), the check after a question or a file dialog returns; nothing outside it, so that a
// question no act asked (a window's closing) never throws. Before the act committed a write, a lost right
// aborts it with Refused. Once it has, the act stays told as done: the refusal is shown here and false
// returned, and the caller takes the question as declined, so that only what it leads to is stopped.
bool checkStillActing();
// The program's connection calls it when a write is committed (a statement of its own, or a transaction):
// the acts under way at this event loop level have stored their work.
void noteCommitted();

// While one lives, writes go through unchecked although no session may act: the login in progress
// writing for itself (a password stored anew), the record of messages a gateway has already taken.
class Unchecked
{
public:
    Unchecked();
    ~Unchecked();
    Unchecked(const Unchecked&) = delete;
    Unchecked& operator=(const Unchecked&) = delete;
};

// Makes a hook that opens windowClass check its right before it opens anything.
template <typename... Args> void guardOpening(std::function<void(Args...)>& hook, const QString& windowClass)
{
    if (!hook)
        return;
    hook = [open = hook, windowClass](Args... args) {
        if (allowsWindow(windowClass))
            open(args...);
    };
}

} // namespace vrn::RightsGuard
