// The livestock-farm listing form.
#pragma once

#include "owners/OwnerForm.h"

namespace vrn {

class TF_MaFoDamdari : public OwnerForm
{
    Q_OBJECT
public:
    explicit TF_MaFoDamdari(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

} // namespace vrn
