// The installed commission voucher.
#include "contracts/CommissionPosting.h"

namespace vrn {
namespace {
CommissionPosting* installed = nullptr;
} // namespace

CommissionPosting* CommissionPosting::implementation()
{
    return installed;
}

void CommissionPosting::setImplementation(CommissionPosting* posting)
{
    installed = posting;
}

} // namespace vrn
