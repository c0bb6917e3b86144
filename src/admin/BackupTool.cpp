#include "admin/BackupTool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>

#include "common/Errors.h"
#include "common/FilePlace.h"
#include "common/ProgramPaths.h"
#include "common/RightsGuard.h"
#include "common/WaitForm.h"
#include "common/WindowHabits.h"
#include "data/Database.h"
#include "data/SchemaColumns.h"
#include "data/SchemaUpgrade.h"

namespace vrn::BackupTool {
namespace {

// Our own reasons, shown after the failure messages of the window.
namespace Texts {
const QString noDumpTool = QStringLiteral("برنامه mariadb-dump یا mysqldump پیدا نشد");
const QString noClientTool = QStringLiteral("برنامه mariadb یا mysql پیدا نشد");
const QString cannotStart = QStringLiteral("اجرای %1 ممکن نشد: %2");
const QString timedOut = QStringLiteral("%1 در زمان مقرر به پایان نرسید");
const QString exitCode = QStringLiteral("%1 با کد خطای %2 به پایان رسید");
const QString incomplete = QStringLiteral("فایل پشتیبان کامل نیست: %1");
const QString cannotWrite = QStringLiteral("فایل %1 نوشته نشد");
const QString noFile = QStringLiteral("فایل %1 پیدا نشد");
const QString badName = QStringLiteral("نام پایگاه داده پذیرفته نیست: %1");
const QString optionFile = QStringLiteral("فایل تنظیمات موقت ساخته نشد");
const QString missingTables = QStringLiteral("این جدول ها پس از بازگردانی در پایگاه داده نیستند: %1");
const QString missingColumns =
    QStringLiteral("این ستون ها پس از بازگردانی و بروزرسانی در پایگاه داده نیستند: %1");
const QString busy = QStringLiteral("ایستگاه دیگری در حال کار با اطلاعات است؛ برنامه را در آن ایستگاه "
                                    "ببندید و دوباره تلاش کنید.");
const QString diskFull = QStringLiteral("دیسک پر است و فایل پشتیبان در این پوشه نوشته نشد: %1");
const QString cancelled = QStringLiteral("%1 لغو شد");
const QString serverAway =
    QStringLiteral("سرور پایگاه داده پاسخ نمی دهد یا ارتباط با آن قطع شده است؛ %1 متوقف شد");
} // namespace Texts

const QString completionLine = QStringLiteral("-- Dump completed");

// What a dump needs of the loading session besides what the tool writes, so that the standard client
// alone loads it: the owners' table passes InnoDB's worst-case row size check only with strict mode off,
// as when the schema creates it. The first line of every dump of ours.
const QString sessionSettings = QStringLiteral(
    "/*!50500 SET @OLD_INNODB_STRICT_MODE=@@SESSION.innodb_strict_mode, SESSION innodb_strict_mode=0 */;");
const QString defaultCollation = QStringLiteral("utf8mb4_persian_ci");

StartObserver& observer()
{
    static StartObserver o;
    return o;
}

std::atomic<int> lockWait = 10;

// How often a running tool is looked at.
constexpr int pollMs = 200;

// A connection of the calling thread under a name of its own, removed when this goes away: the tools
// run on a worker thread, which may not use the program's connection.
class OwnConnection
{
public:
    // networkWaitSeconds 0: the program's usual wait on the network.
    explicit OwnConnection(const ConnectionSettings& s, int networkWaitSeconds = 0)
        : m_name(QStringLiteral("vrn-tool-%1-%2").arg(quintptr(QThread::currentThreadId())).arg(++m_count)),
          m_db(std::make_unique<TDatabase>(m_name))
    {
        m_db->setNetworkWaitSeconds(networkWaitSeconds);
        m_db->open(s);
    }
    ~OwnConnection()
    {
        m_db->close();
        m_db.reset();
        QSqlDatabase::removeDatabase(m_name);
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;
    TDatabase& db() { return *m_db; }

private:
    static inline std::atomic<int> m_count = 0;
    QString m_name;
    std::unique_ptr<TDatabase> m_db;
};

// The dump tool takes no init command that would bound its session's lock wait, so the server's
// process list is watched instead. The dump's own session is found exactly: its data statements carry a
// condition that always holds and names a random token of this watch, and once a statement with the token
// has been seen its session's id is kept. That session alone is ended when it has waited for a lock past
// the bound, whatever statement it waits in; other sessions, of whatever account, are never touched. The
// dump's other statements take only locks that wait for an exclusive lock held while its holder works.
// The looks also tell whether the server still answers: a tool whose server went away or froze is ended
// rather than waited for.
class LockWatch
{
public:
    // A look at the process list is tiny: a server that does not answer it soon holds up the cancel.
    static constexpr int networkWaitSeconds = 5;

