// The livestock farm request form.
#include "applicants/MoDamdari.h"
#include "applicants/RequestFields.h"

namespace vrn {

TF_MoDamdari::TF_MoDamdari(QWidget* parent) : RequestForm(description(), parent) {}

const forms::FormDescription& TF_MoDamdari::description()
{
    // The static local is made on the first call and lives until the program ends, so the returned
    // reference stays valid.
    static const forms::FormDescription d = gardenDescription(
        QStringLiteral("MoDamdari"), QStringLiteral("دامداری"), QStringLiteral("دامداری و دامپروری"));
    return d;
}

} // namespace vrn
