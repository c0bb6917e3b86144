/*
 * Reads and writes the values of a database connection as an INI file. Loading starts from the
 * struct's built-in defaults and lets each key found in the file replace one; saving writes the
 * same keys back, so both sides must keep the same key names. The default path is only worked out
 * here, and callers pass it to the other two themselves.
 */
#include "data/ConnectionSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace vrn {

ConnectionSettings ConnectionSettings::fromFile(const QString& path)
{
    ConnectionSettings s;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return s;
    QSettings file(path, QSettings::IniFormat);
    s.server = file.value(QStringLiteral("server_add"), s.server).toString();
    s.port = file.value(QStringLiteral("port"), s.port).toString();
    s.user = file.value(QStringLiteral("mysql_user"), s.user).toString();
    s.password = file.value(QStringLiteral("mysql_pass"), s.password).toString();
    s.database = file.value(QStringLiteral("db_name"), s.database).toString();
    return s;
}

QString ConnectionSettings::defaultFilePath()
{
    const QString env = qEnvironmentVariable("VRN_CONNECTION_FILE");
    if (!env.isEmpty())
        return env;
    const QString base =
        qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
    return base + QStringLiteral("/varnik/connection.ini");
}

void ConnectionSettings::save(const QString& path) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // The inner block destroys the QSettings, which writes the file out, before the
        // permissions are narrowed to the owner below.
        QSettings file(path, QSettings::IniFormat);
        file.setValue(QStringLiteral("server_add"), server);
        file.setValue(QStringLiteral("port"), port);
        file.setValue(QStringLiteral("mysql_user"), user);
        file.setValue(QStringLiteral("mysql_pass"), password);
        file.setValue(QStringLiteral("db_name"), database);
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace vrn
