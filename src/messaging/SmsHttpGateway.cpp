// The live SMS gateway: GET requests with JSON replies, for sending and for the account balance.
#include <limits>
#include <optional>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

#include "data/RuntimeSettings.h"
#include "messaging/SmsGateway.h"
#include "messaging/SmsHttp.h"
#include "messaging/SmsText.h"

namespace vrn {
namespace {

namespace Texts {
const QString sent = QStringLiteral("ارسال با موفقیت انجام شد");
const QString balanceBefore = QStringLiteral("مقدار شارژ باقیمانده: ");
const QString balanceAfter = QStringLiteral(" تومان");
const QString noNumber = QStringLiteral("شماره‌ای برای ارسال نیست");
} // namespace Texts

const QString accepted = QStringLiteral("200");

QByteArray encoded(const QString& value)
{
    return QUrl::toPercentEncoding(value);
}

// The value at a dotted path of a JSON object as text (a number without a needless fraction); nothing
// with the reason in error when the reply is no object or the path holds no text or number.
std::optional<QString> pathText(const QByteArray& body, const QString& path, QString& error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        error = ReplyFailure::unreadable();
        return std::nullopt;
    }
    QJsonValue value = doc.object();
    for (const QString& name : path.split(QLatin1Char('.'))) {
        if (!value.isObject() || !value.toObject().contains(name)) {
            error = ReplyFailure::lacks(path);
            return std::nullopt;
        }
        value = value.toObject().value(name);
    }
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        const qint64 whole = value.toInteger(std::numeric_limits<qint64>::min());
        return whole != std::numeric_limits<qint64>::min() && double(whole) == d
                   ? QString::number(whole)
                   : QString::number(d, 'g', 17);
    }
    error = ReplyFailure::notText(path);
    return std::nullopt;
}

// A reply that came but says neither that the batch went nor that it was refused: a server error (but 503,
// which says the request was not taken), or a 2xx reply without a readable status.
bool answeredUnclearly(const HttpAnswer& answer, const std::optional<QString>& code)
{
    if (answer.ok)
        return !code;
    return answer.status >= 500 && answer.status != 503;
}

QByteArray keyedBase()
{
    return QUrl(SmsAddresses::live()).toEncoded() + encoded(runtimeSettings().sms.sms_webse_pass.trimmed());
}

// Each value is encoded on its own, so that "&", "#", "+", "=" and "%" of a text stay text; the commas
// that end each number stay as they are.
QUrl sendAddress(const QString& line, const QStringList& batch, const QString& text)
{
    QByteArray to;
    for (const QString& number : batch)
        to += encoded(number) + ',';
    return QUrl::fromEncoded(keyedBase() + "/sms/send.json?gateway=" + encoded(line) + "&to=" + to +
                                 "&text=" + encoded(text),
                             QUrl::StrictMode);
}

} // namespace

SmsSendResult SmsHttpGateway::send(const QStringList& numbers, const QString& text)
{
    SmsSendResult result;
    result.outcomes = QList<SmsOutcome>(numbers.size(), SmsOutcome::NotSent);
    if (numbers.isEmpty()) {
        // No request, so no reply to read.
        result.notices << SmsNotice{MessageIcon::Error, SmsText::connectionMessage(Texts::noNumber)};
        return result;
    }
    const QString line = runtimeSettings().sms.sms_line_no.trimmed();
    BlockingHttp http(SmsTimeouts::request());
    qsizetype done = 0;
    for (const QStringList& batch : SmsText::batches(numbers)) {
        const HttpAnswer answer = http.get(sendAddress(line, batch, text));
        QString failure = answer.error;
        const auto markBatch = [&](SmsOutcome outcome) {
            for (qsizetype i = 0; i < batch.size(); ++i)
                result.outcomes[done + i] = outcome;
        };
        if (answer.unanswered) {
            // The gateway may have sent this batch: it is neither sent nor refused, and the send stops.
            markBatch(SmsOutcome::Unconfirmed);
            result.notices << SmsNotice{MessageIcon::Error, SmsText::unconfirmedMessage(failure)};
            return result;
        }
        std::optional<QString> code;
        if (answer.ok)
            code = pathText(answer.body, QStringLiteral("status.code"), failure);
        if (code && *code == accepted) {
            markBatch(SmsOutcome::Sent);
            done += batch.size();
            continue;
        }
        if (answeredUnclearly(answer, code)) {
            // An answer that does not say the numbers were refused: they may have gone.
            markBatch(SmsOutcome::Unconfirmed);
            result.notices << SmsNotice{MessageIcon::Error, SmsText::unclearAnswerMessage(failure)};
            return result;
        }
        if (code)
            failure = ReplyFailure::code(*code);
        result.notices << SmsNotice{MessageIcon::Error, SmsText::gatewayErrorMessage(failure)};
        return result;
    }
    result.notices << SmsNotice{MessageIcon::Information, Texts::sent};
    result.clearWindow = true;
    result.readBalance = true;
    return result;
}

SmsBalanceResult SmsHttpGateway::balance()
{
    SmsBalanceResult result;
    BlockingHttp http(SmsTimeouts::request());
    const HttpAnswer answer =
        http.get(QUrl::fromEncoded(keyedBase() + "/account/balance.json", QUrl::StrictMode));
    QString failure = answer.error;
    std::optional<QString> figure;
    if (answer.ok)
        figure = pathText(answer.body, QStringLiteral("entry.balance"), failure);
    if (!figure) {
        result.notice = {MessageIcon::Error, SmsText::connectionMessage(failure)};
        return result;
    }
    result.ok = true;
    result.figure = *figure;
    QString shown = *figure;
    shown.remove(QStringLiteral(",00"));
    result.notice = {MessageIcon::None, Texts::balanceBefore + shown + Texts::balanceAfter};
    return result;
}

} // namespace vrn
