#include "contracts/ContractsWiring.h"

#include "common/Services.h"
#include "contracts/Daraei.h"
#include "contracts/Gharardad.h"
#include "contracts/Gharardad_tasviye.h"
#include "contracts/jostojoo_pish_gharardad.h"

namespace vrn {

void wireContracts()
{
    Services& s = services();
    s.showTaxOfficeFile = [] { TF_Daraei::showInstance(); };
    s.openContracts = [] { TF_Gharardad::openNew(); };
    s.namayesh_gharardad = [](qint64 id, bool readOnly) { namayesh_gharardad(id, readOnly); };
    s.openContractSearch = [] { TF_jostojoo_pish_gharardad::showInstance(); };
    // The save's voucher offer posts on the books and opens the settlement.
    static BooksCommissionPosting posting;
    CommissionPosting::setImplementation(&posting);
}

} // namespace vrn
