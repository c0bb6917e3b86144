// The bargasht window of the cheque registers.
#pragma once

#include "accounting/ChequeBatchWindow.h"

namespace vrn {

class TF_Chek_bargasht : public ChequeBatchWindow
{
    Q_OBJECT
public:
    explicit TF_Chek_bargasht(const QList<qint64>& ids, QWidget* parent = nullptr);
    // A fresh window on the chosen cheques, for the register to show modally.
    static TF_Chek_bargasht* create(const QList<qint64>& ids);

protected:
    void act() override;
};

} // namespace vrn
