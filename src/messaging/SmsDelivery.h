// A send as the compose window runs it: the table is checked before the first request, the gateway's
// per-number results are recorded in one transaction, then its messages are shown.
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

class QWidget;

namespace vrn {

class SmsGateway;

// What the compose window does once the send's messages are shown.
struct SmsAfterSend
{
    bool clearWindow = false;
    bool readBalance = false;
    // Set when some numbers went, or may have gone, and others did not: the numbers box keeps only those
    // that did not go, so that pressing send again never sends a number twice; the text stays.
    std::optional<QStringList> numbersLeft;
};

// Sends text to the numbers. When the gateway records its results, an sms table that lacks a column they
// need, or a text longer than its column holds, stops the send before any request; a recording that fails is
// rolled back, its error shown after the gateway's messages, and nothing is sent or recorded again. When only
// some numbers went (or may have gone), the gateway's message says how many of each kind there were.
SmsAfterSend deliverSms(SmsGateway& gateway, const QStringList& numbers, const QString& text,
                        QWidget* parent);

} // namespace vrn
