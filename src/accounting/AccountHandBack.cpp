/*
 * Passes a chosen account to the receiver registered under a window's token. Registration, lookup
 * and delivery share one channel, made on first use; deliver only adds the token waiting now and
 * then goes the way of deliverTo.
 */
#include "accounting/AccountHandBack.h"

#include "common/TokenRouter.h"

namespace vrn::AccountHandBack {
namespace {

const HandBackChannel<AccountChoice>& channel()
{
    static const HandBackChannel<AccountChoice> c(QStringLiteral("account"));
    return c;
}

} // namespace

void registerReceiver(const QString& token, QObject* owner, Receiver receiver)
{
    channel().registerReceiver(token, owner, std::move(receiver));
}

void unregisterReceiver(const QString& token, const QObject* owner)
{
    channel().unregisterReceiver(token, owner);
}

bool hasReceiver(const QString& token)
{
    return channel().hasReceiver(token);
}

QObject* deliver(const AccountChoice& choice)
{
    return deliverTo(TokenRouter::waiting(), choice);
}

QObject* deliverTo(const QString& token, const AccountChoice& choice)
{
    // An AccountChoice left at its default has id 0 and stops here.
    if (choice.id < 1)
        return nullptr;
    return channel().deliverTo(token, choice);
}

} // namespace vrn::AccountHandBack
