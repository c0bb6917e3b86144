// The workshop request form: its controls, their places and behaviour, as data.
#include "applicants/MoForms.h"
#include "applicants/RequestFields.h"
#include "applicants/RequestForms.h"

namespace vrn {

TF_MoKargah::TF_MoKargah(QWidget* parent) : RequestForm(description(), parent) {}

const forms::FormDescription& TF_MoKargah::description()
{
    static const forms::FormDescription d{
        .className = QStringLiteral("TF_MoKargah"),
        .token = QStringLiteral("MoKargah"),
        .propertyType = QStringLiteral("کارگاه"),
        .designCaption = requestDesignCaption(QStringLiteral("کارگاه و کارخانه")),
        .dealGroup = forms::DealGroup::Other,
        .hasAmenities = true,
        .fields = forms::joinFields({
            requestStrip(QStringLiteral("Label2"), QStringLiteral("Label15"), QStringLiteral("Label20")),
            gardenPropertyBox(true),
        }),
    };
    return d;
}

} // namespace vrn
