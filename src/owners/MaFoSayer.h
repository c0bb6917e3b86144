// The other-property listing form.
#pragma once

#include "owners/OwnerForm.h"

namespace vrn {

class TF_MaFoSayer : public OwnerForm
{
    Q_OBJECT
public:
    explicit TF_MaFoSayer(QWidget* parent = nullptr);
    static const forms::FormDescription& description();

protected:
    // Puts the prefix before the typed kind unless it is there already, so that fillExtra can
    // strip it again when it fills the form from a row.
    QString melkTypeForSave() const override;
    bool checkRequired() override;
    void fillExtra(const QSqlRecord& row) override;
    void collectExtra(Row& row, forms::WriteKind kind) const override;
};

} // namespace vrn
