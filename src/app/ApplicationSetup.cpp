/*
 * Applies the settings the whole program shares, from names and direction to the busy cursor, and
 * words the message for a failed connection.
 */
#include "app/ApplicationSetup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QThread>
#include <QTranslator>

#include "app/Main.h"
#include "common/Messages.h"
#include "common/Version.h"
#include "common/WindowHabits.h"
#include "data/Database.h"

namespace vrn {

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("varnik"));
    QApplication::setApplicationVersion(kfVersionInfo());
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Closing or hiding the last window does not end the program; ending it takes an explicit
    // quit, as the login window's close does.
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    // Static because the application keeps only a pointer to it, which must stay valid after this
    // function returns.
    static QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(QLocale::Persian), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslations);
    QFont font(QStringLiteral("Noto Sans Arabic UI"));
    font.setPointSize(10);
    QApplication::setFont(font);
    Messages::setTitle(TF_Main::title);
    installWindowHabits();
    // A save or a delete shows the busy cursor while it runs, waits for a lock included.
    TDatabase::setBusyHook([](bool busy) {
        // Only the windows' thread owns the cursor.
        if (QThread::currentThread() != qApp->thread())
            return;
        // Qt stacks override cursors, so each true needs its own false: after two of the first,
        // one restore still leaves the wait cursor.
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

QString startupConnectionFailure(const QString& serverText)
{
    return QStringLiteral("اتصال به سرور امکان پذير نيست") + QStringLiteral("\n\n") + serverText;
}

} // namespace vrn
