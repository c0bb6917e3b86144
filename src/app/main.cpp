// Program entry: the application object, the splash, the first windows and the connection.
#include <QApplication>

#include "admin/Setting_server.h"
#include "app/ApplicationSetup.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/SplashScreen.h"
#include "app/StartupLoad.h"
#include "app/Wiring.h"
#include "common/Messages.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    vrn::setUpApplication();

    auto* splash = new vrn::TF_SplashScreen;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    // The connection file is the built-in connection; the stored server keys follow at login.
    const vrn::ConnectionSettings builtIn =
        vrn::ConnectionSettings::fromFile(vrn::ConnectionSettings::defaultFilePath());
    if (const std::optional<QString> failure = vrn::openAtStart(builtIn)) {
        delete splash;
        vrn::Messages::error(*failure);
        return 1;
    }

    vrn::TF_Main mainWindow;
    vrn::TF_Login login(&mainWindow, builtIn);
    login.onConnectFailure = [] {
        vrn::WindowRegistry::fresh<vrn::TF_Setting_server>(vrn::WindowKind::Normal)->execModal();
    };
    vrn::wireServices(&login, &mainWindow);

    delete splash;
    login.show();
    return QApplication::exec();
}
