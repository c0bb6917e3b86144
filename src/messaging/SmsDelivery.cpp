#include "messaging/SmsDelivery.h"

#include <optional>

#include "common/Errors.h"
#include "common/Messages.h"
#include "messaging/SmsGateway.h"
#include "messaging/SmsStore.h"

namespace vrn {
namespace {
const QString upgradeRequest = QStringLiteral("لطفا از صفحه تنظیمات کلی، پایگاه داده را بروزرسانی کنید");
} // namespace

SmsAfterSend deliverSms(SmsGateway& gateway, const QStringList& numbers, const QString& text, QWidget* parent)
{
    if (gateway.recordsResults()) {
        try {
            SmsStore().requireColumns();
        } catch (const SchemaError&) {
            Messages::error(upgradeRequest, parent);
            return {};
        } catch (const Error& e) {
            Messages::error(e.text(), parent);
            return {};
        }
    }
    const SmsSendResult result = gateway.send(numbers, text);
    std::optional<QString> recordError;
    if (gateway.recordsResults() && result.record) {
        try {
            SmsStore().gozaresh_sms(numbers, result.accepted, text);
        } catch (const Error& e) {
            recordError = e.text();
        }
    }
    for (const SmsNotice& notice : result.notices)
        Messages::show(notice.icon, notice.text, QMessageBox::Ok, parent);
    if (recordError)
        Messages::error(*recordError, parent);
    return {result.clearWindow, result.readBalance};
}

} // namespace vrn
