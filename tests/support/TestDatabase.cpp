#include "support/TestDatabase.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include "data/Database.h"
#include "data/Users.h"

namespace vrn::test {
namespace {

const QString adminName = QStringLiteral("vrn_test_admin");

[[noreturn]] void abortTest(const QString& why)
{
    qFatal("%s", qPrintable(why));
    std::abort();
}

void adminExec(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(adminName));
    if (!q.exec(sql))
        abortTest(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
}

} // namespace

ConnectionSettings TestDatabase::server()
{
    const QString path = qEnvironmentVariable("VRN_CONNECTION_FILE");
    if (path.isEmpty() || !QFile::exists(path))
        abortTest(
            QStringLiteral("VRN_CONNECTION_FILE names no connection file: run the tests with scripts/test"));
    return ConnectionSettings::fromFile(path);
}

QString TestDatabase::readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        abortTest(QStringLiteral("cannot read %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

TestDatabase::TestDatabase(Shape shape)
{
    static int counter = 0;
    const ConnectionSettings s = server();
    if (!QSqlDatabase::contains(adminName)) {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), adminName);
        admin.setHostName(s.server);
        admin.setPort(s.port.toInt());
        admin.setUserName(s.user);
        admin.setPassword(s.password);
        QString error;
        if (!admin.open())
            abortTest(QStringLiteral("test server: %1").arg(admin.lastError().text()));
        if (!TDatabase::makeSessionStrict(admin, &error))
            abortTest(QStringLiteral("test server: %1").arg(error));
    }
    m_name = QStringLiteral("t_%1_%2_%3")
                 .arg(QCoreApplication::applicationName().left(20))
                 .arg(QCoreApplication::applicationPid())
                 .arg(++counter);
    m_name.replace(QLatin1Char('-'), QLatin1Char('_'));
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    adminExec(
        QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_persian_ci").arg(m_name));

    TDatabase& db = TDatabase::instance();
    db.open(settings());
    if (shape == Shape::Current)
        db.runScript(readFile(QStringLiteral(":/data/schema.sql")));
    else if (shape == Shape::Old)
        db.runScript(readFile(QStringLiteral(VRN_TEST_FIXTURES "/old_schema.sql")));
}

TestDatabase::~TestDatabase()
{
    TDatabase::instance().close();
    QSqlQuery q(QSqlDatabase::database(adminName));
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
}

ConnectionSettings TestDatabase::settings() const
{
    ConnectionSettings s = server();
    s.database = m_name;
    return s;
}

QSqlDatabase TestDatabase::admin() const
{
    QSqlDatabase db = QSqlDatabase::database(adminName);
    QSqlQuery(db).exec(QStringLiteral("USE `%1`").arg(m_name));
    return db;
}

qint64 TestDatabase::addAccount(const QString& userName, const QStringList& rights) const
{
    Row row = {{QStringLiteral("user_name"), userName},
               {QStringLiteral("password"), PasswordHash::make(userName)},
               {QStringLiteral("name"), userName}};
    for (const QString& right : Rights::all)
        row.append({right, rights.isEmpty() || rights.contains(right) ? -1 : 0});
    return TDatabase::instance().insert(QStringLiteral("user"), row);
}

} // namespace vrn::test
