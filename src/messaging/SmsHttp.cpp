#include "messaging/SmsHttp.h"

#include <optional>

#include <curl/curl.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include "common/ProgramPaths.h"
#include "common/WaitForm.h"
#include "common/WindowHabits.h"

namespace vrn {
namespace {

namespace Texts {
const QString noAnswer = QStringLiteral("سرور در %1 ثانیه پاسخ نداد");
const QString refused = QStringLiteral("سرور با خطای %1 پاسخ داد");
const QString noHttpReply = QStringLiteral("سرور پاسخ درستی نفرستاد");
const QString hostNotFound = QStringLiteral("نام سرور پیدا نشد");
const QString cannotConnect = QStringLiteral("اتصال به سرور برقرار نشد");
const QString cutOff = QStringLiteral("ارتباط با سرور پیش از رسیدن پاسخ قطع شد");
const QString notSecure = QStringLiteral("اتصال امن به سرور برقرار نشد");
const QString failed = QStringLiteral("ارتباط با سرور ناموفق بود");
const QString unreadable = QStringLiteral("پاسخ سرور در قالب مورد انتظار نبود");
const QString lacks = QStringLiteral("پاسخ سرور %1 را نداشت");
const QString notText = QStringLiteral("%1 در پاسخ سرور متن یا عدد نبود");
const QString code = QStringLiteral("کد پاسخ سرور: %1");
const QString cancelled = QStringLiteral("انتظار برای پاسخ سرور به درخواست شما متوقف شد");
} // namespace Texts

// A server's text after our own words, kept in its own order.
QString withServerText(const QString& ours, const QString& theirs)
{
    return theirs.isEmpty() ? ours : ours + QStringLiteral(": ") + isolateLeftToRight(theirs);
}

// What became of the connection, by the client's result. The client's own English follows only where its
// detail is the cause (a certificate) or the kind is not one of ours.
QString transferFailure(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return Texts::hostNotFound;
    case CURLE_COULDNT_CONNECT:
        return Texts::cannotConnect;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return Texts::cutOff;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return withServerText(Texts::notSecure, QString::fromUtf8(curl_easy_strerror(code)));
    default:
        return withServerText(Texts::failed, QString::fromUtf8(curl_easy_strerror(code)));
    }
}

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

void initialiseCurl()
{
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(done);
}

// What one transfer has seen so far.
struct Transfer
{
    QByteArray body;
    int status = 0; // of the reply to the request sent last
    QString reason;
    bool requestSent = false;
    qint64 bytesSeen = 0;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    t->body.append(data, qsizetype(size * count));
    t->bytesSeen += qint64(size * count);
    return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    t->bytesSeen += qint64(size * count);
    // "HTTP/1.1 401 Unauthorized": every status line replaces the last (interim replies, redirects).
    if (line.startsWith("HTTP/")) {
        const QList<QByteArray> parts = line.split(' ');
        t->status = parts.value(1).toInt();
        t->reason = QString::fromLatin1(line.mid(line.indexOf(' ', line.indexOf(' ') + 1) + 1));
        if (parts.size() < 3)
            t->reason.clear();
    }
    return size * count;
}

// A proxy or load balancer in front of the server says it got no whole answer from it: the server may
// have acted on the request. Other refusals (503 among them) say the request was not acted on.
bool answerLostOnTheWay(int status)
{
    return status == 502 || status == 504 || (status >= 520 && status <= 524);
}

// Only what was written to the server matters here: the request's head means it went out.
int onDebug(CURL*, curl_infotype type, char*, size_t, void* user)
{
    if (type == CURLINFO_HEADER_OUT) {
        auto* t = static_cast<Transfer*>(user);
        t->requestSent = true;
        t->status = 0;
        t->reason.clear();
        t->body.clear();
    }
    return 0;
}

} // namespace

BlockingHttp::BlockingHttp(int timeoutMs, TimeOut kind, bool followRedirects)
    : m_timeoutMs(timeoutMs), m_kind(kind), m_followRedirects(followRedirects)
{
}

HttpAnswer BlockingHttp::get(const QUrl& url)
{
    return perform(url, nullptr, {});
}

HttpAnswer BlockingHttp::post(const QUrl& url, const QByteArray& body, const Headers& headers)
{
    return perform(url, &body, headers);
}

