// The greenhouse request form: its controls, their places and behaviour, as data.
#include "applicants/MoForms.h"
#include "applicants/RequestFields.h"
#include "applicants/RequestForms.h"

namespace vrn {

TF_MoGolkhane::TF_MoGolkhane(QWidget* parent) : RequestForm(description(), parent) {}

const forms::FormDescription& TF_MoGolkhane::description()
{
    static const forms::FormDescription d{
        .className = QStringLiteral("TF_MoGolkhane"),
        .token = QStringLiteral("MoGolkhane"),
        .propertyType = QStringLiteral("گلخانه"),
        .designCaption = requestDesignCaption(QStringLiteral("گلخانه")),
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
