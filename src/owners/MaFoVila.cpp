// The villa or house listing form: its controls, their places and behaviour, as data.
#include "owners/MaFoVila.h"

#include "owners/OwnerFields.h"

namespace vrn {

using forms::FieldKind;
using forms::FormDescription;

// The base constructor takes the description before this object is fully built, which works
// because description() is static and touches no instance.
TF_MaFoVila::TF_MaFoVila(QWidget* parent) : OwnerForm(description(), parent) {}

const FormDescription& TF_MaFoVila::description()
{
    // Built on the first call and shared by later ones. Places are fixed by hand, so neighbours
    // move together: villa_type takes column 3 of row 1 because addressFields uses columns 0 to 2
    // there. The source field that closingFields puts on row 10, column 0, makes column 1 the
    // first one free for actionButtons, and the state labels start at 5, after the save button at
    // 4.
    static const FormDescription d{
        .className = QStringLiteral("TF_MaFoVila"),
        .token = QStringLiteral("MaFoVila"),
        .propertyType = QStringLiteral("ویلا"),
        .designCaption = QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> ویلا و خانه"),
        .dealGroup = forms::DealGroup::VillaOrShop,
        .hasAmenities = true,
        .fields = joinFields({
            ownerGroupFields(QStringLiteral("Label3")),
            addressFields(5),
            {{.name = QStringLiteral("villa_type"),
              .caption = QStringLiteral("نوع ویلا"),
              .kind = FieldKind::Learned,
              .group = 2,
              .row = 1,
              .col = 3,
              .lookup = QStringLiteral("villa_type")}},
            {positionField(2, 0), usageField(2, 1), deedField(2, 2), progressField(2, 3)},
            {landAreaField(3, 0), floorAreaField(3, 1)},
            frontageFields(3, 2),
            {bedroomsField(4, 0), kitchenField(4, 1), openKitchenField(4, 2), flooringField(4, 3),
             windowsField(4, 4)},
            {facadeField(5, 0), phoneLinesField(5, 1), buildingAgeField(5, 2), renovatedField(5, 3),
             uninhabitableField(5, 4)},
            {occupancyField(6, 0), amenitiesButton(6, 1)},
            priceFields(7),
            appraisalFields(8),
            closingFields(9, {.row = 9, .col = 2, .span = 3}),
            actionButtons(10, 1, 4),
            stateLabels(10, 5),
        }),
        .toggles =
            {
                appraisalToggle(),
            },
    };
    return d;
}

} // namespace vrn
