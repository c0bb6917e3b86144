// The register of issued cheques.
#pragma once

#include "accounting/ChequeRegister.h"

namespace vrn {

class TF_Chek_pardakhti : public ChequeRegister
{
    Q_OBJECT
public:
    explicit TF_Chek_pardakhti(QWidget* parent = nullptr);
    // Shows a fresh register in place of the current one.
    static TF_Chek_pardakhti* open();
};

} // namespace vrn
