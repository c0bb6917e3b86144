#include "search/SearchWiring.h"

#include "common/Services.h"
#include "search/jostojoo.h"

namespace vrn {

void wireSearch()
{
    services().openQuickSearch = [] { TF_jostojoo::open(); };
}

} // namespace vrn
