// The workshop and factory listing form.
#pragma once

#include "owners/OwnerForm.h"

namespace vrn {

class TF_MaFoKargah : public OwnerForm
{
    Q_OBJECT
public:
    explicit TF_MaFoKargah(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
