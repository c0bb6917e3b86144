// The shop request form.
#pragma once

#include "applicants/RequestForm.h"

namespace vrn {

class TF_MoMaghaze : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoMaghaze(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
