// The shop listing form.
#pragma once

#include "owners/OwnerForm.h"

namespace vrn {

class TF_MaFoMaghaze : public OwnerForm
{
    Q_OBJECT
public:
    explicit TF_MaFoMaghaze(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
