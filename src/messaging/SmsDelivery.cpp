#include "messaging/SmsDelivery.h"

#include <optional>

#include "common/Errors.h"
#include "common/Messages.h"
#include "common/RightsGuard.h"
#include "common/WaitForm.h"
#include "messaging/SmsGateway.h"
#include "messaging/SmsStore.h"
#include "messaging/SmsText.h"

namespace vrn {
namespace {
const QString upgradeRequest = QStringLiteral("لطفا از صفحه تنظیمات کلی، پایگاه داده را بروزرسانی کنید");
} // namespace

SmsAfterSend deliverSms(SmsGateway& gateway, const QStringList& numbers, const QString& text, QWidget* parent)
{
    if (gateway.recordsResults()) {
        try {
            SmsStore().requireColumns();
            // A text the log cannot hold is refused before the gateway sends it.
            SmsStore().requireFits(text);
        } catch (const SchemaError&) {
            Messages::error(upgradeRequest, parent);
            return {};
        } catch (const Error& e) {
            Messages::error(e.text(), parent);
            return {};
        }
    }
    // Every batch under one wait window; the checks above and the recording below stay on this thread,
    // with its database connection.
    SmsSendResult result;
    runWithWaitWindow([&] { result = gateway.send(numbers, text); }, {}, true);
    SmsAfterSend after{result.clearWindow, result.readBalance, std::nullopt};
    const qsizetype sent = result.outcomes.count(SmsOutcome::Sent);
    const qsizetype unconfirmed = result.outcomes.count(SmsOutcome::Unconfirmed);
    const qsizetype notSent = numbers.size() - sent - unconfirmed;
    if (sent + unconfirmed > 0 && sent < numbers.size() && !result.clearWindow) {
        QStringList left;
        for (qsizetype i = 0; i < numbers.size(); ++i)
            if (result.outcomes.value(i, SmsOutcome::NotSent) == SmsOutcome::NotSent)
                left << numbers.at(i);
        after.numbersLeft = left;
        const QString summary = SmsText::sendSummary(int(sent), int(unconfirmed), int(notSent));
        if (result.notices.isEmpty())
            result.notices << SmsNotice{MessageIcon::Warning, summary};
        else
            result.notices.last().text += QStringLiteral("\r\r") + summary;
    }
    std::optional<QString> recordError;
    if (gateway.recordsResults() && result.record) {
        try {
            // What the gateway took is recorded whatever became of the right or the account meanwhile,
            // so that no one sends it again unaware.
            const RightsGuard::Unchecked wentOut;
            SmsStore().gozaresh_sms(numbers, result.outcomes, text);
        } catch (const Error& e) {
            recordError = e.text();
        }
    }
    for (const SmsNotice& notice : result.notices)
        Messages::show(notice.icon, notice.text, QMessageBox::Ok, parent);
    if (recordError)
        Messages::error(*recordError, parent);
    return after;
}

} // namespace vrn
