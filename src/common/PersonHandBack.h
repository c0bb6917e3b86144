// Hands a chosen or new person back to the entry window that asked for one.
#pragma once

#include <functional>

#include <QString>

class QObject;

namespace vrn {

// The persons' channel of the token router (common/TokenRouter.h). Entry windows register a receiver
// under their token ("MaFoAparteman", "MoVila", "Tarif_hesab", ...) and say they are waiting by setting
// that token when they are activated or open the picker. The person picker delivers to the token that
// was waiting when it opened; the persons window delivers to the token that opened it.
namespace PersonHandBack {

using Receiver = std::function<void(const QString& name, qint64 id)>;

// Replaces any receiver of the token; it is removed when owner is destroyed.
void registerReceiver(const QString& token, QObject* owner, Receiver receiver);
// Removes the receiver of the token (only owner's, when owner is given).
void unregisterReceiver(const QString& token, const QObject* owner = nullptr);
bool hasReceiver(const QString& token);

// The waiting token is the program-wide appState().melkType, shared with every channel.
void setWaiting(const QString& token);
QString waiting();
void clearWaiting();

// Gives the person to the receiver of the waiting token (deliverTo: of the given token). Nothing happens
// for an empty name, an id below 1 or a token without a receiver. Returns the receiver's owner, or
// nullptr when nothing was handed back.
QObject* deliver(const QString& name, qint64 id);
QObject* deliverTo(const QString& token, const QString& name, qint64 id);

} // namespace PersonHandBack
} // namespace vrn
