// The contracts' entry points for the rest of the program.
#pragma once

namespace vrn {

// Sets services().showTaxOfficeFile (the accounting menu's tax-office button), openContracts (the main
// window's contracts button), namayesh_gharardad and openContractSearch, and installs the commission
// posting on the books.
void wireContracts();

} // namespace vrn