    explicit LockWatch(const ConnectionSettings& s)
        : m_server(s), m_token(QStringLiteral("vrn-dump-%1-%2")
                                   .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))
                                   .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0')))
    {
        // The process list needs no database, and the restore drops the tools' one meanwhile.
        m_server.database.clear();
        open();
    }

    // False once the server stopped answering: a look went unanswered or lost its connection, and a new
    // connection was refused or unanswered too. A failure of another kind (an account that may not look)
    // leaves the tool unwatched, to report the server's state itself.
    bool serverAnswers() const { return !m_away; }

    // The condition the dump's data statements carry (its --where), true for every row.
    QString condition() const { return QStringLiteral("'%1' <> ''").arg(m_token); }

    // True when the dump's own session had waited for a lock past the bound and was ended now.
    bool endLongWait()
    {
        if (!m_connection)
            return false;
        QSqlQuery q(m_connection->db().connection());
        q.prepare(
            QStringLiteral("SELECT ID, COMMAND = 'Query' AND STATE LIKE 'Waiting for%lock' AND TIME >= ? "
                           "FROM information_schema.PROCESSLIST "
                           "WHERE ID <> CONNECTION_ID() AND (ID = ? OR INFO LIKE ?)"));
        q.addBindValue(lockWaitSeconds());
        q.addBindValue(m_sessionId);
        q.addBindValue(QLatin1Char('%') + m_token + QLatin1Char('%'));
        if (!q.exec()) {
            if (TDatabase::unreachable(DbError(QString(), q.lastError().nativeErrorCode()))) {
                // The connection went: another is opened, which tells whether the server is there.
                q = QSqlQuery();
                m_connection.reset();
                open();
            }
            return false;
        }
        qint64 waiting = 0;
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            if (m_sessionId == 0)
                m_sessionId = id;
            // Only the session first seen with the token is the dump's.
            if (id == m_sessionId && q.value(1).toInt() == 1)
                waiting = id;
        }
        if (waiting == 0)
            return false;
        QSqlQuery kill(m_connection->db().connection());
        return kill.exec(QStringLiteral("KILL CONNECTION %1").arg(waiting));
    }

private:
    void open()
    {
        try {
            m_connection.emplace(m_server, std::min(networkWaitSeconds, TDatabase::defaultNetworkWait()));
        } catch (const DbError& e) {
            m_connection.reset();
            m_away = TDatabase::unreachable(e);
        }
    }

    ConnectionSettings m_server;
    QString m_token;
    qint64 m_sessionId = 0; // the dump's session, once seen
    std::optional<OwnConnection> m_connection;
    bool m_away = false;
};

QString findTool(const QStringList& names)
{
    for (const QString& name : names) {
        const QFileInfo beside(QDir(ProgramPaths::programDir()).filePath(name));
        if (beside.isFile() && beside.isExecutable())
            return beside.absoluteFilePath();
    }
    for (const QString& name : names) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Names are put into statements between backticks and quotes, so only plain ones are accepted.
bool plainDatabaseName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$][A-Za-z0-9_$-]*$"));
    return plain.match(name).hasMatch();
}

