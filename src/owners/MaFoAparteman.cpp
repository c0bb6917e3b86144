// The apartment listing form: its controls, their places and behaviour, as data.
#include "owners/MaFoAparteman.h"

#include "owners/OwnerFields.h"

namespace vrn {

using forms::FieldKind;
using forms::FormDescription;

TF_MaFoAparteman::TF_MaFoAparteman(QWidget* parent) : OwnerForm(description(), parent) {}

const FormDescription& TF_MaFoAparteman::description()
{
    static const FormDescription d{
        .className = QStringLiteral("TF_MaFoAparteman"),
        .token = QStringLiteral("MaFoAparteman"),
        .propertyType = QStringLiteral("آپارتمان"),
        .designCaption = QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> آپارتمان"),
        .dealGroup = forms::DealGroup::Apartment,
        .hasAmenities = true,
        .fields = joinFields({
            ownerGroupFields(QStringLiteral("Label2")),
            addressFields(4),
            {positionField(1, 3)},
            {usageField(2, 0), deedField(2, 1), progressField(2, 2)},
            {landAreaField(3, 0)},
            {{.name = QStringLiteral("t_tabaghe"),
              .caption = QStringLiteral("تعداد طبقات"),
              .kind = FieldKind::Edit,
              .group = 2,
              .row = 3,
              .col = 1,
              .asciiDigits = true},
             {.name = QStringLiteral("t_vahed_tabaghe"),
              .caption = QStringLiteral("تعداد واحد در هر طبقه"),
              .kind = FieldKind::Digits,
              .group = 2,
              .row = 3,
              .col = 2},
             {.name = QStringLiteral("kol_vahedha"),
              .caption = QStringLiteral("کل واحدها"),
              .kind = FieldKind::Check,
              .group = 2,
              .row = 3,
              .col = 3},
             {.name = QStringLiteral("fee_kol_vahedha"),
              .caption = QStringLiteral("قیمت کل"),
              .kind = FieldKind::Money,
              .group = 2,
              .row = 4,
              .col = 0,
              .unit = QStringLiteral("تومان"),
              .labelName = QStringLiteral("Label18"),
              .unitName = QStringLiteral("Label_fee_kol_vahedha"),
              .hidden = true,
              .span = 2},
             {.name = QStringLiteral("fee_metri_vahedha"),
              .caption = QStringLiteral("قیمت متری"),
              .kind = FieldKind::Money,
              .group = 2,
              .row = 4,
              .col = 2,
              .unit = QStringLiteral("تومان"),
              .labelName = QStringLiteral("Label19"),
              .unitName = QStringLiteral("Label_fee_metri_vahedha"),
              .hidden = true,
              .span = 2},
             {.name = QStringLiteral("tabaghe"),
              .caption = QStringLiteral("طبقه"),
              .kind = FieldKind::Digits,
              .group = 2,
              .row = 5,
              .col = 0},
             {.name = QStringLiteral("vahed"),
              .caption = QStringLiteral("واحد"),
              .kind = FieldKind::Edit,
              .group = 2,
              .row = 5,
              .col = 1}},
            {floorAreaField(5, 2), bedroomsField(5, 3)},
            {kitchenField(6, 0), openKitchenField(6, 1), flooringField(6, 2), windowsField(6, 3)},
            {facadeField(7, 0), phoneLinesField(7, 1), amenitiesButton(7, 2)},
            {buildingAgeField(8, 0), renovatedField(8, 1), uninhabitableField(8, 2), occupancyField(8, 3)},
            priceFields(9),
            appraisalFields(10),
            closingFields(11, {.row = 12, .col = 0, .span = 4}),
            actionButtons(13, 1, 3),
            stateLabels(13, 4),
        }),
        .toggles =
            {
                appraisalToggle(),
                // The unit prices follow the deal: what the deal hid stays hidden, and for goodwill and
                // pre-sale ticking shows nothing.
                {.check = QStringLiteral("kol_vahedha"),
                 .shows = {QStringLiteral("fee_kol_vahedha"), QStringLiteral("Label18"),
                           QStringLiteral("Label_fee_kol_vahedha"), QStringLiteral("fee_metri_vahedha"),
                           QStringLiteral("Label19"), QStringLiteral("Label_fee_metri_vahedha")},
                 .inertDeals = {QStringLiteral("سرقفلی"), QStringLiteral("پیش فروش")}},
            },
    };
    return d;
}

bool TF_MaFoAparteman::replacedAfterSave() const
{
    return false;
}

} // namespace vrn
