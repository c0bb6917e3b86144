// The bank line window: a bank receipt or payment against a picked bank account, with its serial.
#pragma once

#include "accounting/AccountHandBack.h"
#include "accounting/TreasuryLineWindow.h"

class QLabel;
class QLineEdit;

namespace vrn {

class TF_PD_bank : public TreasuryLineWindow
{
    Q_OBJECT
public:
    explicit TF_PD_bank(const TreasuryHeader& header, QWidget* parent = nullptr);
    // A fresh window in place of the current one, for the opener to show modally.
    static TF_PD_bank* create(const TreasuryHeader& header);

protected:
    std::optional<qint64> post(qint64 amount) override;

private:
    void receiveAccount(const AccountChoice& choice);
    void nameTyped();

    qint64 m_bankId = 0;
    QLineEdit* m_name_hesab;
    QPushButton* m_BitBtn4;
    QLineEdit* m_serial;
    QLabel* m_id_hesab;
};

} // namespace vrn
