// The garden request form.
#pragma once

#include "applicants/RequestForm.h"

namespace vrn {

class TF_MoBagh : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoBagh(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
