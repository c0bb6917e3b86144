// The villa request form: its controls, their places and behaviour, as data.
#include "applicants/MoVila.h"
#include "applicants/RequestFields.h"
#include "applicants/RequestForms.h"

namespace vrn {

using forms::FieldKind;

TF_MoVila::TF_MoVila(QWidget* parent) : RequestForm(description(), parent) {}

// It is static because the constructor calls it before the base part exists. The description is
// built on the first call and kept for the rest of the run, so the reference handed to RequestForm
// stays valid.
const forms::FormDescription& TF_MoVila::description()
{
    // Rows are plain numbers, so the calls have to agree on them. The floor-area range starts row
    // 3 at column 0, with the bedrooms at column 2 and the amenities button at 3. priceRanges(5)
    // fills rows 5 and 6; closingRows(7) starts right below and puts its key label on row 10. A
    // row added in between means raising the numbers after it.
    static const forms::FormDescription d{
        .className = QStringLiteral("TF_MoVila"),
        .token = QStringLiteral("MoVila"),
        .propertyType = QStringLiteral("ویلا"),
        .designCaption = requestDesignCaption(QStringLiteral("ویلا و خانه")),
        .dealGroup = forms::DealGroup::VillaOrShop,
        .hasAmenities = true,
        .fields = forms::joinFields({
            requestStrip(QStringLiteral("Label15"), QStringLiteral("Label20"), QStringLiteral("Label24")),
            {forms::regionField(0, 0),
             forms::positionField(0, 1),
             // Ten fixed kinds, never refilled; a kind typed is learned by a save only.
             {.name = QStringLiteral("villa_type"),
              .caption = QStringLiteral("نوع ویلا"),
              .kind = FieldKind::Learned,
              .group = 2,
              .row = 0,
              .col = 2,
              .lookup = QStringLiteral("villa_type"),
              .items = {QStringLiteral("1 طبقه"), QStringLiteral("1.5 طبقه"), QStringLiteral("2 طبقه"),
                        QStringLiteral("2.5 طبقه"), QStringLiteral("3 طبقه"), QStringLiteral("3.5 طبقه"),
                        QStringLiteral("تریپلکس"), QStringLiteral("دو قلو"), QStringLiteral("دوپلکس"),
                        QStringLiteral("سه قلو")},
              .reloaded = false,
              .learnedOnEdit = false}},
            {forms::usageField(1, 0), forms::deedField(1, 1), forms::progressField(1, 2)},
            landAreaRange(2, 0),
            floorAreaRange(3, 0),
            {minBedroomsField(3, 2), forms::amenitiesButton(3, 3)},
            ageRange(4, 0),
            priceRanges(5),
            closingRows(7),
        }),
    };
    return d;
}

} // namespace vrn
