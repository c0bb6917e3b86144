// Blocking HTTP for the SMS gateways: one request at a time, off the GUI thread under the wait window,
// with a time-out that holds whatever the name lookup does, and failures described by a text that holds
// an HTTP status number when there is one.
// Each request goes out at most once, on a connection of its own: nothing is ever re-sent by the client,
// so a gateway never gets a send twice from one press.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace vrn {

struct HttpAnswer
{
    bool ok = false; // a reply with a 2xx status arrived whole
    int status = 0;  // the HTTP status; 0 without a reply
    QByteArray body;
    // Why it failed, in Persian: the HTTP status number with the server's reason phrase, the time-out, or
    // what became of the connection (never the address).
    QString error;
    // The request went out but no whole reply came back, or a proxy in front of the server says so (502,
    // 504, 520-524): the server may have acted on it.
    bool unanswered = false;
};

class BlockingHttp
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    enum class TimeOut {
        Whole,  // the whole request
        Silence // the longest wait for the next bytes
    };

    BlockingHttp(int timeoutMs, TimeOut kind = TimeOut::Whole, bool followRedirects = true);

    HttpAnswer get(const QUrl& url);
    HttpAnswer post(const QUrl& url, const QByteArray& body, const Headers& headers);

private:
    HttpAnswer perform(const QUrl& url, const QByteArray* body, const Headers& headers);
    HttpAnswer exchange(const QUrl& url, const QByteArray* body, const Headers& headers);

    int m_timeoutMs;
    TimeOut m_kind;
    bool m_followRedirects;
};

// The Persian detail lines for a reply the senders cannot use; names and texts of the server stand in
// left-to-right isolates.
namespace ReplyFailure {
// The reply is not the document the sender expects (no JSON object, no SOAP response).
QString unreadable();
// The reply lacks the named value.
QString lacks(const QString& name);
// The named value is neither text nor a number.
QString notText(const QString& name);
// The reply's own result code, which the sender does not know.
QString code(const QString& code);
} // namespace ReplyFailure

// Where the SMS providers are reached, from the program's settings file (section [sms]) or the
// environment; the defaults name no real provider.
namespace SmsAddresses {
// The live gateway's base, ending with "/": $VRN_SMS_URL or sms/url.
QString live();
// The SOAP sender's endpoint and XML namespace: $VRN_SMS_SOAP_URL or sms/soap_url, sms/soap_namespace.
QString soapEndpoint();
QString soapNamespace();
// The REST sender's address: $VRN_SMS_REST_URL or sms/rest_url.
QString rest();
// The provider's account page of the SMS menu: $VRN_SMS_PANEL_URL or sms/panel_url.
QString panel();
} // namespace SmsAddresses

// How long the senders wait: 30 s per request of the live and SOAP senders, 5 s of silence for the REST
// sender. Tests shorten them.
namespace SmsTimeouts {
int request();
int restRead();
void set(int requestMs, int restReadMs);
} // namespace SmsTimeouts

} // namespace vrn
