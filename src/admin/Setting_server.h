// The server settings window: the five values the database connection is built from.
#pragma once

#include "admin/SettingsWindow.h"
#include "data/ConnectionSettings.h"

class QLineEdit;
class QPushButton;

namespace vrn {

// Opened from the settings menu, or with execModal() by the start-up step when the stored
// server values do not connect.
class TF_Setting_server : public SettingsWindow
{
    Q_OBJECT
public:
    explicit TF_Setting_server(QWidget* parent = nullptr);

    ConnectionSettings fields() const;
    void setFields(const ConnectionSettings& s);

protected:
    // US keyboard; the stored server keys over the built-in connection, the password shown empty.
    void load() override;

private:
    // Tries the new values, stores them and switches the connection to them.
    void save();

    QPushButton* m_connectButton;
    QLineEdit* m_server;
    QLineEdit* m_port;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_database;
};

} // namespace vrn
