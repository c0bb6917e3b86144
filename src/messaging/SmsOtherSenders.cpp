// The two other senders: SOAP (document/literal Send of the SMS box service) and REST (a JSON POST).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "common/Clock.h"
#include "common/WindowHabits.h"
#include "data/RuntimeSettings.h"
#include "messaging/SmsGateway.h"
#include "messaging/SmsHttp.h"
#include "messaging/SmsText.h"

namespace vrn {
namespace {

namespace Texts {
const QString notSent = QStringLiteral("پیامکی ارسال نشد");
const QString noCredit =
    QStringLiteral("اتصال به اینترنت امکانپذیر نیست یا شارژ پنل پیامک شما به اتمام رسیده است");
const QString sent = QStringLiteral("ارسال با موفقیت انجام شد");
const QString sentCount = QStringLiteral("تعداد پیامک ارسال شده:");
// The rest texts are looked up by the REST reply's Status code, "-11" to "-99". The SOAP sender
// gives its own "-11" the noCredit text instead, so the two sets of codes must not be merged.
const QString rest11 = QStringLiteral("اطلاعات ارسال شده به متدهای وب سرویس نادرست یا ناقص است");
const QString rest22 = QStringLiteral("اطلاعات احراز حویت نادرست است");
const QString rest33 = QStringLiteral("اعتبار مجازی وب سرویس کافی نیست");
const QString rest44 = QStringLiteral("شارژ پنل کافی نیست");
const QString rest55 = QStringLiteral("امکان دسترسی به داده مورد نظر وجود ندارد");
const QString rest99 = QStringLiteral("تعداد درخواست ها بیش از حد مجاز است");
} // namespace Texts

// The SOAP 1.1 envelope namespace. Receivers match the URI, not the "soap" prefix, so it must stay
// exactly as it is.
const QString soapEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QChar cr = QLatin1Char('\r');

// The count goes in as the gateway wrote it: "25" gives the sent line, then the label followed by
// 25. A reply without a count leaves the label bare.
QString sentMessage(const QString& count)
{
    return Texts::sent + cr + Texts::sentCount + count + cr;
}

// The connection message for a request that never reached the gateway; nothing is recorded.
SmsSendResult failed(const QStringList& numbers, const QString& error)
{
    SmsSendResult result;
    result.outcomes = QList<SmsOutcome>(numbers.size(), SmsOutcome::NotSent);
    // The other results built in this unit leave this flag at its default; here no gateway had the
    // request, so there is no send to keep.
    result.record = false;
    result.notices << SmsNotice{MessageIcon::Error, SmsText::connectionMessage(error)};
    return result;
}

// The gateway answered, with an error status or a reply that does not say what it did: it had the request
// and may have sent it, so every number is not confirmed, recorded so, and never offered again.
SmsSendResult answeredUnclearly(const QStringList& numbers, const QString& error)
{
    SmsSendResult result;
    result.outcomes = QList<SmsOutcome>(numbers.size(), SmsOutcome::Unconfirmed);
    result.notices << SmsNotice{MessageIcon::Error, SmsText::unclearAnswerMessage(error)};
    return result;
}

// A request the gateway answered in any way (an HTTP status came back) reached it.
SmsSendResult refusedOrUnclear(const QStringList& numbers, const HttpAnswer& answer, const QString& error)
{
    // Callers must deal with answer.unanswered first: a lost reply can also have status 0 and
    // would be taken here for a request that never left. For example, a 404 or 500 makes the
    // numbers Unconfirmed, while a connection that was never made leaves them NotSent.
    return answer.status != 0 ? answeredUnclearly(numbers, error) : failed(numbers, error);
}

// A request that went out without an answer (or a proxy lost it): every number is not confirmed, and
// recorded so.
SmsSendResult unanswered(const QStringList& numbers, const QString& error)
{
    SmsSendResult result;
    result.outcomes = QList<SmsOutcome>(numbers.size(), SmsOutcome::Unconfirmed);
    result.notices << SmsNotice{MessageIcon::Error, SmsText::unconfirmedMessage(error)};
    return result;
}

// A text element whose carriage returns survive the reader's line-end normalisation.
void writeText(QXmlStreamWriter& w, const QString& name, const QString& text)
{
    w.writeStartElement(name);
    // XML readers turn a bare CR or a CR LF pair into LF, so each CR goes out as the reference
    // &#13; instead. "a\r\nb" splits into "a" and "\nb" and is written as a, &#13;, LF, b.
    const QStringList parts = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // There is one part more than there are CRs, so the reference belongs before each part but
        // the first. Empty parts are kept, which preserves leading, trailing and doubled CRs.
        if (i > 0)
            w.writeEntityReference(QStringLiteral("#13"));
        w.writeCharacters(parts.at(i));
    }
    w.writeEndElement();
}

QByteArray soapRequest(const QStringList& numbers, const QString& text)
{
    const SmsAccountSettings& account = runtimeSettings().sms;
    QByteArray xml;
    // The writer puts UTF-8 into xml, which has to agree with the charset in the Content-Type that
    // the SOAP sender posts.
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    // Declared before an element is open, so it lands on Envelope, the next one started.
    w.writeNamespace(soapEnvelope, QStringLiteral("soap"));
    w.writeStartElement(soapEnvelope, QStringLiteral("Envelope"));
    w.writeStartElement(soapEnvelope, QStringLiteral("Body"));
    // Body's start tag is still open, so the default namespace is declared there. Send and the
    // unprefixed elements inside it then belong to the service's namespace; without this line the
    // children would be in none.
    w.writeDefaultNamespace(SmsAddresses::soapNamespace());
    w.writeStartElement(SmsAddresses::soapNamespace(), QStringLiteral("Send"));
    w.writeStartElement(QStringLiteral("Auth"));
    w.writeTextElement(QStringLiteral("number"), account.sms_line_no);
    w.writeTextElement(QStringLiteral("pass"), account.sms_webse_pass);
    w.writeEndElement();
    // Each list ends with one empty item.
    w.writeStartElement(QStringLiteral("Recipients"));
    for (const QString& number : numbers)
        w.writeTextElement(QStringLiteral("string"), number);
    w.writeTextElement(QStringLiteral("string"), QString());
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Message"));
    // The same text is repeated for each number, so that Recipients and Message stay equally long:
    // three numbers give four items in both, counting the empty one at the end.
    for (qsizetype i = 0; i < numbers.size(); ++i)
        writeText(w, QStringLiteral("string"), text);
    w.writeTextElement(QStringLiteral("string"), QString());
    w.writeEndElement();
    w.writeTextElement(QStringLiteral("Flash"), QStringLiteral("false"));
    w.writeEndElement(); // Send
    w.writeEndElement(); // Body
    w.writeEndElement(); // Envelope
    w.writeEndDocument();
    return xml;
}

// The named elements' texts wherever they stand, by local name.
QHash<QString, QString> elementTexts(const QByteArray& xml, const QStringList& names, bool* wellFormed)
{
    // An XML error ends the loop but keeps what was found up to then, so callers who need a whole
    // document must check wellFormed. An empty body counts as not well formed. When a name occurs
    // twice, the later text replaces the earlier one.
    QHash<QString, QString> found;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && names.contains(r.name().toString())) {
            // Copied before reading on, because the reader's name is a view that does not outlive
            // the next read.
            const QString name = r.name().toString();
            // Text of nested elements is included, and the reader moves past the end tag, so a
            // listed name inside another listed element gets no entry of its own.
            found.insert(name, r.readElementText(QXmlStreamReader::IncludeChildElements));
        }
    }
    *wellFormed = !r.hasError();
    return found;
}

