// Hands a chosen or new account to the window waiting for one (the accounts' channel of the token router).
#pragma once

#include <functional>

#include <QString>

class QObject;

namespace vrn {

// What a window receives. The account picker's choice carries the stored totals; a detail account
// just made in the chart carries 0 and 0 and asks the window to go on to its line description.
struct AccountChoice
{
    enum class From { Picker, NewAccount };

    QString name;
    qint64 id = 0;
    qint64 bed = 0;
    qint64 bes = 0;
    From from = From::Picker;
};

// Windows register a receiver under their token ("asnad", "daryaft", "pardakht", "soorat_hesab",
// "PD_bank", "chek_ersal", "chek_vosool") and set the token as the waiting one (on activation, or while
// shown through TokenRouter::takeOverWhileShown). Writing the name into the window's name edit must not
// open the picker again; the receiver blocks its own change handler while it writes.
namespace AccountHandBack {

using Receiver = std::function<void(const AccountChoice& choice)>;

// Replaces any receiver of the token; it is removed when owner is destroyed.
void registerReceiver(const QString& token, QObject* owner, Receiver receiver);
void unregisterReceiver(const QString& token, const QObject* owner = nullptr);
bool hasReceiver(const QString& token);
// Gives the account to the receiver of the token waiting now (deliverTo: of the given token); an id
// below 1 or a token without a receiver hands nothing over. Returns the receiver's owner, or nullptr.
QObject* deliver(const AccountChoice& choice);
QObject* deliverTo(const QString& token, const AccountChoice& choice);

} // namespace AccountHandBack
} // namespace vrn
