// Program entry: the application object, the database connection and the first window.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QTranslator>
#include <QLibraryInfo>

#include "common/AppState.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "common/Version.h"
#include "data/Database.h"
#include "data/SettingsStore.h"

namespace {
const QString applicationTitle = QStringLiteral("سیستم یکپارچه املاک ورنیک");
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("varnik"));
    QApplication::setApplicationVersion(vrn::kfVersionInfo());
    QApplication::setApplicationDisplayName(applicationTitle);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(QLocale::Persian), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslations);
    QFont font(QStringLiteral("Noto Sans Arabic UI"));
    font.setPointSize(10);
    QApplication::setFont(font);

    vrn::refreshToday();
    vrn::TDatabase& db = vrn::TDatabase::instance();
    try {
        db.open(vrn::ConnectionSettings::fromFile(vrn::ConnectionSettings::defaultFilePath()));
    } catch (const vrn::Error& e) {
        vrn::Messages::error(e.text());
        return 1;
    }

    QString officeName;
    try {
        officeName = vrn::SettingsStore().value(QStringLiteral("name_daftar")).value_or(QString());
    } catch (const vrn::Error&) {
        // An old settings table is reported where it is used.
    }

    QMainWindow window;
    window.setWindowTitle(applicationTitle);
    auto* label = new QLabel(officeName.isEmpty() ? applicationTitle : officeName, &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
