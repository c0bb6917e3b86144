// The apartment request form.
#pragma once

#include "applicants/RequestForm.h"

namespace vrn {

class TF_MoAparteman : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoAparteman(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
