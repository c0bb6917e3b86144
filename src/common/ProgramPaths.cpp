/*
 * Builds the program's paths from two roots, the executable's folder and the user's XDG folders.
 * Getters for files in the user's folders create the folder on the way, so a caller can write at
 * once. The executable's folder comes from QCoreApplication, so the application object must exist
 * first.
 */
#include "common/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace vrn::ProgramPaths {
namespace {
QString configBase()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")) +
           QStringLiteral("/varnik");
}
// Returns a reference to the one stored path, which setReportFormsDir assigns through.
QString& reportFormsOverride()
{
    static QString path;
    return path;
}
} // namespace

QString programDir()
{
    return QCoreApplication::applicationDirPath();
}

QString skinsDir()
{
    return programDir() + QStringLiteral("/skins");
}

QString reportFormsDir()
{
    return reportFormsOverride().isEmpty() ? programDir() + QStringLiteral("/report_forms")
                                           : reportFormsOverride();
}

void setReportFormsDir(const QString& path)
{
    reportFormsOverride() = path;
}

QString gridLayoutFile()
{
    const QFileInfo dir(programDir());
    const QString beside = programDir() + QStringLiteral("/config.Ini");
    const QFileInfo file(beside);
    // An existing file is judged by its own permissions, even in a read-only folder; a missing one
    // needs a folder in which it can be created.
    if (file.exists() ? file.isWritable() : dir.isWritable())
        return beside;
    QDir().mkpath(configBase());
    return configBase() + QStringLiteral("/config.Ini");
}

QString stateDir()
{
    const QString dir =
        qEnvironmentVariable("XDG_STATE_HOME", QDir::homePath() + QStringLiteral("/.local/state")) +
        QStringLiteral("/varnik");
    QDir().mkpath(dir);
    return dir;
}

QString stateFile()
{
    return stateDir() + QStringLiteral("/state.ini");
}

QString configFile()
{
    QDir().mkpath(configBase());
    return configBase() + QStringLiteral("/varnik.ini");
}

QString configValue(const char* environment, const QString& key, const QString& fallback)
{
    // A variable holding only blanks counts as unset and falls through to the settings file.
    const QString fromEnvironment = qEnvironmentVariable(environment).trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString fromSettings =
        QSettings(configFile(), QSettings::IniFormat).value(key).toString().trimmed();
    return fromSettings.isEmpty() ? fallback : fromSettings;
}

} // namespace vrn::ProgramPaths
