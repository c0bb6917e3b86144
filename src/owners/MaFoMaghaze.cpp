// The shop listing form: its controls, their places and behaviour, as data.
#include "owners/MaFoMaghaze.h"

#include "owners/OwnerFields.h"

namespace vrn {

using forms::FieldKind;
using forms::FormDescription;

TF_MaFoMaghaze::TF_MaFoMaghaze(QWidget* parent) : OwnerForm(description(), parent) {}

const FormDescription& TF_MaFoMaghaze::description()
{
    static const FormDescription d{
        .className = QStringLiteral("TF_MaFoMaghaze"),
        .token = QStringLiteral("MaFoMaghaze"),
        .propertyType = QStringLiteral("مغازه"),
        .designCaption = QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> مغازه"),
        .dealGroup = forms::DealGroup::VillaOrShop,
        .hasAmenities = true,
        .fields = joinFields({
            ownerGroupFields(QStringLiteral("Label3")),
            addressFields(5),
            {positionField(2, 0), usageField(2, 1), deedField(2, 2), progressField(2, 3)},
            {landAreaField(3, 0), floorAreaField(3, 1)},
            frontageFields(3, 2),
            {{.name = QStringLiteral("shoghle_feli"),
              .caption = QStringLiteral("شغل فعلی"),
              .kind = FieldKind::Edit,
              .group = 2,
              .row = 4,
              .col = 0}},
            permitFields(4, 1, QStringLiteral("Label20"), 1),
            {{.name = QStringLiteral("ertefa"),
              .caption = QStringLiteral("ارتفاع سقف"),
              .kind = FieldKind::Edit,
              .group = 2,
              .row = 4,
              .col = 3,
              .unit = QStringLiteral("متر"),
              .asciiDigits = true}},
            {flooringField(5, 0), windowsField(5, 1), facadeField(5, 2), phoneLinesField(5, 3),
             amenitiesButton(5, 4)},
            {{.name = QStringLiteral("omre_bana"),
              .caption = QStringLiteral("عمر بنا"),
              .kind = FieldKind::Digits,
              .group = 2,
              .row = 6,
              .col = 0,
              .unit = QStringLiteral("سال")}},
            {renovatedField(6, 1)},
            {{.name = QStringLiteral("gheir_ghabele_sokoonat"),
              .caption = QStringLiteral("غیر قابل استفاده"),
              .kind = FieldKind::Check,
              .group = 2,
              .row = 6,
              .col = 2}},
            priceFields(7),
            appraisalFields(8),
            closingFields(9, {.row = 9, .col = 2, .span = 3}),
            actionButtons(10, 1, 4),
            stateLabels(10, 5),
        }),
        .toggles =
            {
                appraisalToggle(),
                permitToggle(QStringLiteral("Label20")),
            },
    };
    return d;
}

} // namespace vrn
