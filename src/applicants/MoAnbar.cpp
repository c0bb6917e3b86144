// The warehouse request form: its controls, their places and behaviour, as data.
#include "applicants/MoForms.h"
#include "applicants/RequestFields.h"
#include "applicants/RequestForms.h"

namespace vrn {

TF_MoAnbar::TF_MoAnbar(QWidget* parent) : RequestForm(description(), parent) {}

const forms::FormDescription& TF_MoAnbar::description()
{
    static const forms::FormDescription d{
        .className = QStringLiteral("TF_MoAnbar"),
        .token = QStringLiteral("MoAnbar"),
        .propertyType = QStringLiteral("انبار"),
        .designCaption = requestDesignCaption(QStringLiteral("انبار و سالن")),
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
