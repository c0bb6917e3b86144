// The receipts window.
#pragma once

#include "accounting/TreasuryWindow.h"

namespace vrn {

class TF_Daryaft : public TreasuryWindow
{
    Q_OBJECT
public:
    explicit TF_Daryaft(QWidget* parent = nullptr);
    // Shows a fresh window in place of the current one.
    static TF_Daryaft* open();
    // A fresh window in place of the current one, not shown yet (the commission settlement fills it).
    static TF_Daryaft* create();
};

} // namespace vrn
