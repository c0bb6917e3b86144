/*
 * Connects the accounting menu to the shared services and installs the cheque windows.
 */
#include "accounting/AccountingWiring.h"

#include "accounting/ChequeWiring.h"
#include "accounting/Hesabdari.h"
#include "common/Services.h"

namespace vrn {

void wireAccounting()
{
    services().openAccounting = [] { TF_Hesabdari::open(); };
    installChequeWindows();
}

} // namespace vrn
