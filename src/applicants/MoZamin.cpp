// The land request form: no stage, no amenities button, a minimum total price that takes ".".
#include "applicants/MoZamin.h"
#include "applicants/RequestFields.h"
#include "applicants/RequestForms.h"

namespace vrn {

TF_MoZamin::TF_MoZamin(QWidget* parent) : RequestForm(description(), parent) {}

const forms::FormDescription& TF_MoZamin::description()
{
    // Without floor-area and age rows the prices move up: priceRanges(3, true) fills rows 3 and 4,
    // and closingRows(5) runs from 5 to its key label on row 8. hasAmenities is false, yet
    // RequestForm still creates the amenities dialog and collects its columns.
    static const forms::FormDescription d{
        .className = QStringLiteral("TF_MoZamin"),
        .token = QStringLiteral("MoZamin"),
        .propertyType = QStringLiteral("زمین"),
        .designCaption = requestDesignCaption(QStringLiteral("زمین")),
        .dealGroup = forms::DealGroup::Other,
        .hasAmenities = false,
        .fields = forms::joinFields({
            requestStrip(QStringLiteral("Label2"), QStringLiteral("Label6"), QStringLiteral("Label4")),
            {forms::regionField(0, 0), forms::positionField(0, 1)},
            {forms::usageField(1, 0), forms::deedField(1, 1)},
            landAreaRange(2, 0),
            priceRanges(3, true),
            closingRows(5),
        }),
    };
    return d;
}

} // namespace vrn
