// The vosool window of the cheque registers.
#pragma once

#include "accounting/ChequeBatchWindow.h"

namespace vrn {

class TF_Chek_vosool : public ChequeBatchWindow
{
    Q_OBJECT
public:
    explicit TF_Chek_vosool(const QList<qint64>& ids, QWidget* parent = nullptr);
    // A fresh window on the chosen cheques, for the register to show modally.
    static TF_Chek_vosool* create(const QList<qint64>& ids);

protected:
    void act() override;
    void firstShown() override;
};

} // namespace vrn
