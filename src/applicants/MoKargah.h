// The workshop or factory request form.
#pragma once

#include "applicants/RequestForm.h"

namespace vrn {

class TF_MoKargah : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoKargah(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
