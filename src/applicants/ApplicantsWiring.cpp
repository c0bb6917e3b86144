/*
 * Fills three service hooks with the openers of the applicants' menu, stored requests and new
 * requests; wireServices runs it before the guards are added.
 */
#include "applicants/ApplicantsWiring.h"

#include "applicants/Motaghaziyan.h"
#include "applicants/RequestOpener.h"
#include "common/Services.h"

namespace vrn {

void wireApplicants()
{
    services().openApplicantsMenu = [] { TF_Motaghaziyan::showMenu(); };
    services().namayesh_motaghaziyan = [](qint64 id, bool readOnly) { namayesh_motaghaziyan(id, readOnly); };
    services().openNewRequest = [](const QString& deal, const QString& type) { openNewRequest(deal, type); };
}

} // namespace vrn
