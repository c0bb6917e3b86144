#include "common/PersonHandBack.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include "common/AppState.h"

namespace vrn::PersonHandBack {
namespace {

struct Entry
{
    QPointer<QObject> owner;
    Receiver receiver;
};

QHash<QString, Entry>& receivers()
{
    static QHash<QString, Entry> r;
    return r;
}

} // namespace

void registerReceiver(const QString& token, QObject* owner, Receiver receiver)
{
    if (token.isEmpty() || !owner || !receiver)
        return;
    receivers().insert(token, {owner, std::move(receiver)});
    // A later registration under the same token belongs to another owner and stays.
    QObject::connect(owner, &QObject::destroyed, owner, [token, owner] { unregisterReceiver(token, owner); });
}

void unregisterReceiver(const QString& token, const QObject* owner)
{
    auto it = receivers().find(token);
    if (it == receivers().end())
        return;
    if (owner && it->owner.data() != owner && !it->owner.isNull())
        return;
    receivers().erase(it);
}

bool hasReceiver(const QString& token)
{
    const auto it = receivers().constFind(token);
    return it != receivers().constEnd() && !it->owner.isNull();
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

QObject* deliver(const QString& name, qint64 id)
{
    return deliverTo(waiting(), name, id);
}

QObject* deliverTo(const QString& token, const QString& name, qint64 id)
{
    if (token.isEmpty() || name.isEmpty() || id < 1)
        return nullptr;
    const auto it = receivers().constFind(token);
    if (it == receivers().constEnd() || it->owner.isNull())
        return nullptr;
    // The receiver may register, unregister or open windows while it runs.
    const Entry entry = *it;
    entry.receiver(name, id);
    return entry.owner.data();
}

} // namespace vrn::PersonHandBack
