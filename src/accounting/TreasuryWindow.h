// The receipts and payments windows: one voucher of treasury lines against a counterparty, posted by
// the cash, bank and cheque line windows.
#pragma once

#include <functional>
#include <optional>

#include "accounting/VoucherWindow.h"

namespace vrn {

// What differs between the twins.
struct TreasuryKind
{
    Treasury kind;
    QString objectName;
    QString caption;
    QString token;
    QString infoGroup;
    QString howGroup;
    QString nameLabel;
    QString bankButton;
    QString searchButton;
    bool spendButton;      // BitBtn9 "خرج چک"
    bool modalPairedEdits; // the cash and bank edit windows modal, the list reloaded after them

    static TreasuryKind receipts();
    static TreasuryKind payments();
};

class TreasuryWindow : public VoucherWindow
{
    Q_OBJECT
public:
    // A line window of the cheques' part for BitBtn3 or BitBtn9: shown for the header, it returns the
    // voucher number its postings used, or nothing when it posted none.
    using LineWindow =
        std::function<std::optional<qint64>(const TreasuryHeader& header, TreasuryWindow* opener)>;
    static void setChequeLineWindow(LineWindow window);
    static void setSpendLineWindow(LineWindow window);

    void dbgrid_refresh() { reload(); }
    // The commission settlement's prefill before showing: the party's name and account, the settlement
    // text in both descriptions; no picker opens and showing keeps them.
    void prefill(const QString& name, qint64 accountId, const QString& text);
    // The header the line windows post under.
    TreasuryHeader header() const;

protected:
    TreasuryWindow(const TreasuryKind& kind, QWidget* parent);

    bool modalPairedEdits() const override { return m_kind.modalPairedEdits; }
    SearchScope searchScope() const override;

private:
    enum class LineButton { Cash, Bank, Cheque, Spend };
    void lineButton(LineButton button);

    TreasuryKind m_kind;
    QGroupBox* m_howBox;
    QPushButton* m_BitBtn1;
    QPushButton* m_BitBtn2;
    QPushButton* m_BitBtn3;
    QPushButton* m_BitBtn9 = nullptr;
};

} // namespace vrn
