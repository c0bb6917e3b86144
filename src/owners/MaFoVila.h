// The villa or house listing form.
#pragma once

#include "owners/OwnerForm.h"

namespace vrn {

class TF_MaFoVila : public OwnerForm
{
    Q_OBJECT
public:
    explicit TF_MaFoVila(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
