// One small interface for the SMS senders: send a text to numbers, read the account's balance. The
// live HTTP gateway, the SOAP sender and the REST sender implement it.
#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

#include "common/Messages.h"
#include "messaging/SmsStore.h"

namespace vrn {

struct SmsNotice
{
    MessageIcon icon;
    QString text;
};

struct SmsSendResult
{
    QList<SmsOutcome> outcomes; // one per number, in order
    QList<SmsNotice> notices;   // shown in order once the results are recorded
    bool record = true;         // a recording gateway records accepted: false when nothing is to be recorded
    bool clearWindow = false;   // the compose window empties both memos
    bool readBalance = false;   // and asks for the balance
};

struct SmsBalanceResult
{
    bool ok = false;
    QString figure;   // the balance as received
    SmsNotice notice; // what to show
};

class SmsGateway
{
public:
    virtual ~SmsGateway() = default;
    // Whether a send is recorded in sms and the user log, one row and line per number.
    virtual bool recordsResults() const = 0;
    virtual SmsSendResult send(const QStringList& numbers, const QString& text) = 0;
    virtual SmsBalanceResult balance() = 0;
};

// The live gateway: sends in batches of 50 with GET requests and reads "status.code", every
// batch recorded by its own reply; the first failed batch ends the send. A batch whose request went out
// without an answer, whose answer a proxy in front lost, or whose answer does not say it was refused (a
// server error other than 503, a reply without a readable status) is not confirmed.
class SmsHttpGateway : public SmsGateway
{
public:
    bool recordsResults() const override { return true; }
    SmsSendResult send(const QStringList& numbers, const QString& text) override;
    SmsBalanceResult balance() override;
};

// The SOAP sender: one Send request for all numbers; records nothing. Its balance is the live gateway's.
// A request that went out without an answer, or whose answer a proxy lost, leaves every number not
// confirmed.
class SmsSoapSender : public SmsGateway
{
public:
    bool recordsResults() const override { return false; }
    SmsSendResult send(const QStringList& numbers, const QString& text) override;
    SmsBalanceResult balance() override { return SmsHttpGateway().balance(); }
};

// The REST sender: one JSON POST for all numbers; recorded. Its balance is the live gateway's. A request
// that went out without an answer, or whose answer a proxy lost, records every number as not confirmed.
class SmsRestSender : public SmsGateway
{
public:
    bool recordsResults() const override { return true; }
    SmsSendResult send(const QStringList& numbers, const QString& text) override;
    SmsBalanceResult balance() override { return SmsHttpGateway().balance(); }
};

} // namespace vrn
