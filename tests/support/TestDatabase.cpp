/*
 * Gives each test a database on a shared test server and points the program's own connection at
 * it. One administrative connection, opened by the first database and reused by name, creates and
 * drops the databases, while the tables are filled through the program's connection. The login
 * chosen with actAs outlives a single database: it is kept in a file-level variable, and each
 * constructor applies it again once the schema is loaded. Setup failures found here end the whole
 * process instead of failing one test.
 */
#include "support/TestDatabase.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include "common/AppState.h"
#include "common/RightsGuard.h"
#include "data/Database.h"
#include "data/Users.h"

namespace vrn::test {
namespace {

const QString adminName = QStringLiteral("vrn_test_admin");
// The test database open now, if any.
const TestDatabase* current = nullptr;
// The user named by actAs, who gets an account in each test database.
QString actingUser;

[[noreturn]] void abortTest(const QString& why)
{
    // The text is passed as an argument to "%s", so a percent sign in an SQL statement is not read
    // as a format.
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
    // The process id keeps test programs running side by side apart, and the counter separates
    // databases within one program. The first database of "grid-test" in process 4321 becomes
    // t_grid_test_4321_1.
    m_name = QStringLiteral("t_%1_%2_%3")
                 .arg(QCoreApplication::applicationName().left(20))
                 .arg(QCoreApplication::applicationPid())
                 .arg(++counter);
    m_name.replace(QLatin1Char('-'), QLatin1Char('_'));
    // Process ids are reused, so a run that died before its destructor may have left this name
    // behind.
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    adminExec(
        QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_persian_ci").arg(m_name));

    // No one is logged in to a new database but the user the test acts as (below, once it is filled).
    appState().userId = 0;
    appState().changingUser = false;
    // As the program wires it at start-up: rights are read from this database.
    RightsGuard::setRightReader(
        [](const QString& right) { return UserStore().holds(appState().userId, right); });
    TDatabase& db = TDatabase::instance();
    db.open(settings());
    if (shape == Shape::Current)
        db.runScript(readFile(QStringLiteral(":/data/schema.sql")));
    else if (shape == Shape::Old)
        db.runScript(readFile(QStringLiteral(VRN_TEST_FIXTURES "/old_schema.sql")));
    m_shape = shape;
    current = this;
    // Comes last because it needs m_shape, the open connection and the user table from the schema.
    addActingAccount();
}

TestDatabase::~TestDatabase()
{
    // A database made later may have taken this place, and its entry must stay.
    if (current == this)
        current = nullptr;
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
    // The administrative connection is shared, so unqualified table names follow the latest call
    // of admin() on any TestDatabase.
    QSqlQuery(db).exec(QStringLiteral("USE `%1`").arg(m_name));
    return db;
}

qint64 TestDatabase::addAccount(const QString& userName, const QStringList& rights) const
{
    Row row = {{QStringLiteral("user_name"), userName},
               {QStringLiteral("password"), PasswordHash::make(userName)},
               {QStringLiteral("name"), userName}};
    // A held right is stored as -1 and a missing one as 0; an empty list gives -1 in every right
    // column.
    for (const QString& right : Rights::all)
        row.append({right, rights.isEmpty() || rights.contains(right) ? -1 : 0});
    return TDatabase::instance().insert(QStringLiteral("user"), row);
}

void TestDatabase::addActingAccount() const
{
    const QString user = appState().username;
    if (m_shape != Shape::Current || user.isEmpty() || user != actingUser)
        return;
    // Logged in as that account: the rights and the writes follow it.
    const QVariant id = TDatabase::instance().scalar(
        QStringLiteral("SELECT id_user FROM user WHERE CAST(user_name AS BINARY) = CAST(? AS BINARY) "
                       "ORDER BY id_user LIMIT 1"),
        {user});
    appState().userId = id.isValid() ? id.toLongLong() : addAccount(user);
}

void TestDatabase::actAs(const QString& userName)
{
    // Both names must be equal before addActingAccount runs, or it returns without logging in.
    appState().username = userName;
    actingUser = userName;
    if (current)
        current->addActingAccount();
}

} // namespace vrn::test
