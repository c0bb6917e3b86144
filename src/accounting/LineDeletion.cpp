/*
 * Deletes one stored line after asking the user, with the questions and the route depending on the
 * kind of line. run reads the line first, because the kind decides what follows, and asks a
 * general question before any kind-specific one. Cheque lines leave through the handler kept by
 * chequeDeletion, while the other kinds end in VoucherStore's remove.
 */
#include "accounting/LineDeletion.h"

#include "common/Messages.h"

namespace vrn::LineDeletion {
namespace {

namespace Texts {
const QString first = QStringLiteral("سطر انتخاب شده حذف می گردد، آیا مایلید؟");
const QString bank = QStringLiteral(
    "نوع این سند بانکی می باشد، لذا با حذف آن سند ثبت شده در حساب بانکی مربوطه نیز حذف می گردد، آیا مایل به حذف می باشید؟");
const QString cash = QStringLiteral(
    "نوع این سند نقدی می باشد، لذا با حذف آن، سند ثبت شده در حساب صندوق مربوطه نیز حذف می گردد. آیا مایل به حذف هستید؟");
const QString deleted = QStringLiteral("سطر مورد نظر حذف گردید");
} // namespace Texts

// Built on first use, so a handler can be set even during static initialisation of another source
// file.
ChequeDeletion& chequeDeletion()
{
    static ChequeDeletion d;
    return d;
}

} // namespace

void setChequeDeletion(ChequeDeletion deletion)
{
    chequeDeletion() = std::move(deletion);
}

QString deletedText()
{
    return Texts::deleted;
}

DeletionResult run(qint64 lineId, QWidget* parent)
{
    if (lineId < 1)
        return DeletionResult::Cancelled;
    VoucherStore store;
    const std::optional<StoredLine> line = store.line(lineId);
    if (!line) {
        Messages::warning(VoucherStore::missingText(), parent);
        return DeletionResult::Missing;
    }
    if (!Messages::confirm(Texts::first, parent))
        return DeletionResult::Cancelled;
    switch (kindOf(*line)) {
    case LineKind::Cheque:
        // Calling an empty std::function would throw, so a cheque line with no handler set ends as
        // Cancelled.
        if (!chequeDeletion())
            return DeletionResult::Cancelled;
        return chequeDeletion()(*line, parent);
    case LineKind::Bank:
        if (!Messages::confirm(Texts::bank, parent))
            return DeletionResult::Cancelled;
        break;
    case LineKind::Cash:
        if (!Messages::confirm(Texts::cash, parent))
            return DeletionResult::Cancelled;
        break;
    case LineKind::Plain:
        break;
    }
    // The line was read before the questions were asked, so it can have gone by now; Missing
    // covers that case too.
    if (store.remove(lineId) == VoucherStore::Outcome::Missing) {
        Messages::warning(VoucherStore::missingText(), parent);
        return DeletionResult::Missing;
    }
    return DeletionResult::Deleted;
}

} // namespace vrn::LineDeletion
