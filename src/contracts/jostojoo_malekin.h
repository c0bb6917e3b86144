// The owner-file picker of the contract window.
#pragma once

#include "contracts/ContractPicker.h"

namespace vrn {

class TF_jostojoo_malekin : public ContractPicker
{
    Q_OBJECT
public:
    TF_jostojoo_malekin(const QString& deal, const QString& type, QWidget* parent = nullptr);

    // A fresh picker in place of the current one, searching text, shown.
    static TF_jostojoo_malekin* open(const QString& deal, const QString& type, const QString& text,
                                     Receiver receiver);
    static void closeCurrent();
};

} // namespace vrn
