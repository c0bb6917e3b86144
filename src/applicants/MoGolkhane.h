// The greenhouse request form.
#pragma once

#include "applicants/RequestForm.h"

namespace vrn {

class TF_MoGolkhane : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoGolkhane(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
