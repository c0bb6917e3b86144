// The vouchers window: typed lines, each debiting or crediting one detail account.
#pragma once

#include "accounting/VoucherWindow.h"

namespace vrn {

class NumberEdit;

class TF_Asnad : public VoucherWindow
{
    Q_OBJECT
public:
    explicit TF_Asnad(QWidget* parent = nullptr);

    // Shows a fresh window in place of the current one.
    static TF_Asnad* open();

    // Reloads the voucher's lines and totals.
    void dbgrid_referesh() { reload(); }
    // Shows a stored line's voucher with the line's account, texts and amounts in the entry part; the
    // voucher keeps its number.
    void loadLine(qint64 lineId);

protected:
    void receiveAccount(const AccountChoice& choice) override;
    void editPlainLine(const StoredLine& line) override;
    SearchScope searchScope() const override { return SearchScope::All; }
    void openSearch() override;

private:
    void addLine(); // ثبت
    void resetAccount();
    void showAccountTotals(qint64 bed, qint64 bes);

    QLabel* m_mande_hesab;
    QLabel* m_besbed;
    QLabel* m_bed_hesab;
    QLabel* m_bes_hesab;
    NumberEdit* m_mablagh_bed;
    NumberEdit* m_mablagh_bes;
    QPushButton* m_sabt;
};

} // namespace vrn
