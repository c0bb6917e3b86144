// The commission settlement: after a commission voucher, opens the receipt window for either party, and
// the commission posting that the contract window's save calls.
#pragma once

#include <QWidget>

#include "contracts/CommissionPosting.h"
#include "contracts/CommissionVoucher.h"

class QPushButton;

namespace vrn {

class TF_Gharardad_tasviye : public QWidget
{
    Q_OBJECT
public:
    TF_Gharardad_tasviye(qint64 contractId, const PostedCommission& posted, QWidget* parent = nullptr);

    // A fresh window for the posted voucher, shown modally until it is closed.
    static void showModal(qint64 contractId, const PostedCommission& posted);

    // "دریافت بابت حق کمیسیون قرارداد شماره " and the contract's number.
    static QString receiptText(qint64 contractId);

private:
    // A fresh receipt window prefilled for one party, shown modally.
    void settle(const QString& accountName, qint64 accountId);

    qint64 m_contractId;
    PostedCommission m_posted;
    QPushButton* m_BitBtn1;
    QPushButton* m_BitBtn2;
};

// The commission posting on the books: posts the voucher, then shows the settlement to an account that
// may take the receipts.
class BooksCommissionPosting final : public CommissionPosting
{
public:
    void post(const CommissionInput& input, QWidget* parent) override;
    bool posted(qint64 contractId) override;
};

} // namespace vrn
