// The villa request form.
#pragma once

#include "applicants/RequestForm.h"

namespace vrn {

class TF_MoVila : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoVila(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
