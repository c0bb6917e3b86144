// The five server values of a database connection, with the built-in defaults.
#pragma once

#include <QString>

namespace vrn {

struct ConnectionSettings
{
    QString server = QStringLiteral("127.0.0.1");
    QString port = QStringLiteral("3306");
    QString user = QStringLiteral("root");
    QString password = QStringLiteral("8642");
    QString database = QStringLiteral("vrndb");

    // The built-in connection, overridden by the keys present in the connection file.
    static ConnectionSettings fromFile(const QString& path);
    // $VRN_CONNECTION_FILE, else connection.ini in the user's config folder.
    static QString defaultFilePath();
    void save(const QString& path) const;

    bool operator==(const ConnectionSettings&) const = default;
};

} // namespace vrn