QString quoted(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    v.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    v.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    v.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// The connection values for a tool; the file is created 0600 and removed when this goes away.
class OptionFile
{
public:
    explicit OptionFile(const ConnectionSettings& s)
        : m_file(QDir(QDir::tempPath()).filePath(QStringLiteral("vrn-client-XXXXXX.cnf")))
    {
        m_ok = m_file.open() && m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
               m_file.write(optionFileText(s).toUtf8()) >= 0 && m_file.flush();
    }
    bool ok() const { return m_ok; }
    // Must come first on the tool's command line.
    QString argument() const { return QStringLiteral("--defaults-extra-file=") + m_file.fileName(); }

private:
    QTemporaryFile m_file;
    bool m_ok = false;
};

// The clerk pressed the cancel of the wait this tool runs under (a tool run outside a wait has none).
bool clerkCancelled()
{
    return waitJobRunning() && waitJobCancelled();
}

// The result of a tool the clerk's cancel ended.
Result cancelledRun(const QString& name)
{
    Result r{false, Texts::cancelled.arg(name)};
    r.cancelled = true;
    return r;
}

// The result of a tool whose server went away or stopped answering.
Result serverAwayRun(const QString& name)
{
    Result r{false, Texts::serverAway.arg(name)};
    r.serverAway = true;
    return r;
}

// The client tools' own words for a server they lost or could not reach (ERROR 2013, "Got error: 2006").
bool lostTheServer(const QString& toolOutput)
{
    static const QRegularExpression lost(
        QStringLiteral("\\b(?:ERROR|error:?) (?:2002|2003|2005|2006|2013|2055)\\b"));
    return lost.match(toolOutput).hasMatch();
}

// The client tools' own words for a server they could not connect to at all (ERROR 2002, 2003, 2005).
bool neverConnected(const QString& toolOutput)
{
    static const QRegularExpression refused(QStringLiteral("^ERROR (?:2002|2003|2005)\\b"));
    return refused.match(toolOutput.trimmed()).hasMatch();
}

// Runs a tool to its end. With a watch, the tool's session is ended when it waits for a lock past the
// bound, for the whole run, and the tool's failure is then told as another workstation's hold.
// The tool's output is appended to outputFile when one is given. The wait window's cancel ends it.
Result run(const QString& program, const QStringList& arguments, const QString& inputFile, int timeoutMs,
           LockWatch* watch = nullptr, const QString& outputFile = {})
{
    const QString name = QFileInfo(program).fileName();
    const auto notStarted = [](Result r) {
        r.untouched = true;
        return r;
    };
    if (clerkCancelled())
        return notStarted(cancelledRun(name));
    if (watch && !watch->serverAnswers())
        return notStarted(serverAwayRun(name));
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    if (outputFile.isEmpty())
        p.setStandardOutputFile(QProcess::nullDevice());
    else
        p.setStandardOutputFile(outputFile, QIODevice::Append);
    if (!inputFile.isEmpty())
        p.setStandardInputFile(inputFile);
    p.start();
    if (!p.waitForStarted())
        return {false, Texts::cannotStart.arg(name, p.errorString())};
    if (observer())
        observer()(program, arguments);
    const QDeadlineTimer deadline(timeoutMs);
    bool heldOff = false;
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(pollMs)) {
        if (clerkCancelled()) {
            p.kill();
            p.waitForFinished(5000);
            return cancelledRun(name);
        }
        if (watch && watch->endLongWait())
            heldOff = true; // the tool ends with its lost connection
        if (watch && !watch->serverAnswers()) {
            p.kill();
            p.waitForFinished(5000);
            return serverAwayRun(name);
        }
        if (deadline.hasExpired()) {
            p.kill();
            p.waitForFinished(5000);
            return {false, Texts::timedOut.arg(name)};
        }
    }
    const QString output = QString::fromLocal8Bit(p.readAllStandardError());
    const QString errors = toolExcerpt(output, name);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (heldOff)
            return {false, Texts::busy, true};
        Result r{false, errors.isEmpty() ? Texts::exitCode.arg(name).arg(p.exitCode()) : errors};
        r.serverAway = lostTheServer(output);
        r.untouched = neverConnected(output);
        return r;
    }
    return {true, errors};
}

// The client's statements wait for a lock no longer than the bound.
QString boundedLockWait()
{
    return QStringLiteral("lock_wait_timeout = %1, innodb_lock_wait_timeout = %1").arg(lockWaitSeconds());
}

