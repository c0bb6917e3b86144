// The garden listing form: its controls, their places and behaviour, as data.
#include "owners/MaFoBagh.h"

#include "owners/OwnerFields.h"

namespace vrn {

using forms::FormDescription;

TF_MaFoBagh::TF_MaFoBagh(QWidget* parent) : OwnerForm(description(), parent) {}

const FormDescription& TF_MaFoBagh::description()
{
    static const FormDescription d{
        .className = QStringLiteral("TF_MaFoBagh"),
        .token = QStringLiteral("MaFoBagh"),
        .propertyType = QStringLiteral("باغ"),
        .designCaption = QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> باغ و باغچه"),
        .dealGroup = forms::DealGroup::Other,
        .hasAmenities = true,
        .fields = joinFields({
            ownerGroupFields(QStringLiteral("Label2")),
            addressFields(6, /*areaSorted=*/false),
            {positionField(2, 0), usageField(2, 1), deedField(2, 2), wallField(2, 3)},
            {landAreaField(3, 0), floorAreaField(3, 1)},
            frontageFields(3, 2),
            {amenitiesButton(3, 5)},
            {buildingStateField(4, 6), produceField(5, 6), waterSupplyField(6, 6), gasSupplyField(7, 6)},
            priceFields(8),
            appraisalFields(9),
            closingFields(10, {.row = 10, .col = 2, .span = 4}),
            actionButtons(11, 1, 5),
            stateLabels(11, 6),
        }),
        .toggles =
            {
                appraisalToggle(),
            },
    };
    return d;
}

} // namespace vrn
