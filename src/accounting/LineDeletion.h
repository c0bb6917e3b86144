// The deletion of a posted line as the voucher, receipts, payments and statement windows run it.
#pragma once

#include <functional>

#include "accounting/VoucherStore.h"

class QWidget;

namespace vrn {

enum class DeletionResult { Deleted, Cancelled, Missing };

namespace LineDeletion {

// The cheque lines' deletion (its questions, refusals and the call), set by the cheques' part; until
// then a cheque line changes nothing.
using ChequeDeletion = std::function<DeletionResult(const StoredLine& line, QWidget* parent)>;
void setChequeDeletion(ChequeDeletion deletion);

// What the caller says after a deletion, when it has reloaded its list.
QString deletedText();

// Asks the first question and the kind's question, then deletes; a line gone meanwhile is reported
// here. An id below 1 (no current line) does nothing.
DeletionResult run(qint64 lineId, QWidget* parent);

} // namespace LineDeletion
} // namespace vrn
