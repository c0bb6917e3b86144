// The land listing form: its controls, their places and behaviour, as data.
#include "owners/MaFoZamin.h"

#include "owners/OwnerFields.h"

namespace vrn {

using forms::FormDescription;

TF_MaFoZamin::TF_MaFoZamin(QWidget* parent) : OwnerForm(description(), parent) {}

const FormDescription& TF_MaFoZamin::description()
{
    // Built once, on the first call. Land has no floor area field, so the frontage fields start at
    // column 1 and take 1 to 3 on row 3. The notes on row 6 put the source field at row 7, column
    // 0, beside the buttons at 1, 2 and 3 and the hidden labels at 4 and 5.
    static const FormDescription d{
        .className = QStringLiteral("TF_MaFoZamin"),
        .token = QStringLiteral("MaFoZamin"),
        .propertyType = QStringLiteral("زمین"),
        .designCaption = QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> زمین"),
        .dealGroup = forms::DealGroup::Other,
        .hasAmenities = false,
        .fields = joinFields({
            ownerGroupFields(QStringLiteral("Label2")),
            addressFields(4),
            {positionField(2, 0), usageField(2, 1), deedField(2, 2)},
            {landAreaField(3, 0)},
            frontageFields(3, 1),
            priceFields(4),
            appraisalFields(5),
            closingFields(6, {.row = 6, .col = 2, .span = 2}),
            actionButtons(7, 1, 3),
            stateLabels(7, 4),
        }),
        .toggles =
            {
                appraisalToggle(),
            },
    };
    return d;
}

} // namespace vrn
