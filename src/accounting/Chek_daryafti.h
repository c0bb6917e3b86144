// The register of received cheques.
#pragma once

#include "accounting/ChequeRegister.h"

namespace vrn {

class TF_Chek_daryafti : public ChequeRegister
{
    Q_OBJECT
public:
    explicit TF_Chek_daryafti(QWidget* parent = nullptr);
    // Shows a fresh register in place of the current one.
    static TF_Chek_daryafti* open();
};

} // namespace vrn
