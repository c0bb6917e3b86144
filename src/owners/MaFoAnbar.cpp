// The warehouse and hall listing form: its controls, their places and behaviour, as data.
#include "owners/MaFoAnbar.h"

#include "owners/OwnerFields.h"

namespace vrn {

using forms::FieldKind;
using forms::FormDescription;

TF_MaFoAnbar::TF_MaFoAnbar(QWidget* parent) : OwnerForm(description(), parent) {}

const FormDescription& TF_MaFoAnbar::description()
{
    static const FormDescription d{
        .className = QStringLiteral("TF_MaFoAnbar"),
        .token = QStringLiteral("MaFoAnbar"),
        .propertyType = QStringLiteral("انبار"),
        .designCaption = QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> انبار و سالن"),
        .dealGroup = forms::DealGroup::Other,
        .hasAmenities = true,
        .fields = joinFields({
            ownerGroupFields(QStringLiteral("Label2")),
            addressFields(6),
            {positionField(2, 0), usageField(2, 1), deedField(2, 2)},
            {landAreaField(3, 0), floorAreaField(3, 1)},
            frontageFields(3, 2),
            {amenitiesButton(3, 5), buildingStateField(4, 6), gasSupplyField(5, 6)},
            {{.name = QStringLiteral("vaziyat_bargh"),
              .caption = QStringLiteral("وضعیت برق"),
              .kind = FieldKind::Edit,
              .group = 2,
              .row = 6,
              .col = 0,
              .span = 6}},
            {phoneLinesField(7, 0)},
            priceFields(8),
            appraisalFields(9),
            closingFields(10, {.row = 10, .col = 2, .span = 4}),
            actionButtons(12, 0, 5),
            stateLabels(12, 6),
        }),
        .toggles =
            {
                appraisalToggle(),
            },
    };
    return d;
}

} // namespace vrn
