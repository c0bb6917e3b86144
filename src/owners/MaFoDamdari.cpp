// The livestock-farm listing form: its controls, their places and behaviour, as data.
#include "owners/MaFoDamdari.h"

#include "owners/OwnerFields.h"

namespace vrn {

using forms::FieldKind;
using forms::FormDescription;

TF_MaFoDamdari::TF_MaFoDamdari(QWidget* parent) : OwnerForm(description(), parent) {}

const FormDescription& TF_MaFoDamdari::description()
{
    static const FormDescription d{
        .className = QStringLiteral("TF_MaFoDamdari"),
        .token = QStringLiteral("MaFoDamdari"),
        .propertyType = QStringLiteral("دامداری"),
        .designCaption = QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> دامداری و دامپروری"),
        .dealGroup = forms::DealGroup::Other,
        .hasAmenities = true,
        .fields = joinFields({
            ownerGroupFields(QStringLiteral("Label2")),
            addressFields(5),
            {positionField(2, 0), usageField(2, 1), deedField(2, 2)},
            {landAreaField(3, 0), floorAreaField(3, 1)},
            frontageFields(3, 2),
            {buildingStateField(4, 5)},
            {{.name = QStringLiteral("mahsool_type"),
              .caption = QStringLiteral("نوع دام"),
              .kind = FieldKind::Edit,
              .group = 2,
              .row = 5,
              .col = 0,
              .span = 5}},
            {waterSupplyField(6, 5), gasSupplyField(7, 5), powerSupplyField(8, 5), phoneLinesField(9, 0)},
            permitFields(9, 1, QStringLiteral("Label25"), 2),
            priceFields(10),
            {amenitiesButton(10, 4)},
            appraisalFields(11),
            closingFields(12, {.row = 12, .col = 2, .span = 3}),
            actionButtons(14, 0, 4),
            stateLabels(14, 5),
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
