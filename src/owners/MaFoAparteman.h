// The apartment listing form: its description and the one point in which it differs from the others.
#pragma once

#include "owners/OwnerForm.h"

namespace vrn {

class TF_MaFoAparteman : public OwnerForm
{
    Q_OBJECT
public:
    explicit TF_MaFoAparteman(QWidget* parent = nullptr);
    static const forms::FormDescription& description();

protected:
    bool replacedAfterSave() const override;
};

} // namespace vrn
