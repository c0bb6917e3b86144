// The other-property request form: its controls as data, and its kind stored as the property type.
#include <QSqlRecord>

#include "applicants/MoSayer.h"
#include "applicants/RequestFields.h"
#include "applicants/RequestForms.h"

namespace vrn {

using forms::FieldKind;

namespace {

const QString kindField = QStringLiteral("mahsool_type");

} // namespace

TF_MoSayer::TF_MoSayer(QWidget* parent) : RequestForm(description(), parent) {}

const forms::FormDescription& TF_MoSayer::description()
{
    static const forms::FormDescription d{
        .className = QStringLiteral("TF_MoSayer"),
        .token = QStringLiteral("MoSayer"),
        .propertyType = QString(),
        .designCaption = requestDesignCaption(QStringLiteral("سایر")),
        .dealGroup = forms::DealGroup::Other,
        .hasAmenities = true,
        .fields = forms::joinFields({
            requestStrip(QStringLiteral("Label15"), QStringLiteral("Label20"), QStringLiteral("Label23")),
            gardenPropertyBox(false,
                              // The kind goes to melk_type on a save only (its column gives its
                              // length); the edit ignores it.
                              {{.name = QStringLiteral("mahsool_type"),
                                .caption = QStringLiteral("نوع ملک"),
                                .kind = FieldKind::Edit,
                                .group = 2,
                                .row = 0,
                                .col = 2,
                                .column = QStringLiteral("melk_type"),
                                .onInsert = false,
                                .onEdit = false,
                                .filledOnOpen = false}}),
        }),
    };
    return d;
}

QString TF_MoSayer::melkTypeForSave() const
{
    // As typed, also when empty.
    return text(kindField);
}

void TF_MoSayer::fillExtra(const QSqlRecord& row)
{
    const QVariant type = row.value(QStringLiteral("melk_type"));
    if (!type.isNull())
        setText(kindField, type.toString());
}

} // namespace vrn
