#include "contracts/ContractsWiring.h"

#include "common/Services.h"
#include "contracts/Daraei.h"

namespace vrn {

void wireContracts()
{
    services().showTaxOfficeFile = [] { TF_Daraei::showInstance(); };
}

} // namespace vrn
