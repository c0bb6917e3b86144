// The accounting menu: the chart of accounts, receipts, payments, vouchers, cheques, statement, trial
// balance and the tax office's file.
#pragma once

#include <QWidget>

namespace vrn {

class TF_Hesabdari : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Hesabdari(QWidget* parent = nullptr);

    // Shows a fresh menu in place of the current one.
    static TF_Hesabdari* open();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_centred = false;
};

} // namespace vrn
