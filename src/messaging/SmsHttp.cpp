#include "messaging/SmsHttp.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "common/ProgramPaths.h"

namespace vrn {
namespace {

// Reserved names: nothing is contacted until the office sets its provider's addresses.
const QString defaultHost = QStringLiteral("http://sms.varnik.invalid");

int& requestTimeout()
{
    static int ms = 30000;
    return ms;
}

int& restReadTimeout()
{
    static int ms = 5000;
    return ms;
}

} // namespace

BlockingHttp::BlockingHttp(int timeoutMs, TimeOut kind, bool followRedirects)
    : m_timeoutMs(timeoutMs), m_kind(kind), m_followRedirects(followRedirects)
{
}

void BlockingHttp::prepare(QNetworkRequest& request) const
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         m_followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                           : QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
}

HttpAnswer BlockingHttp::get(const QUrl& url)
{
    QNetworkRequest request(url);
    prepare(request);
    return wait(m_network.get(request), url);
}

HttpAnswer BlockingHttp::post(const QUrl& url, const QByteArray& body, const Headers& headers)
{
    QNetworkRequest request(url);
    prepare(request);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    return wait(m_network.post(request, body), url);
}

HttpAnswer BlockingHttp::wait(QNetworkReply* reply, const QUrl& url)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (m_kind == TimeOut::Silence) {
        QObject::connect(reply, &QNetworkReply::readyRead, &timer, qOverload<>(&QTimer::start));
        QObject::connect(reply, &QNetworkReply::uploadProgress, &timer, qOverload<>(&QTimer::start));
    }
    timer.start(m_timeoutMs);
    // The window blocks while the gateway answers: clicks and keys wait, painting goes on.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!timedOut)
        answer.body = reply->readAll();
    if (timedOut) {
        answer.error = QStringLiteral("No answer within %1 ms").arg(m_timeoutMs);
    } else if (answer.status != 0 && (answer.status < 200 || answer.status > 299)) {
        // Qt's text names the status only in words; the messages are chosen by its number.
        answer.error = QStringLiteral("HTTP %1 %2")
                           .arg(answer.status)
                           .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    } else if (reply->error() != QNetworkReply::NoError) {
        // The address is left out: its numbers and key could pass for a status.
        QString text = reply->errorString();
        text.remove(url.toString());
        text.remove(QString::fromLatin1(url.toEncoded()));
        answer.error = text.trimmed();
        if (answer.error.isEmpty())
            answer.error = QStringLiteral("Network error %1").arg(int(reply->error()));
    } else {
        answer.ok = answer.status != 0;
        if (!answer.ok)
            answer.error = QStringLiteral("No HTTP reply");
    }
    reply->deleteLater();
    return answer;
}

namespace SmsAddresses {

QString live()
{
    QString base = ProgramPaths::configValue("VRN_SMS_URL", QStringLiteral("sms/url"),
                                             defaultHost + QStringLiteral("/v1/"));
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

QString soapEndpoint()
{
    return ProgramPaths::configValue("VRN_SMS_SOAP_URL", QStringLiteral("sms/soap_url"),
                                     defaultHost + QStringLiteral("/services/SMSBox/service"));
}

QString soapNamespace()
{
    return ProgramPaths::configValue("VRN_SMS_SOAP_NAMESPACE", QStringLiteral("sms/soap_namespace"),
                                     defaultHost + QStringLiteral("/services/SMSBox"));
}

QString rest()
{
    return ProgramPaths::configValue("VRN_SMS_REST_URL", QStringLiteral("sms/rest_url"),
                                     defaultHost + QStringLiteral("/rest_sms_boxs/Send.json"));
}

QString panel()
{
    return ProgramPaths::configValue("VRN_SMS_PANEL_URL", QStringLiteral("sms/panel_url"),
                                     QStringLiteral("https://sms.varnik.invalid/login"));
}

} // namespace SmsAddresses

namespace SmsTimeouts {

int request()
{
    return requestTimeout();
}

int restRead()
{
    return restReadTimeout();
}

void set(int requestMs, int restReadMs)
{
    requestTimeout() = requestMs;
    restReadTimeout() = restReadMs;
}

} // namespace SmsTimeouts
} // namespace vrn
