// The other-property listing form: its controls, their places and behaviour, as data, and its kind field.
#include "owners/MaFoSayer.h"

#include <QLineEdit>
#include <QSqlRecord>

#include "common/Errors.h"
#include "data/Database.h"
#include "owners/OwnerFields.h"

namespace vrn {

using forms::FieldKind;
using forms::FormDescription;

namespace {

const QString kindField = QStringLiteral("mahsool_type");
const QString melkTypeColumn = QStringLiteral("melk_type");
// The stored type of another property: this prefix and the kind typed.
const QString kindPrefix = QStringLiteral("سایر-");
const QString required = QStringLiteral("نام مالک، آدرس ملک و نوع ملک حتما باید وارد شود");

} // namespace

TF_MaFoSayer::TF_MaFoSayer(QWidget* parent) : OwnerForm(description(), parent)
{
    // The kind is stored behind its prefix in melk_type, so it gets the room the prefix leaves.
    try {
        const int length = TDatabase::instance().columnLengths(family().table).value(melkTypeColumn);
        if (auto* kind = qobject_cast<QLineEdit*>(control(kindField)); kind && length > kindPrefix.size())
            kind->setMaxLength(length - kindPrefix.size());
    } catch (const Error&) {
        // The form's own bounds have already reported a server that cannot be read.
    }
}

const FormDescription& TF_MaFoSayer::description()
{
    static const FormDescription d{
        .className = QStringLiteral("TF_MaFoSayer"),
        .token = QStringLiteral("MaFoSayer"),
        .propertyType = QString(),
        .designCaption = QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> سایر"),
        .dealGroup = forms::DealGroup::Other,
        .hasAmenities = true,
        .fields = joinFields({
            ownerGroupFields(QStringLiteral("Label2")),
            addressFields(6),
            {positionField(2, 0), usageField(2, 1), deedField(2, 2)},
            {landAreaField(3, 0), floorAreaField(3, 1)},
            frontageFields(3, 2),
            {amenitiesButton(3, 5), buildingStateField(4, 6)},
            {{.name = QStringLiteral("mahsool_type"),
              .caption = QStringLiteral("نوع ملک"),
              .kind = FieldKind::Edit,
              .group = 2,
              .row = 5,
              .col = 0,
              .column = QStringLiteral("-"),
              .span = 6}},
            {waterSupplyField(6, 6), gasSupplyField(7, 6), powerSupplyField(8, 6), phoneLinesField(9, 0)},
            priceFields(10),
            appraisalFields(11),
            closingFields(12, {.row = 12, .col = 2, .span = 4}),
            actionButtons(14, 0, 5),
            stateLabels(14, 6),
        }),
        .toggles =
            {
                appraisalToggle(),
            },
    };
    return d;
}

QString TF_MaFoSayer::melkTypeForSave() const
{
    // A kind typed with the prefix already is not prefixed twice.
    const QString kind = text(kindField);
    return kind.startsWith(kindPrefix) ? kind : kindPrefix + kind;
}

bool TF_MaFoSayer::checkRequired()
{
    return requireOwnerFields(required, {kindField});
}

void TF_MaFoSayer::fillExtra(const QSqlRecord& row)
{
    const QString type = row.value(melkTypeColumn).toString();
    setText(kindField, type.startsWith(kindPrefix) ? type.mid(kindPrefix.size()) : type);
}

void TF_MaFoSayer::collectExtra(Row& row, forms::WriteKind kind) const
{
    // The edit writes the type again from the kind, in the form the save gives it.
    if (kind == forms::WriteKind::Edit)
        row.append({melkTypeColumn, melkTypeForSave()});
}

} // namespace vrn
