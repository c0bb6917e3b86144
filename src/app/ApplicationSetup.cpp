#include "app/ApplicationSetup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/Main.h"
#include "common/Messages.h"
#include "common/Version.h"
#include "common/WindowHabits.h"

namespace vrn {

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("varnik"));
    QApplication::setApplicationVersion(kfVersionInfo());
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    static QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(QLocale::Persian), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslations);
    QFont font(QStringLiteral("Noto Sans Arabic UI"));
    font.setPointSize(10);
    QApplication::setFont(font);
    Messages::setTitle(TF_Main::title);
    installWindowHabits();
}

QString startupConnectionFailure(const QString& serverText)
{
    return QStringLiteral("اتصال به سرور امکان پذير نيست") + QStringLiteral("\n\n") + serverText;
}

} // namespace vrn
