// The livestock farm request form: its controls, their places and behaviour, as data.
#include "applicants/MoForms.h"
#include "applicants/RequestFields.h"
#include "applicants/RequestForms.h"

namespace vrn {

TF_MoDamdari::TF_MoDamdari(QWidget* parent) : RequestForm(description(), parent) {}

const forms::FormDescription& TF_MoDamdari::description()
{
    static const forms::FormDescription d{
        .className = QStringLiteral("TF_MoDamdari"),
        .token = QStringLiteral("MoDamdari"),
        .propertyType = QStringLiteral("دامداری"),
        .designCaption = requestDesignCaption(QStringLiteral("دامداری و دامپروری")),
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
