// The cheque line window: records cheques of a receipt or payment, each with its pair, in a run.
#pragma once

#include <optional>

#include <QPointer>

#include "accounting/BooksWindow.h"
#include "accounting/VoucherStore.h"

class QPushButton;

namespace vrn {

class ChequeFieldsGroup;
class TreasuryWindow;

class TF_PD_chek : public BooksWindow
{
    Q_OBJECT
public:
    TF_PD_chek(const TreasuryHeader& header, TreasuryWindow* opener, QWidget* parent = nullptr);
    static TF_PD_chek* create(const TreasuryHeader& header, TreasuryWindow* opener);

    // The voucher number the cheques used; nothing until one is recorded.
    std::optional<qint64> postedVoucher() const { return m_posted; }

protected:
    void firstShown() override;

private:
    void save();
    void nextCheque();

    TreasuryHeader m_header;
    QPointer<TreasuryWindow> m_opener;
    std::optional<qint64> m_posted;
    ChequeFieldsGroup* m_group;
    QPushButton* m_BitBtn3;
};

} // namespace vrn
