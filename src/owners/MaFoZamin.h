// The land listing form.
#pragma once

#include "owners/OwnerForm.h"

namespace vrn {

class TF_MaFoZamin : public OwnerForm
{
    Q_OBJECT
public:
    explicit TF_MaFoZamin(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
