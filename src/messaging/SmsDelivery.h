// A send as the compose window runs it: the table is checked and each number's row written before the first
// request, the gateway's per-number results are recorded in one transaction, then its messages are shown.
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

// Sends text to the numbers. When the gateway records its results, each number's row is written not
// confirmed before any request, and gets its result once the gateway answered: an sms table that lacks a
// column they need, a text longer than its column holds, or rows that cannot be written stop the send before
// any request. A result that cannot be written leaves the rows not confirmed; the clerk is told which numbers
// went, and the window keeps the text and the numbers that did not go. When only some numbers went (or may
// have gone), the gateway's message says how many of each kind there were.
SmsAfterSend deliverSms(SmsGateway& gateway, const QStringList& numbers, const QString& text,
                        QWidget* parent);

// Results that an earlier send (of this run or an earlier one) could not write are written once the
// database takes them: soon when the connection is open, and whenever it opens a session again.
void writeKeptSmsResultsWhenPossible();

} // namespace vrn
