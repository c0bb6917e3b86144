// The greenhouse request form.
#include "applicants/MoGolkhane.h"
#include "applicants/RequestFields.h"

namespace vrn {

TF_MoGolkhane::TF_MoGolkhane(QWidget* parent) : RequestForm(description(), parent) {}

const forms::FormDescription& TF_MoGolkhane::description()
{
    // Property type and caption happen to be the same word here; they remain separate arguments,
    // as in the other garden-like forms.
    static const forms::FormDescription d =
        gardenDescription(QStringLiteral("MoGolkhane"), QStringLiteral("گلخانه"), QStringLiteral("گلخانه"));
    return d;
}

} // namespace vrn
