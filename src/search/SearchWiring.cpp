/*
 * Fills four slots of the shared services with search functions, so callers reach both search
 * windows and the two functions taking an id through services().
 */
#include "search/SearchWiring.h"

#include "common/Services.h"
#include "search/Matching.h"
#include "search/jostojoo.h"
#include "search/jostojoo_pish_malekin.h"

namespace vrn {

void wireSearch()
{
    services().openQuickSearch = [] { TF_jostojoo::open(); };
    services().openAdvancedSearch = [] { TF_jostojoo_pish::open(); };
    services().mavared_malekin = [](const QString& id) { return mavared_malekin(id); };
    services().mavared_motaghaziyan = [](const QString& id) { return mavared_motaghaziyan(id); };
}

} // namespace vrn
