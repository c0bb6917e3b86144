// The warehouse request form.
#include "applicants/MoAnbar.h"
#include "applicants/RequestFields.h"

namespace vrn {

TF_MoAnbar::TF_MoAnbar(QWidget* parent) : RequestForm(description(), parent) {}

const forms::FormDescription& TF_MoAnbar::description()
{
    // Shares its layout with the garden form: a change in gardenDescription reaches this form too,
    // while these strings are its own.
    static const forms::FormDescription d =
        gardenDescription(QStringLiteral("MoAnbar"), QStringLiteral("انبار"), QStringLiteral("انبار و سالن"));
    return d;
}

} // namespace vrn
