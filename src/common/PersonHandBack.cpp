/*
 * Narrows the generic token channel to persons: a name and an id travel through it as one
 * PersonChoice and are split again for the receiver. The waiting token is kept by TokenRouter, not
 * here.
 */
#include "common/PersonHandBack.h"

#include "common/TokenRouter.h"

namespace vrn::PersonHandBack {
namespace {

struct PersonChoice
{
    QString name;
    qint64 id = 0;
};

const HandBackChannel<PersonChoice>& channel()
{
    static const HandBackChannel<PersonChoice> c(QStringLiteral("person"));
    return c;
}

} // namespace

void registerReceiver(const QString& token, QObject* owner, Receiver receiver)
{
    // Calling an empty std::function would throw at delivery, so it is not registered and an
    // earlier receiver stays.
    if (!receiver)
        return;
    channel().registerReceiver(
        token, owner, [receiver = std::move(receiver)](const PersonChoice& c) { receiver(c.name, c.id); });
}

void unregisterReceiver(const QString& token, const QObject* owner)
{
    channel().unregisterReceiver(token, owner);
}

bool hasReceiver(const QString& token)
{
    return channel().hasReceiver(token);
}

void setWaiting(const QString& token)
{
    TokenRouter::setWaiting(token);
}

QString waiting()
{
    return TokenRouter::waiting();
}

void clearWaiting()
{
    TokenRouter::clearWaiting();
}

QObject* deliver(const QString& name, qint64 id)
{
    // The token is read at the moment of delivery, not when the person was asked for.
    return deliverTo(waiting(), name, id);
}

QObject* deliverTo(const QString& token, const QString& name, qint64 id)
{
    if (name.isEmpty() || id < 1)
        return nullptr;
    return channel().deliverTo(token, {name, id});
}

} // namespace vrn::PersonHandBack