// A member of the REST reply as text, every double quote removed; nothing when it is missing.
std::optional<QString> member(const QJsonObject& o, const QString& name)
{
    if (!o.contains(name))
        return std::nullopt;
    const QJsonValue v = o.value(name);
    // QJsonDocument holds only an array or object at its top, so a value that is no string is
    // wrapped in an array and the brackets are cut off: 1000 becomes [1000], then 1000. A status
    // sent as a number thus compares equal to one sent as text.
    QString text = v.isString()
                       ? v.toString()
                       : QString::fromUtf8(
                             QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).chopped(1).mid(1));
    text.remove(QLatin1Char('"'));
    return text;
}

// A JSON string as Qt's writer escapes it.
QByteArray jsonString(const QString& value)
{
    // The array is only a wrapper to get Qt's escaping; cutting its brackets leaves the string
    // with its own quotes: a"b becomes ["a\"b"], then "a\"b".
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
}

// Pieces joined by hand must already be valid JSON, so settings and text go through jsonString or
// a QJsonArray. Message holds the text once for all recipients, unlike the SOAP request, which
// repeats it.
QByteArray restBody(const QStringList& numbers, const QString& text)
{
    const SmsAccountSettings& account = runtimeSettings().sms;
    QJsonArray recipients;
    for (const QString& number : numbers)
        recipients << number;
    // Written member by member: the provider reads them in this order, which QJsonObject would sort.
    return "{\"Auth\":{\"email\":" + jsonString(account.sms_user) +
           ",\"password\":" + jsonString(account.sms_pass) +
           ",\"number\":" + jsonString(account.sms_line_no) +
           "},\"Recipients\":" + QJsonDocument(recipients).toJson(QJsonDocument::Compact) +
           ",\"Message\":" + QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact) +
           ",\"Flash\":\"0\",\"DateTime\":" +
           jsonString(Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))) + "}";
}

} // namespace

