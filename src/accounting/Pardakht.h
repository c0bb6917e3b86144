// The payments window.
#pragma once

#include "accounting/TreasuryWindow.h"

namespace vrn {

class TF_Pardakht : public TreasuryWindow
{
    Q_OBJECT
public:
    explicit TF_Pardakht(QWidget* parent = nullptr);
    // Shows a fresh window in place of the current one.
    static TF_Pardakht* open();
};

} // namespace vrn
