// Plugs the cheque windows into the receipts, payments and vouchers windows and the line deletion.
#pragma once

#include "accounting/LineDeletion.h"

namespace vrn {

void installChequeWindows();

// The cheque branch of deleting a line: its questions and refusals, then the deletion.
DeletionResult deleteChequeLine(const StoredLine& line, QWidget* parent);

} // namespace vrn