// The tool could not write its file for lack of space (ENOSPC is errno 28).
bool diskFull(const QString& toolErrors)
{
    static const QRegularExpression noSpace(QStringLiteral("\\b(?:errno|Errcode):? 28\\b"));
    return noSpace.match(toolErrors).hasMatch();
}

// A dump holds the whole database (password hashes, clients' phones): only its owner may read it.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates a part file readable by its owner only, holding the first line, for the tool to append to.
bool createPrivate(const QString& part, const QString& firstLine)
{
    QFile f(part);
    const QByteArray line = firstLine.toUtf8() + '\n';
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) && f.setPermissions(ownerOnly) &&
           f.write(line) == line.size() && f.flush();
}

// A failure of the file written or its folder.
Result folderFailure(const QString& error)
{
    Result r{false, error};
    r.folderFault = true;
    return r;
}

// Replaces target with a finished part file.
Result putInPlace(const QString& part, const QString& target)
{
    if (!isCompleteDump(part)) {
        QFile::remove(part);
        return folderFailure(Texts::incomplete.arg(isolateLeftToRight(target)));
    }
    // A copy takes its source's mode; a file system without modes (a flash drive) may refuse.
    QFile::setPermissions(part, ownerOnly);
    // On the disk before it replaces an older backup of the same name in one step (a failure leaves that
    // as it was), and the rename on the disk before the backup is told done.
    if (!vrn::putInPlace(part, target)) {
        QFile::remove(part);
        return folderFailure(Texts::cannotWrite.arg(isolateLeftToRight(target)));
    }
    return {true, {}};
}

} // namespace

int lockWaitSeconds()
{
    return lockWait;
}

void setLockWaitSeconds(int seconds)
{
    lockWait = seconds;
}

QString dumpTool()
{
    return findTool({QStringLiteral("mariadb-dump"), QStringLiteral("mysqldump")});
}

QString clientTool()
{
    return findTool({QStringLiteral("mariadb"), QStringLiteral("mysql")});
}

QString optionFileText(const ConnectionSettings& s)
{
    return QStringLiteral("[client]\nhost=%1\nport=%2\nuser=%3\npassword=%4\n")
        .arg(quoted(s.server), quoted(s.port), quoted(s.user), quoted(s.password));
}

bool isCompleteDump(const QString& filePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0)
        return false;
    // The completion line is followed by at most a blank line.
    const qint64 tail = 256;
    f.seek(qMax<qint64>(0, f.size() - tail));
    const QString end = QString::fromUtf8(f.readAll());
    return end.contains(completionLine);
}

bool isWholeDump(const QString& filePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // mariadb-dump and mysqldump open with "-- MariaDB dump 10.19 ..." or "-- MySQL dump 10.13 ...",
    // newer mariadb-dump after a line that turns the client's sandbox mode on.
    // A dump of this program's opens with the session settings it needs first.
    static const QRegularExpression header(
        QStringLiteral(
            "^(?:%1\\r?\\n)?"
            "(?:/\\*M!999999\\\\- enable the sandbox mode \\*/ *\\r?\\n)?-- (?:MariaDB|MySQL) dump \\d")
            .arg(QRegularExpression::escape(sessionSettings)));
    return header.match(QString::fromUtf8(f.read(512))).hasMatch() && isCompleteDump(filePath);
}

QStringList missingTables(TDatabase& db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT LOWER(TABLE_NAME) FROM information_schema.TABLES "
                                         "WHERE TABLE_SCHEMA = ?"),
                          {db.databaseName()});
    QStringList present;
    while (q.next())
        present << q.value(0).toString();
    QStringList missing;
    for (const TableColumns& t : schemaTables())
        if (!present.contains(t.table.toLower()))
            missing << t.table;
    return missing;
}

QStringList missingColumns(TDatabase& db)
{
    const QStringList absent = missingTables(db);
    QStringList missing;
    for (const TableColumns& t : schemaTables()) {
        if (absent.contains(t.table))
            continue;
        for (const QString& c : db.missingColumns(t.table))
            missing << t.table + QLatin1Char('.') + c;
    }
    return missing;
}

