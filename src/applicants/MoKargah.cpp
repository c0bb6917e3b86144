// The workshop or factory request form (the amenities beside the built area).
#include "applicants/MoKargah.h"
#include "applicants/RequestFields.h"

namespace vrn {

TF_MoKargah::TF_MoKargah(QWidget* parent) : RequestForm(description(), parent) {}

const forms::FormDescription& TF_MoKargah::description()
{
    static const forms::FormDescription d = gardenDescription(
        QStringLiteral("MoKargah"), QStringLiteral("کارگاه"), QStringLiteral("کارگاه و کارخانه"), true);
    return d;
}

} // namespace vrn
