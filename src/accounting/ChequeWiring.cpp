/*
 * Joins the cheque windows to the treasury, voucher and line deletion code through registered
 * callbacks, and leads the clerk through deleting a cheque line. Deletion decides twice:
 * deletionOf picks the question or refusal to show, then removeLine decides again under lock. The
 * hooks take effect only once installChequeWindows has run.
 */
#include "accounting/ChequeWiring.h"

#include <QPointer>

#include "accounting/ChequeStore.h"
#include "accounting/PD_chek.h"
#include "accounting/PD_chek_virayesh.h"
#include "accounting/PD_kharj_chek.h"
#include "accounting/TreasuryWindow.h"
#include "common/Messages.h"
#include "common/Modal.h"

namespace vrn {
namespace {

namespace Texts {
const QString whole = QStringLiteral(
    "نوع سند، چک بدون اقدام می باشد، بنابراین با حذف این سند کلیه اسناد مرتبط با آن، از جمله چک ثبت شده حذف می گردد، آیا مایل به حذف هستید؟");
// Refusal with a way out: the cheque must first be brought back to the state without action, then
// the deletion tried again.
const QString atBank = QStringLiteral(
    "چک در وضعیت ارسال شده به بانک می باشد، ابتدا باید آن را به حالت بدون اقدام در آورید، سپس اقدام به حذف کنید.");
const QString other = QStringLiteral(
    "چک مربوط به سند انتخاب شده دارای سند وصول، برگشت یا خرج شده می باشد، لذا باید ابتدا آن سند را حذف نمایید");
const QString pair = QStringLiteral(
    "نوع سند، چک می باشد و با حذف این سند، سند مرتبط باآن نیز حذف می گردد، آیا مایل به حذف هستید؟");
} // namespace Texts

} // namespace

DeletionResult deleteChequeLine(const StoredLine& line, QWidget* parent)
{
    ChequeStore store;
    // Read before the question, so it can be out of date once the clerk answers. It is passed on
    // to removeLine as what the clerk agreed to: if Pair was confirmed but the cheque has since
    // gone to the bank, removeLine throws Refused instead of deleting.
    const ChequeLineDeletion deletion = store.deletionOf(line);
    switch (deletion) {
    case ChequeLineDeletion::RefusedAtBank:
        Messages::information(Texts::atBank, parent);
        return DeletionResult::Cancelled;
    case ChequeLineDeletion::RefusedOtherLine:
        Messages::information(Texts::other, parent);
        return DeletionResult::Cancelled;
    case ChequeLineDeletion::WholeCheque:
        if (!Messages::confirm(Texts::whole, parent))
            return DeletionResult::Cancelled;
        break;
    case ChequeLineDeletion::Pair:
        if (!Messages::confirm(Texts::pair, parent))
            return DeletionResult::Cancelled;
        break;
    }
    try {
        if (store.removeLine(line.id, deletion) == VoucherStore::Outcome::Missing) {
            Messages::warning(VoucherStore::missingText(), parent);
            return DeletionResult::Missing;
        }
    } catch (const Refused& r) {
        // A late refusal counts as Cancelled, as the early ones do; other exceptions pass on to
        // the caller.
        Messages::information(r.text(), parent);
        return DeletionResult::Cancelled;
    }
    return DeletionResult::Deleted;
}

void installChequeWindows()
{
    TreasuryWindow::setChequeLineWindow([](const TreasuryHeader& header, TreasuryWindow* opener) {
        // The window may be destroyed while its modal loop runs; QPointer then turns null and no
        // voucher is returned.
        QPointer<TF_PD_chek> w = TF_PD_chek::create(header, opener);
        execModal(w);
        return w ? w->postedVoucher() : std::nullopt;
    });
    TreasuryWindow::setSpendLineWindow([](const TreasuryHeader& header, TreasuryWindow*) {
        QPointer<TF_PD_kharj_chek> w = TF_PD_kharj_chek::create(header);
        execModal(w);
        return w ? w->postedVoucher() : std::nullopt;
    });
    // The voucher windows wait for the edit and reload after it; another opener (the statement) does
    // not wait: the save re-reads the line and hands the voucher to its callback.
    VoucherWindow::setChequeLineEditor([](qint64 lineId, QWidget* opener, LineSaved saved) {
        auto* w = TF_PD_chek_virayesh::create(lineId, std::move(saved));
        // A null opener also fails the cast and gets the non-modal window.
        if (qobject_cast<VoucherWindow*>(opener))
            execModal(w);
        else
            w->show();
    });
    LineDeletion::setChequeDeletion(&deleteChequeLine);
}

} // namespace vrn
