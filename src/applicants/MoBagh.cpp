// The garden request form.
#include "applicants/MoBagh.h"
#include "applicants/RequestFields.h"

namespace vrn {

TF_MoBagh::TF_MoBagh(QWidget* parent) : RequestForm(description(), parent) {}

const forms::FormDescription& TF_MoBagh::description()
{
    // Built once, on the first call; the layout comes from gardenDescription, which the warehouse,
    // greenhouse and livestock forms use as well.
    static const forms::FormDescription d =
        gardenDescription(QStringLiteral("MoBagh"), QStringLiteral("باغ"), QStringLiteral("باغ و باغچه"));
    return d;
}

} // namespace vrn
