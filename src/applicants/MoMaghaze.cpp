// The shop request form: its controls, their places and behaviour, as data.
#include "applicants/MoMaghaze.h"
#include "applicants/RequestFields.h"
#include "applicants/RequestForms.h"

namespace vrn {

using forms::FieldKind;

TF_MoMaghaze::TF_MoMaghaze(QWidget* parent) : RequestForm(description(), parent) {}

const forms::FormDescription& TF_MoMaghaze::description()
{
    // Built once and shared by each form of this class. Row 2 is full: the amenities button in
    // column 0, the floor area range in columns 1 and 2, and the ceiling height in column 3. The
    // price ranges take rows 4 and 5, so the closing rows start at 6; a row added above means
    // raising these numbers by hand. Unlike the apartment form, it has no land area, storey or
    // bedroom fields.
    static const forms::FormDescription d{
        .className = QStringLiteral("TF_MoMaghaze"),
        .token = QStringLiteral("MoMaghaze"),
        .propertyType = QStringLiteral("مغازه"),
        .designCaption = requestDesignCaption(QStringLiteral("مغازه")),
        .dealGroup = forms::DealGroup::VillaOrShop,
        .hasAmenities = true,
        .fields = forms::joinFields({
            requestStrip(QStringLiteral("Label6"), QStringLiteral("Label8"), QStringLiteral("Label15")),
            {forms::regionField(0, 0), forms::positionField(0, 1)},
            {forms::usageField(1, 0), forms::deedField(1, 1), forms::progressField(1, 2)},
            {forms::amenitiesButton(2, 0)},
            floorAreaRange(2, 1),
            {{.name = QStringLiteral("ertefa"),
              .caption = QStringLiteral("حداقل ارتفاع سقف"),
              .kind = FieldKind::Edit,
              .group = 2,
              .row = 2,
              .col = 3,
              .unit = QStringLiteral("متر"),
              .asciiDigits = true}},
            ageRange(3, 0),
            priceRanges(4),
            closingRows(6),
        }),
    };
    return d;
}

} // namespace vrn
