// The land request form.
#pragma once

#include "applicants/RequestForm.h"

namespace vrn {

class TF_MoZamin : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoZamin(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
