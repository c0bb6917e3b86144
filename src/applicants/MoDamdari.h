// The livestock-farm request form.
#pragma once

#include "applicants/RequestForm.h"

namespace vrn {

class TF_MoDamdari : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoDamdari(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
