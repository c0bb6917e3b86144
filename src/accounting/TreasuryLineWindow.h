// What the cash and bank line windows share: the opener's voucher header, the amount and its save.
#pragma once

#include <optional>

#include "accounting/BooksWindow.h"

#include "accounting/VoucherStore.h"

class QGridLayout;
class QPushButton;

namespace vrn {

class NumberEdit;

class TreasuryLineWindow : public BooksWindow
{
    Q_OBJECT
public:
    // The voucher number the posting used; nothing until a line is posted.
    std::optional<qint64> postedVoucher() const { return m_posted; }

protected:
    TreasuryLineWindow(const QString& objectName, const QString& caption, const TreasuryHeader& header,
                       QWidget* parent);

    // Posts the amount and returns the voucher number used; false-like nothing after a refusal message.
    virtual std::optional<qint64> post(qint64 amount) = 0;

    TreasuryHeader m_header;
    QGridLayout* m_grid;
    NumberEdit* m_mablagh_bes;
    QPushButton* m_sabt;

private:
    void save();

    std::optional<qint64> m_posted;
};

} // namespace vrn
