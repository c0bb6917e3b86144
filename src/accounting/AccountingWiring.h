// The accounting's entry points for the rest of the program.
#pragma once

namespace vrn {

// Sets services().openAccounting (the accounting menu, fresh at each opening).
void wireAccounting();

} // namespace vrn
