// The greenhouse listing form: its controls, their places and behaviour, as data.
#include "owners/MaFoGolkhane.h"

#include "owners/OwnerFields.h"

namespace vrn {

using forms::FormDescription;

TF_MaFoGolkhane::TF_MaFoGolkhane(QWidget* parent) : OwnerForm(description(), parent) {}

const FormDescription& TF_MaFoGolkhane::description()
{
    static const FormDescription d{
        .className = QStringLiteral("TF_MaFoGolkhane"),
        .token = QStringLiteral("MaFoGolkhane"),
        .propertyType = QStringLiteral("گلخانه"),
        .designCaption = QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> گلخانه"),
        .dealGroup = forms::DealGroup::Other,
        .hasAmenities = true,
        .fields = joinFields({
            ownerGroupFields(QStringLiteral("Label2")),
            addressFields(6),
            {positionField(2, 0), usageField(2, 1), deedField(2, 2), wallField(2, 3)},
            {landAreaField(3, 0), floorAreaField(3, 1)},
            frontageFields(3, 2),
            {amenitiesButton(3, 5)},
            {buildingStateField(4, 6), produceField(5, 6), waterSupplyField(6, 6), gasSupplyField(7, 6)},
            {powerSupplyField(8, 6), phoneLinesField(9, 0)},
            permitFields(9, 1, QStringLiteral("Label25"), 2),
            priceFields(10),
            appraisalFields(11),
            closingFields(12, {.row = 12, .col = 2, .span = 4}),
            actionButtons(14, 0, 5),
            stateLabels(14, 6),
        }),
        .toggles =
            {
                appraisalToggle(),
                permitToggle(QStringLiteral("Label25")),
            },
    };
    return d;
}

} // namespace vrn