// Sends all numbers in one request and gives them one shared outcome. The checks run from least to
// most known: no answer, HTTP failure, unreadable reply, then the gateway's Status.
SmsSendResult SmsSoapSender::send(const QStringList& numbers, const QString& text)
{
    BlockingHttp http(SmsTimeouts::request());
    const HttpAnswer answer =
        http.post(QUrl(SmsAddresses::soapEndpoint()), soapRequest(numbers, text),
                  {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"#Send\""}});
    bool wellFormed = false;
    // The body is parsed before the HTTP status is looked at, because SOAP 1.1 faults come with
    // status 500 and their faultstring belongs in the error text.
    const QHash<QString, QString> values =
        elementTexts(answer.body,
                     {QStringLiteral("Status"), QStringLiteral("MessageId"), QStringLiteral("MessageCount"),
                      QStringLiteral("faultstring")},
                     &wellFormed);
    // Has to precede the ok check, or a request that went out and got no reply would be reported
    // as never having reached the gateway.
    if (answer.unanswered)
        return unanswered(numbers, answer.error);
    if (!answer.ok) {
        const QString fault = values.value(QStringLiteral("faultstring"));
        return refusedOrUnclear(
            numbers, answer,
            fault.isEmpty() ? answer.error : answer.error + QLatin1Char('\r') + isolateLeftToRight(fault));
    }
    // Finding Status is not enough: a document that breaks off after it is still treated as
    // unclear, and the numbers stay Unconfirmed.
    if (!wellFormed || !values.contains(QStringLiteral("Status")))
        return answeredUnclearly(numbers, ReplyFailure::unreadable());
    const QString status = values.value(QStringLiteral("Status"));
    const QString count = values.value(QStringLiteral("MessageCount"));
    SmsSendResult result;
    result.outcomes = QList<SmsOutcome>(
        numbers.size(), status == QLatin1String("1000") ? SmsOutcome::Sent : SmsOutcome::NotSent);
    // The raw values are shown for any readable status, so a code without a text of its own, such
    // as "-5", still reaches the user.
    result.notices << SmsNotice{MessageIcon::None, QStringLiteral("Status:") + status +
                                                       QStringLiteral("   ,MessageId:") +
                                                       values.value(QStringLiteral("MessageId")) +
                                                       QStringLiteral("   ,MessageCount:") + count};
    if (status == QLatin1String("-11"))
        result.notices << SmsNotice{MessageIcon::Error, Texts::notSent + cr + Texts::noCredit};
    else if (status == QLatin1String("1000"))
        result.notices << SmsNotice{MessageIcon::Information, sentMessage(count)};
    // Set for refusals too, once the reply has a readable Status; the early returns above leave it
    // at its default.
    result.clearWindow = true;
    return result;
}

SmsSendResult SmsRestSender::send(const QStringList& numbers, const QString& text)
{
    // The limit applies to each wait for bytes, not to the total: with 5 s, a reply arriving in
    // pieces 3 s apart may take 12 s and still succeed.
    BlockingHttp http(SmsTimeouts::restRead(), BlockingHttp::TimeOut::Silence, /*followRedirects=*/true);
    const HttpAnswer answer = http.post(QUrl(SmsAddresses::rest()), restBody(numbers, text),
                                        {{"Content-Type", "application/json"}});
    if (answer.unanswered)
        return unanswered(numbers, answer.error);
    if (!answer.ok)
        return refusedOrUnclear(numbers, answer, answer.error);
    const QJsonDocument doc = QJsonDocument::fromJson(answer.body);
    // A body that is not JSON gives a null document, so it ends up like an object lacking Status:
    // the gateway replied, and the numbers are Unconfirmed.
    const std::optional<QString> status =
        doc.isObject() ? member(doc.object(), QStringLiteral("Status")) : std::nullopt;
    if (!status)
        return answeredUnclearly(numbers, ReplyFailure::lacks(QStringLiteral("Status")));
    const QString count = member(doc.object(), QStringLiteral("MessageCount")).value_or(QString());
    // Built once, on the first call that gets this far. The keys are compared as text, which works
    // for numeric codes because member() turns them into text.
    static const QHash<QString, QString> refusals = {
        {QStringLiteral("-11"), Texts::rest11}, {QStringLiteral("-22"), Texts::rest22},
        {QStringLiteral("-33"), Texts::rest33}, {QStringLiteral("-44"), Texts::rest44},
        {QStringLiteral("-55"), Texts::rest55}, {QStringLiteral("-99"), Texts::rest99}};
    SmsSendResult result;
    const bool ok = *status == QLatin1String("1000");
    result.outcomes = QList<SmsOutcome>(numbers.size(), ok ? SmsOutcome::Sent : SmsOutcome::NotSent);
    // A status that is neither 1000 nor a listed refusal is shown by its code in the connection
    // message, though its numbers are marked NotSent like those of a known refusal.
    if (ok)
        result.notices << SmsNotice{MessageIcon::Information, sentMessage(count)};
    else if (refusals.contains(*status))
        result.notices << SmsNotice{MessageIcon::Error, Texts::notSent + cr + refusals.value(*status) + cr};
    else
        result.notices << SmsNotice{MessageIcon::Error,
                                    SmsText::connectionMessage(ReplyFailure::code(*status))};
    result.clearWindow = true;
    result.readBalance = true;
    return result;
}

} // namespace vrn
