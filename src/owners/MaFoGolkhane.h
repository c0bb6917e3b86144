// The greenhouse listing form.
#pragma once

#include "owners/OwnerForm.h"

namespace vrn {

class TF_MaFoGolkhane : public OwnerForm
{
    Q_OBJECT
public:
    explicit TF_MaFoGolkhane(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
