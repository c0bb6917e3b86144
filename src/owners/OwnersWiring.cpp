#include "owners/OwnersWiring.h"

#include "common/Services.h"
#include "owners/Malekin.h"
#include "owners/OwnerOpener.h"

namespace vrn {

void wireOwners()
{
    services().openOwnersMenu = [] { TF_Malekin::showMenu(); };
    services().namayesh_malekin = [](qint64 id, bool readOnly) { namayesh_malekin(id, readOnly); };
}

} // namespace vrn
