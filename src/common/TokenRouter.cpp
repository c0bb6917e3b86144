/*
 * Keeps a program-wide table of receivers keyed by channel and token, and calls the matching one
 * when a choice is delivered. Separately, the waiting token lives in appState().melkType, where a
 * Takeover can hold it for as long as its window is shown. Delivery does not read or clear that
 * waiting token: the caller passes the token itself.
 */
#include "common/TokenRouter.h"

#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "common/AppState.h"

namespace vrn::TokenRouter {
namespace {

struct Entry
{
    // Becomes null when the owner dies, so a stale entry is never called.
    QPointer<QObject> owner;
    Handler handler;
};

using Key = QPair<QString, QString>; // channel, token

QHash<Key, Entry>& receivers()
{
    static QHash<Key, Entry> r;
    return r;
}

// Holds the waiting token for its window between showing and hiding.
class Takeover : public QObject
{
public:
    // Being the window's child, it dies with the window, and its destructor returns the token. A
    // window already visible sends no further Show event, so the token is taken at once.
    Takeover(QWidget* window, const QString& token) : QObject(window), m_token(token)
    {
        window->installEventFilter(this);
        if (window->isVisible())
            take();
    }
    ~Takeover() override { giveBack(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Spontaneous events come from the window system, such as minimizing and restoring; they
        // leave the token where it is.
        if (watched == parent() && !event->spontaneous()) {
            if (event->type() == QEvent::Show)
                take();
            else if (event->type() == QEvent::Hide)
                giveBack();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void take()
    {
        // A second take would save this window's own token as the previous one and lose the real
        // one.
        if (m_active)
            return;
        AppState& s = appState();
        m_previousFocused = s.focusedForm;
        m_previous = s.melkType;
        // Nested windows unwind in reverse: with "A" waiting, showing "B" sets melkType to "B" and
        // focusedForm to "A"; hiding it restores both.
        s.focusedForm = s.melkType;
        s.melkType = m_token;
        m_active = true;
    }
    void giveBack()
    {
        if (!m_active)
            return;
        AppState& s = appState();
        s.melkType = m_previous;
        s.focusedForm = m_previousFocused;
        m_active = false;
    }

    QString m_token;
    QString m_previous;
    QString m_previousFocused;
    bool m_active = false;
};

} // namespace

void registerReceiver(const QString& channel, const QString& token, QObject* owner, Handler handler)
{
    if (token.isEmpty() || !owner || !handler)
        return;
    receivers().insert({channel, token}, {owner, std::move(handler)});
    // A later registration under the same token belongs to another owner and stays.
    QObject::connect(owner, &QObject::destroyed, owner,
                     [channel, token, owner] { unregisterReceiver(channel, token, owner); });
}

void unregisterReceiver(const QString& channel, const QString& token, const QObject* owner)
{
    auto it = receivers().find({channel, token});
    if (it == receivers().end())
        return;
    // A null owner also passes, because QPointer is already cleared when destroyed is emitted, and
    // the entry must still go.
    if (owner && it->owner.data() != owner && !it->owner.isNull())
        return;
    receivers().erase(it);
}

bool hasReceiver(const QString& channel, const QString& token)
{
    const auto it = receivers().constFind({channel, token});
    return it != receivers().constEnd() && !it->owner.isNull();
}

QObject* deliverTo(const QString& channel, const QString& token, const void* choice)
{
    if (token.isEmpty())
        return nullptr;
    const auto it = receivers().constFind({channel, token});
    if (it == receivers().constEnd() || it->owner.isNull())
        return nullptr;
    // The receiver may register, unregister or open windows while it runs.
    const Entry entry = *it;
    entry.handler(choice);
    // Null as well when the handler deleted the owner while it ran.
    return entry.owner.data();
}

void setWaiting(const QString& token)
{
    appState().melkType = token;
}

QString waiting()
{
    return appState().melkType;
}

void clearWaiting()
{
    appState().melkType.clear();
}

void takeOverWhileShown(QWidget* window, const QString& token)
{
    if (window)
        new Takeover(window, token);
}

} // namespace vrn::TokenRouter
