#include "owners/OwnersWiring.h"

#include "common/Services.h"
#include "owners/MaForoosh.h"
#include "owners/Malekin.h"
#include "owners/OwnerForms.h"
#include "owners/OwnerOpener.h"

namespace vrn {

void wireOwners()
{
    services().openOwnersMenu = [] { TF_Malekin::showMenu(); };
    services().namayesh_malekin = [](qint64 id, bool readOnly) { namayesh_malekin(id, readOnly); };
    // A new file for the contract window: the property-type menu of the deal and its type's button.
    services().openNewOwnerFile = [](const QString& deal, const QString& type) {
        TF_MaForoosh::openFor(deal)->chooseType(ownerFormClassFor(type));
    };
}

} // namespace vrn
