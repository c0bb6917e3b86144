// The garden listing form.
#pragma once

#include "owners/OwnerForm.h"

namespace vrn {

class TF_MaFoBagh : public OwnerForm
{
    Q_OBJECT
public:
    explicit TF_MaFoBagh(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
