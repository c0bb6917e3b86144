// The SMS window that a saved file, request or contract offers after its success message.
#pragma once

#include <functional>

namespace vrn {

// Runs open (which shows the SMS window) for an account holding the SMS window's right; another account
// is not offered it and told nothing, so that its save's success message stands alone.
void offerFollowUpSms(const std::function<void()>& open);

} // namespace vrn
