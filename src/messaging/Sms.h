// The SMS menu: compose, the report and the provider's account page.
#pragma once

#include <QWidget>

namespace vrn {

class TF_Sms : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Sms(QWidget* parent = nullptr);

    // A fresh menu in place of the current one.
    static TF_Sms* openFresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_centred = false;
};

} // namespace vrn
