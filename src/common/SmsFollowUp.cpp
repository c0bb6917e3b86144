#include "common/SmsFollowUp.h"

#include "common/RightsGuard.h"
#include "common/WindowRights.h"

namespace vrn {

void offerFollowUpSms(const std::function<void()>& open)
{
    if (RightsGuard::holds(WindowRights::rightOf(QStringLiteral("TF_Sms_ersal"))))
        open();
}

} // namespace vrn
