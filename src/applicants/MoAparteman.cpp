// The apartment request form: its controls, their places and behaviour, as data.
#include "applicants/MoAparteman.h"
#include "applicants/RequestFields.h"
#include "applicants/RequestForms.h"

namespace vrn {

using forms::FieldKind;

TF_MoAparteman::TF_MoAparteman(QWidget* parent) : RequestForm(description(), parent) {}

const forms::FormDescription& TF_MoAparteman::description()
{
    // Built on the first call and shared by each form of this class. Row and column numbers are
    // literal, so a new row means renumbering those below it by hand. A range takes two places:
    // landAreaRange(2, 0) fills columns 0 and 1 of row 2, and the two storey fields follow in
    // columns 2 and 3. In the same way floorAreaRange(3, 0) leaves column 2 to the bedrooms, and
    // priceRanges(6) has rows 6 and 7 before the closing rows start at 8. Note that t_tabaghe is
    // the greatest number of storeys, while tabaghe is the floor itself.
    static const forms::FormDescription d{
        .className = QStringLiteral("TF_MoAparteman"),
        .token = QStringLiteral("MoAparteman"),
        .propertyType = QStringLiteral("آپارتمان"),
        .designCaption = requestDesignCaption(QStringLiteral("آپارتمان")),
        .dealGroup = forms::DealGroup::Apartment,
        .hasAmenities = true,
        .fields = forms::joinFields({
            requestStrip(QStringLiteral("Label24"), QStringLiteral("Label25"), QStringLiteral("Label27")),
            {forms::regionField(0, 0), forms::positionField(0, 1)},
            {forms::usageField(1, 0), forms::deedField(1, 1), forms::progressField(1, 2)},
            landAreaRange(2, 0),
            {{.name = QStringLiteral("t_tabaghe"),
              .caption = QStringLiteral("حداکثر تعداد طبقات"),
              .kind = FieldKind::Edit,
              .group = 2,
              .row = 2,
              .col = 2,
              .asciiDigits = true},
             {.name = QStringLiteral("t_vahed_tabaghe"),
              .caption = QStringLiteral("حداکثر تعداد واحد در هر طبقه"),
              .kind = FieldKind::Edit,
              .group = 2,
              .row = 2,
              .col = 3,
              .asciiDigits = true}},
            floorAreaRange(3, 0),
            {minBedroomsField(3, 2)},
            // The floor list offers nothing: each floor typed is learned.
            {{.name = QStringLiteral("tabaghe"),
              .caption = QStringLiteral("طبقه"),
              .kind = FieldKind::Learned,
              .group = 2,
              .row = 4,
              .col = 0,
              .lookup = QStringLiteral("tabaghe"),
              .asciiDigits = true,
              .reloaded = false},
             forms::amenitiesButton(4, 1)},
            ageRange(5, 0),
            priceRanges(6),
            closingRows(8, true),
        }),
    };
    return d;
}

} // namespace vrn
