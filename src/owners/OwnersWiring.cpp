#include "owners/OwnersWiring.h"

#include "common/Services.h"
#include "owners/Malekin.h"

namespace vrn {

void wireOwners()
{
    services().openOwnersMenu = [] { TF_Malekin::showMenu(); };
}

} // namespace vrn