HttpAnswer BlockingHttp::perform(const QUrl& url, const QByteArray* body, const Headers& headers)
{
    // On the GUI thread the exchange runs under the wait window, so that windows are drawn and take no
    // input while the server takes its time; inside such a job it runs as it is.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app && QThread::currentThread() == app->thread()) {
        HttpAnswer answer;
        runWithWaitWindow([&] { answer = exchange(url, body, headers); }, {}, true);
        return answer;
    }
    return exchange(url, body, headers);
}

HttpAnswer BlockingHttp::exchange(const QUrl& url, const QByteArray* body, const Headers& headers)
{
    initialiseCurl();
    Transfer transfer;
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    curl_slist* headerList = nullptr;
    const QByteArray address = url.toEncoded();
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;

    curl_easy_setopt(easy, CURLOPT_URL, address.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // A connection of its own, never kept: a client that finds a kept connection dead sends the
    // request again, and the gateway would get it twice.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A name lookup still running when the wait ends is left to finish on its own thread: the cleanup
    // below would otherwise wait for it, however long the name server takes.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    // Straight to the address, whatever proxy the environment names.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, m_followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 20L);
    // Never from https down to http.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    if (body) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body->constData());
        // The body goes with the head, without waiting for a "100 Continue".
        headerList = curl_slist_append(headerList, "Expect:");
    }
    for (const auto& [name, value] : headers)
        headerList = curl_slist_append(headerList, (name + ": " + value).constData());
    if (headerList)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
    curl_multi_add_handle(multi, easy);

    QElapsedTimer clock;
    clock.start();
    qint64 lastActivity = 0;
    qint64 bytesSeen = -1;
    bool timedOut = false, cancelled = false;
    std::optional<CURLcode> result;
    for (;;) {
        // The clerk's cancel of the wait ends the exchange, and any that follows it in the same wait.
        if (waitJobCancelled()) {
            cancelled = true;
            break;
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE)
                result = message->data.result;
        if (result || running == 0)
            break;
        curl_off_t sent = 0;
        curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &sent);
        if (transfer.bytesSeen + qint64(sent) != bytesSeen) {
            bytesSeen = transfer.bytesSeen + qint64(sent);
            lastActivity = clock.elapsed();
        }
        const qint64 waited = m_kind == TimeOut::Whole ? clock.elapsed() : clock.elapsed() - lastActivity;
        if (waited >= m_timeoutMs) {
            timedOut = true;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 10, nullptr);
    }

    HttpAnswer answer;
    answer.status = transfer.status >= 200 ? transfer.status : 0;
    const bool refusedByStatus = answer.status != 0 && (answer.status < 200 || answer.status > 299);
    if (refusedByStatus) {
        // A refusal is an answer, even when its body was cut short. The messages are chosen by its number.
        answer.error = withServerText(Texts::refused.arg(answer.status), transfer.reason.trimmed());
        answer.body = transfer.body;
        answer.unanswered = answerLostOnTheWay(answer.status);
    } else if (cancelled) {
        answer.error = Texts::cancelled;
        answer.unanswered = transfer.requestSent;
    } else if (timedOut) {
        // In seconds, so that the figure never passes for a status number.
        answer.error = Texts::noAnswer.arg(QString::number(m_timeoutMs / 1000.0));
        answer.unanswered = transfer.requestSent;
    } else if (!result || *result != CURLE_OK) {
        // Never the address: its numbers and key could pass for a status.
        answer.error = transferFailure(result.value_or(CURLE_RECV_ERROR));
        answer.unanswered = transfer.requestSent;
    } else if (answer.status == 0) {
        answer.error = Texts::noHttpReply;
        answer.unanswered = transfer.requestSent;
    } else {
        answer.ok = true;
        answer.body = transfer.body;
    }
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headerList);
    return answer;
}

namespace ReplyFailure {

QString unreadable()
{
    return Texts::unreadable;
}

QString lacks(const QString& name)
{
    return Texts::lacks.arg(isolateLeftToRight(name));
}

QString notText(const QString& name)
{
    return Texts::notText.arg(isolateLeftToRight(name));
}

QString code(const QString& code)
{
    return Texts::code.arg(isolateLeftToRight(code));
}

} // namespace ReplyFailure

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
