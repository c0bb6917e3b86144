// The warehouse request form.
#pragma once

#include "applicants/RequestForm.h"

namespace vrn {

class TF_MoAnbar : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoAnbar(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