Result dump(const ConnectionSettings& s, const QString& filePath, int timeoutMs)
{
    const QString tool = dumpTool();
    if (tool.isEmpty())
        return {false, Texts::noDumpTool};
    if (!plainDatabaseName(s.database))
        return {false, Texts::badName.arg(s.database)};
    OptionFile options(s);
    if (!options.ok())
        return {false, Texts::optionFile};
    const QString part = filePath + QStringLiteral(".part");
    QFile::remove(part);
    // However the dump ends, its part file goes: a finished one has been renamed by then.
    const auto dropPart = qScopeGuard([&part] { QFile::remove(part); });
    // The tool's output follows the session settings it needs.
    if (!createPrivate(part, sessionSettings))
        return folderFailure(Texts::cannotWrite.arg(isolateLeftToRight(filePath)));
    LockWatch watch(s);
    // No --databases: the file names no database, so it can be loaded into any database name.
    const QStringList arguments = {options.argument(),
                                   QStringLiteral("--single-transaction"),
                                   QStringLiteral("--routines"),
                                   QStringLiteral("--triggers"),
                                   QStringLiteral("--hex-blob"),
                                   QStringLiteral("--default-character-set=utf8mb4"),
                                   QStringLiteral("--where=") + watch.condition(),
                                   s.database};
    Result r = run(tool, arguments, {}, timeoutMs, &watch, part);
    if (!r.ok) {
        if (diskFull(r.error))
            return folderFailure(Texts::diskFull.arg(isolateLeftToRight(QFileInfo(filePath).absolutePath())) +
                                 QLatin1Char('\n') + isolateLeftToRight(r.error));
        return r;
    }
    return putInPlace(part, filePath);
}

Result copyDump(const QString& from, const QString& to)
{
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(from, part) || QFileInfo(part).size() != QFileInfo(from).size()) {
        QFile::remove(part);
        return folderFailure(Texts::cannotWrite.arg(isolateLeftToRight(to)));
    }
    return putInPlace(part, to);
}

Result restore(const ConnectionSettings& s, const QString& filePath, int timeoutMs)
{
    const QString tool = clientTool();
    if (tool.isEmpty())
        return {false, Texts::noClientTool};
    if (!plainDatabaseName(s.database))
        return {false, Texts::badName.arg(s.database)};
    if (!QFileInfo(filePath).isFile())
        return {false, Texts::noFile.arg(isolateLeftToRight(filePath))};
    OptionFile options(s);
    if (!options.ok())
        return {false, Texts::optionFile};

    // The database is made anew with the collation it had, the program's own when it was missing.
    const QString recreate =
        QStringLiteral("SET @c := (SELECT DEFAULT_COLLATION_NAME FROM information_schema.SCHEMATA "
                       "WHERE SCHEMA_NAME = '%1'); "
                       "DROP DATABASE IF EXISTS `%1`; "
                       "SET @s := CONCAT('CREATE DATABASE `%1` COLLATE ', IFNULL(@c, '%2')); "
                       "PREPARE st FROM @s; EXECUTE st; DEALLOCATE PREPARE st;")
            .arg(s.database, defaultCollation);
    // A client whose server went away never goes on with the rest on a new session; a server that stops
    // answering is watched for.
    LockWatch watch(s);
    // A drop that cannot lock every table within the bound gives up before it drops any.
    Result r = run(tool,
                   {options.argument(), QStringLiteral("--default-character-set=utf8mb4"),
                    QStringLiteral("--skip-reconnect"),
                    QStringLiteral("--init-command=SET SESSION ") + boundedLockWait(),
                    QStringLiteral("--execute=") + recreate},
                   {}, timeoutMs, &watch);
    if (!r.ok) {
        static const QRegularExpression lockWaitTimeout(QStringLiteral("\\bERROR 1205\\b"));
        if (lockWaitTimeout.match(r.error).hasMatch())
            return {false, Texts::busy, true};
        return r;
    }
    // The owners' table only passes InnoDB's worst-case row size check with strict mode off,
    // as when the schema creates it.
    Result loaded =
        run(tool,
            {options.argument(), QStringLiteral("--default-character-set=utf8mb4"),
             QStringLiteral("--skip-reconnect"),
             QStringLiteral("--init-command=SET SESSION innodb_strict_mode = 0, ") + boundedLockWait(),
             s.database},
            filePath, timeoutMs, &watch);
    // The database was dropped and made anew: a load that never began has changed it all the same.
    loaded.untouched = false;
    return loaded;
}

