// The owners' files' entry points for the rest of the program.
#pragma once

namespace vrn {

// Sets services().openOwnersMenu (the one deal-type menu of the run).
void wireOwners();

} // namespace vrn
