// The cash line window: a cash receipt or payment against the fund, under its opener's voucher.
#pragma once

#include "accounting/TreasuryLineWindow.h"

namespace vrn {

class TF_PD_naghd : public TreasuryLineWindow
{
    Q_OBJECT
public:
    explicit TF_PD_naghd(const TreasuryHeader& header, QWidget* parent = nullptr);
    // A fresh window in place of the current one, for the opener to show modally.
    static TF_PD_naghd* create(const TreasuryHeader& header);

protected:
    std::optional<qint64> post(qint64 amount) override;
};

} // namespace vrn
