/*
 * Runs the given callback only when RightsGuard reports the SMS window's right.
 */
#include "common/SmsFollowUp.h"

#include "common/RightsGuard.h"

namespace vrn {

void offerFollowUpSms(const std::function<void()>& open)
{
    if (RightsGuard::holdsWindow(QStringLiteral("TF_Sms_ersal")))
        open();
}

} // namespace vrn
