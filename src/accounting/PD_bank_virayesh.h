// The bank line edit window: the line and its partner get a new amount, date and texts.
#pragma once

#include "accounting/PairedLineEdit.h"

namespace vrn {

class TF_PD_bank_virayesh : public PairedLineEdit
{
    Q_OBJECT
public:
    TF_PD_bank_virayesh(const StoredLine& line, LineSaved saved, QWidget* parent = nullptr);
    // A fresh window in place of the current one, filled from the line; the opener shows it.
    static TF_PD_bank_virayesh* create(const StoredLine& line, LineSaved saved);
};

} // namespace vrn
