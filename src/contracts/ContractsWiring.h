// The contracts' entry points for the rest of the program.
#pragma once

namespace vrn {

// Sets services().showTaxOfficeFile (the accounting menu's tax-office button).
void wireContracts();

} // namespace vrn
