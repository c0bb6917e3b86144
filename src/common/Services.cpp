/*
 * Hands callers one shared, mutable set of hooks.
 */
#include "common/Services.h"

namespace vrn {

Services& services()
{
    // Built on the first call, with its hooks empty.
    static Services s;
    return s;
}

} // namespace vrn
