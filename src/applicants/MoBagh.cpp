// The garden request form: its controls, their places and behaviour, as data.
#include "applicants/MoForms.h"
#include "applicants/RequestFields.h"
#include "applicants/RequestForms.h"

namespace vrn {

TF_MoBagh::TF_MoBagh(QWidget* parent) : RequestForm(description(), parent) {}

const forms::FormDescription& TF_MoBagh::description()
{
    static const forms::FormDescription d{
        .className = QStringLiteral("TF_MoBagh"),
        .token = QStringLiteral("MoBagh"),
        .propertyType = QStringLiteral("باغ"),
        .designCaption = requestDesignCaption(QStringLiteral("باغ و باغچه")),
        .dealGroup = forms::DealGroup::Other,
        .hasAmenities = true,
        .fields = forms::joinFields({
            requestStrip(QStringLiteral("Label2"), QStringLiteral("Label15"), QStringLiteral("Label20")),
            gardenPropertyBox(false),
        }),
    };
    return d;
}

} // namespace vrn
