// The other-property request form.
#pragma once

#include "applicants/RequestForm.h"

namespace vrn {

class TF_MoSayer : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoSayer(QWidget* parent = nullptr);
    static const forms::FormDescription& description();

protected:
    QString melkTypeForSave() const override;
    // A null melk_type leaves the kind control as it is; another value is put there as text.
    void fillExtra(const QSqlRecord& row) override;
};

} // namespace vrn
