// The warehouse and hall listing form.
#pragma once

#include "owners/OwnerForm.h"

namespace vrn {

class TF_MaFoAnbar : public OwnerForm
{
    Q_OBJECT
public:
    explicit TF_MaFoAnbar(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
