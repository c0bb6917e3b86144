// The SMS settings window: the account's user name, password, sending line and web-service key.
#pragma once

#include "admin/SettingsWindow.h"
#include "data/RuntimeSettings.h"

class QLineEdit;
class QPushButton;

namespace vrn {

class TF_Setting_sms : public SettingsWindow
{
    Q_OBJECT
public:
    explicit TF_Setting_sms(QWidget* parent = nullptr);

    SmsAccountSettings fields() const;
    void setFields(const SmsAccountSettings& s);

protected:
    // US keyboard; the last stored values, the built-in ones for keys never stored. What is shown
    // becomes the run-time settings.
    void load() override;

private:
    // Appends a settings row with the fields as typed, logs it and closes; the values count at once.
    void save();
    static Row keysOf(const SmsAccountSettings& s);
    // s with every key that is stored taken from the settings, the built-in values for the keys never
    // stored.
    static SmsAccountSettings stored(SmsAccountSettings s);

    QLineEdit* m_user;
    QLineEdit* m_pass;
    QLineEdit* m_line;
    QLineEdit* m_key;
    QPushButton* m_saveButton;
};

} // namespace vrn
