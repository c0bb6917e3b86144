// The login window: the first window, the start-up load, login and change of user.
#pragma once

#include <QWidget>

#include "app/StartupLoad.h"

class QLineEdit;
class QPushButton;

namespace vrn {

class TF_Main;

class TF_Login : public QWidget
{
    Q_OBJECT
public:
    TF_Login(TF_Main* main, const ConnectionSettings& builtIn, QWidget* parent = nullptr);

    // Shows the window again for a change of user.
    void changeUser();
    // The start-up load and its effects on the main window: at the first showing, and after a restore.
    void loadStartup();
    StartupOutcome startupOutcome() const { return m_outcome; }
    // Runs after a failed start-up connection (the server settings, modally).
    std::function<void()> onConnectFailure;

public slots:
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TF_Main* m_main;
    ConnectionSettings m_builtIn;
    StartupOutcome m_outcome = StartupOutcome::Loaded;
    bool m_loaded = false;
    bool m_centred = false;
    QLineEdit* m_userName;
    QLineEdit* m_password;
};

} // namespace vrn
