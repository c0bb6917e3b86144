// Hands a picker's choice to the window waiting for it, found by its caller token.
#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QWidget;

namespace vrn {

// Windows register a receiver under their token ("MaFoAparteman", "asnad", "Tarif_hesab", ...) on a
// channel of one kind of choice (persons, accounts), and say they are waiting by setting their token
// (appState().melkType). A picker delivers its choice to the receiver of a token on its channel.
// The typed channels are HandBackChannel below; PersonHandBack and AccountHandBack wrap one each.
namespace TokenRouter {

// The choice is passed by address; the channel's wrapper knows its type.
using Handler = std::function<void(const void* choice)>;

// Replaces any receiver of the token on the channel; it is removed when owner is destroyed.
void registerReceiver(const QString& channel, const QString& token, QObject* owner, Handler handler);
// Removes the receiver of the token (only owner's, when owner is given).
void unregisterReceiver(const QString& channel, const QString& token, const QObject* owner = nullptr);
bool hasReceiver(const QString& channel, const QString& token);
// Gives the choice to the receiver of the token; nothing happens for an empty token or one without a
// receiver. Returns the receiver's owner, or nullptr when nothing was handed over.
QObject* deliverTo(const QString& channel, const QString& token, const void* choice);

// The waiting token is the program-wide appState().melkType.
void setWaiting(const QString& token);
QString waiting();
void clearWaiting();

// While window is shown it holds the waiting token: showing keeps the previous token in
// appState().focusedForm and sets token; hiding, closing or deleting the window puts the previous
// token back (and focusedForm as it was), however the window goes. Showing it again takes over again.
void takeOverWhileShown(QWidget* window, const QString& token);

} // namespace TokenRouter

// One channel of the router with its choice's type.
template <typename Choice> class HandBackChannel
{
public:
    using Receiver = std::function<void(const Choice&)>;

    explicit HandBackChannel(QString name) : m_name(std::move(name)) {}

    void registerReceiver(const QString& token, QObject* owner, Receiver receiver) const
    {
        if (!receiver)
            return;
        TokenRouter::registerReceiver(m_name, token, owner, [receiver = std::move(receiver)](const void* c) {
            receiver(*static_cast<const Choice*>(c));
        });
    }
    void unregisterReceiver(const QString& token, const QObject* owner = nullptr) const
    {
        TokenRouter::unregisterReceiver(m_name, token, owner);
    }
    bool hasReceiver(const QString& token) const { return TokenRouter::hasReceiver(m_name, token); }
    QObject* deliverTo(const QString& token, const Choice& choice) const
    {
        return TokenRouter::deliverTo(m_name, token, &choice);
    }

private:
    QString m_name;
};

} // namespace vrn
