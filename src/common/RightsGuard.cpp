#include "common/RightsGuard.h"

#include <algorithm>

#include <QList>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include "common/AppState.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/WindowRights.h"

namespace vrn::RightsGuard {

const QString refusal = QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!");

Refused::Refused() : Error(refusal) {}

namespace {

std::function<bool(const QString&)>& rightReader()
{
    static std::function<bool(const QString&)> reader;
    return reader;
}

// An acting() call under way: its right, the event loop level its body runs at, and whether a write of
// it was committed.
struct Act
{
    QString right;
    int loopLevel;
    bool committed = false;
    bool restoresData = false; // an act of the window that restores the data (WindowRights::restoresData)
};

QList<Act>& acts()
{
    static QList<Act> list;
    return list;
}

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// The rights of the acts whose bodies run at this event loop level: a window's own handler run inside a
// modal window's loop is its own act, not the act that opened that window.
QStringList actingRights()
{
    QStringList rights;
    const int level = loopLevel();
    for (const Act& act : std::as_const(acts()))
        if (act.loopLevel == level)
            rights << act.right;
    return rights;
}

int& uncheckedDepth()
{
    static int depth = 0;
    return depth;
}

bool loggedIn()
{
    return appState().userId != 0;
}

// The session's account as the database has it now: holds right, or exists for an empty right.
bool read(const QString& right)
{
    return rightReader() && rightReader()(right);
}

// The server says the accounts table is missing: no such table (1146), or no such database (1049).
bool tableMissing(const DbError& e)
{
    return e.code() == QLatin1String("1146") || e.code() == QLatin1String("1049");
}

// read, for a window that restores the data: a database without its accounts table, or a server without
// the database, has no right to read, and the window acts so that the data can come back.
bool readOrRestoring(const QString& right, bool restoring)
{
    try {
        return read(right);
    } catch (const DbError& e) {
        if (restoring && tableMissing(e))
            return true;
        throw;
    }
}

// Whether the session may act under right (an empty right: whether its account exists).
bool mayAct(const QString& right, bool restoring = false)
{
    if (appState().changingUser)
        return false;
    return !loggedIn() || readOrRestoring(right, restoring);
}

// Whether the session may open what stands behind right (an empty right needs none).
bool permits(const QString& right, bool restoring = false)
{
    if (right.isEmpty() && !appState().changingUser)
        return true;
    return mayAct(right, restoring);
}

} // namespace

void setRightReader(std::function<bool(const QString& right)> reader)
{
    rightReader() = std::move(reader);
}

bool holds(const QString& right)
{
    try {
        return permits(right);
    } catch (...) {
        return false;
    }
}

bool holdsWindow(const QString& windowClass)
{
    try {
        return permits(WindowRights::rightOf(windowClass), WindowRights::restoresData(windowClass));
    } catch (...) {
        return false;
    }
}

void requireWindow(const QString& windowClass)
{
    if (!mayAct(WindowRights::rightOf(windowClass)))
        throw Refused();
}

bool accountExists()
{
    return !loggedIn() || read(QString());
}

namespace {

bool allowsUnder(const QString& right, bool restoring, QWidget* parent)
{
    bool held = false;
    // A failure to read the right is shown; the window's own right is not asked here.
    if (!reportFailures([&] { held = permits(right, restoring); }, parent))
        return false;
    if (!held)
        Messages::warning(refusal, parent);
    return held;
}

} // namespace

bool allows(const QString& right, QWidget* parent)
{
    return allowsUnder(right, false, parent);
}

bool allowsWindow(const QString& windowClass, QWidget* parent)
{
    return allowsUnder(WindowRights::rightOf(windowClass), WindowRights::restoresData(windowClass), parent);
}

QString actingRight()
{
    const QStringList rights = actingRights();
    return rights.isEmpty() ? QString() : rights.last();
}

bool acting(const std::function<void()>& body, QWidget* window)
{
    // A Refused thrown inside reaches the guard, which shows the refusal.
    return reportFailures(
        [&] {
            const HandlerScope scope(window, true);
            body();
        },
        window);
}

HandlerScope::HandlerScope(const QWidget* parent, bool account)
{
    const QWidget* window = parent ? parent->window() : nullptr;
    const QString right = window ? WindowRights::rightOf(window) : QString();
    // A window off the screen takes no clicks: what runs in it (its construction, a hidden step such as
    // the exit backup's) is its caller's, checked where that opened it.
    if (!account && (right.isEmpty() || !window->isVisible()))
        return;
    const bool restoring = window && WindowRights::restoresData(window);
    if (!mayAct(right, restoring))
        throw Refused();
    acts().append({right, loopLevel(), false, restoring});
    m_acting = true;
}

HandlerScope::~HandlerScope()
{
    if (m_acting)
        acts().removeLast();
}

void checkWrite()
{
    if (uncheckedDepth() > 0)
        return;
    if (appState().changingUser)
        throw Refused();
    if (!loggedIn())
        return;
    QStringList rights = actingRights();
    rights.removeDuplicates();
    // Any right read also tells that the account exists.
    if (rights.size() > 1)
        rights.removeAll(QString());
    if (rights.isEmpty())
        rights << QString();
    const int level = loopLevel();
    const bool restoring = std::any_of(acts().cbegin(), acts().cend(), [level](const Act& act) {
        return act.loopLevel == level && act.restoresData;
    });
    for (const QString& right : std::as_const(rights))
        if (!readOrRestoring(right, restoring))
            throw Refused();
}

bool checkStillActing()
{
    if (actingRights().isEmpty())
        return true;
    const int level = loopLevel();
    const bool committed = std::any_of(acts().cbegin(), acts().cend(), [level](const Act& act) {
        return act.loopLevel == level && act.committed;
    });
    if (!committed) {
        checkWrite();
        return true;
    }
    // What is stored stays told as done; the refusal (or the failure to read the right) stops what follows.
    return reportFailures([] { checkWrite(); });
}

void noteCommitted()
{
    const int level = loopLevel();
    for (Act& act : acts())
        if (act.loopLevel == level)
            act.committed = true;
}

Unchecked::Unchecked()
{
    ++uncheckedDepth();
}

Unchecked::~Unchecked()
{
    --uncheckedDepth();
}

} // namespace vrn::RightsGuard
