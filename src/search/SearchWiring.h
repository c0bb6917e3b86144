// Hooks the search part offers the rest of the program.
#pragma once

namespace vrn {

// Sets services().openQuickSearch.
void wireSearch();

} // namespace vrn