int rollbackWaitSeconds()
{
    return 4 * TDatabase::defaultNetworkWait();
}

QString toolExcerpt(const QString& output, const QString& toolName)
{
    constexpr qsizetype maxLines = 4;
    constexpr qsizetype maxCharacters = 300;
    QStringList lines;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        // The client frames a statement it echoes with lines of dashes.
        if (!text.isEmpty() && !text.startsWith(QLatin1String("-----")))
            lines << text;
    }
    const QRegularExpression told(QStringLiteral("^(?:ERROR\\b|%1:|mysql\\w*:|mariadb\\w*:)")
                                      .arg(QRegularExpression::escape(toolName)));
    const QStringList errors = lines.filter(told);
    const QStringList& chosen = errors.isEmpty() ? lines : errors;
    // The last are the ones that ended the tool.
    QStringList kept = chosen.mid(std::max<qsizetype>(0, chosen.size() - maxLines));
    for (QString& line : kept)
        if (line.size() > maxCharacters)
            line = line.left(maxCharacters) + QStringLiteral("…");
    return kept.join(QLatin1Char('\n'));
}

QString localFolder(const QString& configured)
{
    if (configured.isEmpty())
        return {};
    if (configured.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(configured);
    QString rest = configured;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString drive;
    static const QRegularExpression driveLetter(QStringLiteral("^([A-Za-z]):"));
    if (const QRegularExpressionMatch m = driveLetter.match(rest); m.hasMatch()) {
        drive = m.captured(1).toLower();
        rest = rest.mid(m.capturedLength());
    }
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    QStringList parts{documents};
    if (!drive.isEmpty())
        parts << drive;
    if (!rest.isEmpty())
        parts << rest;
    return QDir::cleanPath(parts.join(QLatin1Char('/')));
}

namespace {

QString listed(const QStringList& names)
{
    return names.join(QStringLiteral("، "));
}

// The data just loaded, checked and brought to this version's tables. A file that held only part of the
// data, or another program's, loads without an error: every table the upgrade cannot make must be there.
// Data of an older version is upgraded as at start-up; then every table and column must be there.
Result bringUpToDate(TDatabase& db, RestoreOutcome& o)
{
    const QStringList missing = missingTables(db);
    const QStringList creatable = tablesTheUpgradeCreates();
    for (const QString& table : missing)
        if (!creatable.contains(table))
            return {false, Texts::missingTables.arg(listed(missing))};
    if (missing.isEmpty() && missingColumns(db).isEmpty())
        return {true, {}};
    o.upgraded = true;
    runSchemaUpgrade(
        [&o](const UpgradeNote& note) {
            if (note.kind != UpgradeNote::Kind::Information)
                o.upgradeWarnings << note.text;
        },
        db);
    if (const QStringList still = missingTables(db); !still.isEmpty())
        return {false, Texts::missingTables.arg(listed(still))};
    if (const QStringList still = missingColumns(db); !still.isEmpty())
        return {false, Texts::missingColumns.arg(listed(still))};
    return {true, {}};
}

// Waits until the server answers a connection of its own again; false when it has not by the deadline.
bool serverBack(const ConnectionSettings& s, const QDeadlineTimer& deadline)
{
    ConnectionSettings server = s;
    server.database.clear();
    for (;;) {
        try {
            OwnConnection trial(server,
                                std::min(LockWatch::networkWaitSeconds, TDatabase::defaultNetworkWait()));
            trial.db().exec(QStringLiteral("SELECT 1"));
            return true;
        } catch (const DbError&) {
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(500);
    }
}

// Loads the safety copy: once the server answers, and again while it goes away half way, within the
// rollback's wait.
Result rollBack(const ConnectionSettings& s, const QString& safetyPath)
{
    const QDeadlineTimer deadline{std::chrono::seconds(rollbackWaitSeconds())};
    for (;;) {
        if (!serverBack(s, deadline))
            return serverAwayRun(QFileInfo(clientTool()).fileName());
        const Result back = restore(s, safetyPath);
        if (back.ok || !back.serverAway || deadline.hasExpired())
            return back;
    }
}

// The tools' part of a restore, on the worker thread; the program's connection is closed meanwhile.
RestoreOutcome restoreWithTools(const ConnectionSettings& s, const QString& filePath,
                                const QString& safetyPath)
{
    RestoreOutcome o;
    const Result safety = dump(s, safetyPath);
    if (!safety.ok) {
        o.error = safety.error;
        o.busy = safety.busy;
        return o;
    }
    o.safetyCopyMade = true;
    Result loaded = restore(s, filePath);
    if (loaded.busy || loaded.untouched) {
        // Nothing was dropped: there is nothing to put back, and the safety copy is of no use.
        QFile::remove(safetyPath);
        o.error = loaded.error;
        o.busy = loaded.busy;
        o.untouched = loaded.untouched;
        return o;
    }
    if (loaded.ok) {
        try {
            OwnConnection check(s);
            loaded = bringUpToDate(check.db(), o);
        } catch (const DbError& e) {
            loaded = {false, e.text()};
        }
    }
    if (loaded.ok) {
        o.restored = true;
    } else {
        o.error = loaded.error;
        const Result back = rollBack(s, safetyPath);
        o.rolledBack = back.ok;
        if (!back.ok)
            o.error += QLatin1Char('\n') + back.error;
    }
    return o;
}

} // namespace

namespace {

// The id the next account would take: above every account the database has held, those deleted since
// included. Null when it cannot be read.
QVariant nextAccountId(TDatabase& db)
{
    try {
        return db.scalar(
            QStringLiteral("SELECT GREATEST(COALESCE((SELECT AUTO_INCREMENT FROM information_schema.TABLES "
                           "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'user'), 1), "
                           "COALESCE((SELECT MAX(id_user) FROM user), 0) + 1)"));
    } catch (const Error&) {
        return {};
    }
}

// An account made after the restore never takes the id of one the restore removed: a session still
// logged in with that id would act with the new account's rights.
void keepAccountIdsUnused(TDatabase& db, const QVariant& nextId)
{
    if (!nextId.isValid() || !db.isOpen())
        return;
    try {
        // Part of the restore itself, whatever account the restored data holds.
        const RightsGuard::Unchecked restoring;
        db.exec(QStringLiteral("ALTER TABLE user AUTO_INCREMENT = %1").arg(nextId.toULongLong()));
    } catch (const Error&) {
        // A restored database without the accounts table has no ids to keep.
    }
}

} // namespace

RestoreOutcome restoreDatabase(TDatabase& db, const QString& filePath, const QString& safetyPath)
{
    RestoreOutcome o;
    const ConnectionSettings s = db.settings();
    if (!isWholeDump(filePath)) {
        o.error = Texts::incomplete.arg(isolateLeftToRight(filePath));
        o.reconnected = db.isOpen();
        return o;
    }
    const QVariant nextId = nextAccountId(db);
    // The program's own session holds nothing while the database is replaced.
    db.close();
    try {
        runWithWaitWindow([&] { o = restoreWithTools(s, filePath, safetyPath); });
    } catch (const Error& e) {
        o.error = e.text();
    } catch (const std::exception& e) {
        o.error = QString::fromUtf8(e.what());
    }
    try {
        db.open(s);
    } catch (const DbError& e) {
        o.error += (o.error.isEmpty() ? QString() : QStringLiteral("\n")) + e.text();
    }
    o.reconnected = db.isOpen();
    keepAccountIdsUnused(db, nextId);
    return o;
}

void setStartObserver(StartObserver o)
{
    observer() = std::move(o);
}

} // namespace vrn::BackupTool
