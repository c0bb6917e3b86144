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
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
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
const QString unreadable = QStringLiteral("فایل %1 تا پایان خوانده نشد");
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
// The wait window while the server does not answer: what the program waits for, and how long at most.
const QString waitingForServer = QStringLiteral("سرور پایگاه داده پاسخ نمی دهد.\nبرنامه منتظر پاسخ سرور "
                                                "است تا %1.\nحداکثر %2 ثانیه دیگر صبر می کند.");
const QString toPutBack = QStringLiteral("اطلاعات پیش از بازگردانی را دوباره برقرار کند");
const QString toFinish = QStringLiteral("کار بازگردانی را به پایان برساند");
} // namespace Texts

const QString completionLine = QStringLiteral("-- Dump completed");

// What a dump needs of the loading session besides what the tool writes, so that the standard client
// alone loads it: the owners' table passes InnoDB's worst-case row size check only with strict mode off,
// as when the schema creates it. The first line of every dump of ours.
const QString sessionSettings = QStringLiteral(
    "/*!50500 SET @OLD_INNODB_STRICT_MODE=@@SESSION.innodb_strict_mode, SESSION innodb_strict_mode=0 */;");
const QString defaultCollation = QStringLiteral("utf8mb4_persian_ci");

// The restore's mark: a table of one row, made by a restore, never dumped.
const QString markTable = QStringLiteral("restore_under_way");

// What a load's client says on its standard output, each line before it sends its next statement: its
// session at the server, and that it goes on to the statements that change the data.
const QString sessionLine = QStringLiteral("vrn-session");
const QString changingLine = QStringLiteral("vrn-changing");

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

// A name between backticks, for a statement.
QString identifier(const QString& name)
{
    return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) +
           QLatin1Char('`');
}

// A text as a statement's literal, whatever characters it holds.
QString textLiteral(const QString& text)
{
    return QStringLiteral("_utf8mb4 X'%1'").arg(QString::fromLatin1(text.toUtf8().toHex()));
}

// The server alone, without the database: what a restore looks at and makes.
ConnectionSettings serverOf(const ConnectionSettings& s)
{
    ConnectionSettings server = s;
    server.database.clear();
    return server;
}

// A statement of a file that reaches beyond the database it is loaded into: one that drops, makes, changes
// or leaves a database. A dump of ours holds none; a dump of named databases does.
bool reachesBeyondTheDatabase(const QByteArray& line)
{
    static const QRegularExpression statement(
        QStringLiteral("^\\s*(?:/\\*!\\d*\\s*)?(?:(?:DROP|CREATE|ALTER)\\s+(?:DATABASE|SCHEMA)\\b|USE\\s)"),
        QRegularExpression::CaseInsensitiveOption);
    return statement.match(QString::fromUtf8(line.left(128))).hasMatch();
}

// What a load's client reads: first the statements that mark the restore and clear the database, then the
// file's lines, those that reach beyond the database passed over, then the closing statements. A file that
// cannot be read to its end, or whose end is not a dump's (cut short since it was checked), fails.
class LoadStream
{
public:
    static constexpr qint64 chunk = 1 << 20;

    LoadStream(QByteArray opening, const QString& filePath, QByteArray closing)
        : m_opening(std::move(opening)), m_file(filePath), m_closing(std::move(closing))
    {
    }
    bool open() { return m_file.open(QIODevice::ReadOnly); }
    // About a chunk more of the stream (a long line whole); empty at its end, or once the file failed
    // (failed() says so then).
    QByteArray next()
    {
        QByteArray part = std::exchange(m_opening, {});
        while (part.size() < chunk && !m_file.atEnd()) {
            const QByteArray line = m_file.readLine();
            if (line.isEmpty()) {
                m_failed = true;
                return {};
            }
            m_end = (m_end + line).right(tail);
            if (!reachesBeyondTheDatabase(line))
                part += line;
        }
        if (m_file.atEnd() && !m_ended) {
            m_ended = true;
            m_failed = !m_end.contains(completionLine.toUtf8());
            if (m_failed)
                return {};
            part += m_closing;
        }
        return part;
    }
    bool failed() const { return m_failed; }
    QString fileName() const { return m_file.fileName(); }

private:
    // The completion line is followed by at most a blank line.
    static constexpr qsizetype tail = 256;

    QByteArray m_opening;
    QFile m_file;
    QByteArray m_closing;
    QByteArray m_end; // the file's last bytes read
    bool m_ended = false;
    bool m_failed = false;
};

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

// Runs a tool to its end. With a watch, the tool's session is ended when it waits for a lock past the
// bound, for the whole run, and the tool's failure is then told as another workstation's hold.
// The tool reads input when one is given. Its output is appended to outputFile when one is given; else
// the lines of it that start with "vrn-" go into said, when given, on every path. The wait window's cancel
// ends it.
Result run(const QString& program, const QStringList& arguments, LoadStream* input, int timeoutMs,
           LockWatch* watch = nullptr, const QString& outputFile = {}, QStringList* said = nullptr)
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
    if (!outputFile.isEmpty())
        p.setStandardOutputFile(outputFile, QIODevice::Append);
    else if (!said)
        p.setStandardOutputFile(QProcess::nullDevice());
    if (!input)
        p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted())
        return notStarted({false, Texts::cannotStart.arg(name, p.errorString())});
    if (observer())
        observer()(program, arguments);
    // What the tool says, line by line as it comes and whatever way the run ends; only the program's own
    // lines are kept.
    QByteArray spoken;
    const auto hear = [&] {
        if (!said)
            return;
        spoken += p.readAllStandardOutput();
        const qsizetype end = spoken.lastIndexOf('\n') + 1;
        for (const QByteArray& line : spoken.left(end).split('\n'))
            if (line.startsWith("vrn-"))
                *said << QString::fromUtf8(line.trimmed());
        spoken.remove(0, end);
    };
    const auto heard = qScopeGuard([&] {
        hear();
        if (said && spoken.startsWith("vrn-"))
            *said << QString::fromUtf8(spoken.trimmed());
    });
    const auto stop = [&p] {
        p.kill();
        p.waitForFinished(5000);
    };
    const QDeadlineTimer deadline(timeoutMs);
    bool heldOff = false;
    bool inputDone = !input;
    QElapsedTimer looked;
    looked.start();
    while (p.state() != QProcess::NotRunning) {
        if (!inputDone && p.bytesToWrite() < LoadStream::chunk) {
            const QByteArray part = input->next();
            if (input->failed()) {
                // Ended, not given an end of input: a file read in part must not load as a whole one.
                stop();
                return {false, Texts::unreadable.arg(isolateLeftToRight(input->fileName()))};
            }
            if (part.isEmpty()) {
                p.closeWriteChannel();
                inputDone = true;
            } else {
                p.write(part);
            }
        }
        if (p.bytesToWrite() > 0)
            p.waitForBytesWritten(pollMs);
        else
            p.waitForFinished(pollMs);
        hear();
        if (looked.elapsed() < pollMs)
            continue;
        looked.restart();
        if (clerkCancelled()) {
            stop();
            return cancelledRun(name);
        }
        if (watch && watch->endLongWait())
            heldOff = true; // the tool ends with its lost connection
        if (watch && !watch->serverAnswers()) {
            stop();
            return serverAwayRun(name);
        }
        if (deadline.hasExpired()) {
            stop();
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
    const QStringList arguments = {
        options.argument(), QStringLiteral("--single-transaction"), QStringLiteral("--routines"),
        QStringLiteral("--triggers"), QStringLiteral("--hex-blob"),
        QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--where=") + watch.condition(),
        // A restore's mark is of the server's data as it is, not of a backup.
        QStringLiteral("--ignore-table=%1.%2").arg(s.database, markTable), s.database};
    Result r = run(tool, arguments, nullptr, timeoutMs, &watch, part);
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

std::optional<RestoreMark> restoreMark(TDatabase& db)
{
    try {
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT whole_copy, computer FROM %1.%2 WHERE id = 1 AND incomplete = 1")
                        .arg(identifier(db.databaseName()), identifier(markTable)));
        if (!q.next())
            return std::nullopt;
        return RestoreMark{q.value(0).toString(), q.value(1).toString()};
    } catch (const DbError& e) {
        // No restore has left a mark.
        if (e.code() == QLatin1String("1146"))
            return std::nullopt;
        throw;
    }
}

bool databaseMissing(const DbError& e)
{
    return e.code() == QLatin1String("1049");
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

// What the server holds before a restore: whether the database is there, and the mark of a restore that
// changed it and did not finish.
struct Found
{
    bool exists = false;
    std::optional<RestoreMark> mark;
};

Found lookAt(const ConnectionSettings& s)
{
    OwnConnection server(serverOf(s));
    Found found;
    found.exists = server.db()
                       .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA "
                                              "WHERE SCHEMA_NAME = ?"),
                               {s.database})
                       .toInt() > 0;
    if (found.exists) {
        OwnConnection database(s);
        found.mark = restoreMark(database.db());
    }
    return found;
}

// The objects a load replaces: every table, view and routine of the database but the mark.
struct Objects
{
    QStringList tables;
    QStringList views;
    QStringList procedures;
    QStringList functions;
};

Objects objectsOf(const ConnectionSettings& s)
{
    OwnConnection server(serverOf(s));
    Objects o;
    QSqlQuery tables = server.db().exec(
        QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE = 'VIEW' FROM information_schema.TABLES "
                       "WHERE TABLE_SCHEMA = ? ORDER BY TABLE_NAME"),
        {s.database});
    while (tables.next())
        if (tables.value(0).toString() != markTable)
            (tables.value(1).toBool() ? o.views : o.tables) << tables.value(0).toString();
    QSqlQuery routines = server.db().exec(
        QStringLiteral("SELECT ROUTINE_NAME, ROUTINE_TYPE = 'FUNCTION' FROM information_schema.ROUTINES "
                       "WHERE ROUTINE_SCHEMA = ? ORDER BY ROUTINE_NAME"),
        {s.database});
    while (routines.next())
        (routines.value(1).toBool() ? o.functions : o.procedures) << routines.value(0).toString();
    return o;
}

QString identifiers(const QStringList& names, const QString& after = {})
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << identifier(name) + after;
    return quoted.join(QStringLiteral(", "));
}

// The statements a load's client runs before the file. They make the database when it is missing and mark
// the restore, naming wholeCopy (a mark of a load that changed nothing goes; one of a load that changed the
// data stays incomplete), then say the session; they take every table, say that the changes begin, mark the
// data incomplete and drop every table, view and routine. Until the client says the changes begin, nothing
// of the data has changed: it sends a statement only once the one before has been answered.
QByteArray openingStatements(const ConnectionSettings& s, const Objects& o, const QString& wholeCopy,
                             bool incompleteAlready)
{
    const QString mark = identifier(markTable);
    QStringList st;
    st << QStringLiteral("SELECT CONCAT('%1 ', CONNECTION_ID(), ' ', (SELECT VARIABLE_VALUE FROM "
                         "information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME'))")
              .arg(sessionLine)
       << QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 COLLATE %2")
              .arg(identifier(s.database), defaultCollation)
       << QStringLiteral("USE %1").arg(identifier(s.database))
       << QStringLiteral(
              "CREATE TABLE IF NOT EXISTS %1 (`id` TINYINT NOT NULL PRIMARY KEY, `whole_copy` TEXT "
              "NOT NULL, `computer` VARCHAR(255) NOT NULL, `incomplete` TINYINT NOT NULL DEFAULT 0) "
              "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=%2")
              .arg(mark, defaultCollation)
       << QStringLiteral("DELETE FROM %1 WHERE `incomplete` = 0").arg(mark)
       << QStringLiteral(
              "INSERT INTO %1 (`id`, `whole_copy`, `computer`, `incomplete`) VALUES (1, %2, %3, %4) "
              "ON DUPLICATE KEY UPDATE `whole_copy` = VALUES(`whole_copy`), "
              "`computer` = VALUES(`computer`)")
              .arg(mark, textLiteral(wholeCopy), textLiteral(QSysInfo::machineHostName()))
              .arg(incompleteAlready ? 1 : 0)
       << QStringLiteral("SET FOREIGN_KEY_CHECKS = 0")
       << QStringLiteral("LOCK TABLES %1 WRITE%2")
              .arg(mark, o.tables.isEmpty()
                             ? QString()
                             : QStringLiteral(", ") + identifiers(o.tables, QStringLiteral(" WRITE")))
       << QStringLiteral("SELECT '%1'").arg(changingLine)
       << QStringLiteral("UPDATE %1 SET `incomplete` = 1").arg(mark);
    if (!o.tables.isEmpty())
        st << QStringLiteral("DROP TABLE IF EXISTS %1").arg(identifiers(o.tables));
    st << QStringLiteral("UNLOCK TABLES");
    if (!o.views.isEmpty())
        st << QStringLiteral("DROP VIEW IF EXISTS %1").arg(identifiers(o.views));
    for (const QString& name : o.procedures)
        st << QStringLiteral("DROP PROCEDURE IF EXISTS %1").arg(identifier(name));
    for (const QString& name : o.functions)
        st << QStringLiteral("DROP FUNCTION IF EXISTS %1").arg(identifier(name));
    st << QStringLiteral("SET FOREIGN_KEY_CHECKS = 1");
    return (st.join(QStringLiteral(";\n")) + QStringLiteral(";\n")).toUtf8();
}

// The load's client's session at the server: its id, in the server's run that had been up so long.
struct LoadSession
{
    qint64 id = 0;
    qint64 uptime = 0;
};

struct LoadRun
{
    Result result;
    std::optional<LoadSession> session; // once the client had said it
    bool changing = false;              // the client went on to the statements that change the data
};

// Loads filePath into the database of s in place of everything it holds, the mark naming wholeCopy
// meanwhile and, once the file is loaded, loadedCopy when given. When the table locks cannot be had within
// the lock wait, nothing has changed and the result is busy. Runs on any thread.
LoadRun load(const ConnectionSettings& s, const QString& filePath, const QString& wholeCopy,
             bool incompleteAlready, const QString& loadedCopy = {}, int timeoutMs = defaultTimeoutMs)
{
    LoadRun outcome;
    // A load that fails before its client runs has changed nothing.
    const auto notRun = [&outcome](Result r) {
        r.untouched = true;
        outcome.result = std::move(r);
        return outcome;
    };
    const QString tool = clientTool();
    if (tool.isEmpty())
        return notRun({false, Texts::noClientTool});
    if (!plainDatabaseName(s.database))
        return notRun({false, Texts::badName.arg(s.database)});
    OptionFile options(s);
    if (!options.ok())
        return notRun({false, Texts::optionFile});
    Objects objects;
    try {
        objects = objectsOf(s);
    } catch (const DbError& e) {
        Result r{false, e.text()};
        r.serverAway = TDatabase::unreachable(e);
        return notRun(r);
    }
    QByteArray closing;
    if (!loadedCopy.isEmpty())
        closing = QStringLiteral("\nDELIMITER ;\nUPDATE %1 SET `whole_copy` = %2;\n")
                      .arg(identifier(markTable), textLiteral(loadedCopy))
                      .toUtf8();
    LoadStream input(openingStatements(s, objects, wholeCopy, incompleteAlready), filePath, closing);
    if (!input.open())
        return notRun({false, Texts::noFile.arg(isolateLeftToRight(filePath))});
    // A client whose server went away never goes on with the rest on a new session; a server that stops
    // answering is watched for. A session the client left behind ends within the program's session limit.
    // The owners' table only passes InnoDB's worst-case row size check with strict mode off, as when the
    // schema creates it.
    LockWatch watch(s);
    QStringList said;
    outcome.result =
        run(tool,
            {options.argument(), QStringLiteral("--default-character-set=utf8mb4"),
             QStringLiteral("--skip-reconnect"), QStringLiteral("--unbuffered"),
             QStringLiteral("--skip-column-names"),
             QStringLiteral("--init-command=SET SESSION innodb_strict_mode = 0, wait_timeout = %1, ")
                     .arg(TDatabase::sessionLimitFactor * TDatabase::defaultNetworkWait()) +
                 boundedLockWait()},
            &input, timeoutMs, &watch, {}, &said);
    for (const QString& line : std::as_const(said)) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.value(0) == sessionLine && words.size() == 3)
            outcome.session = LoadSession{words.at(1).toLongLong(), words.at(2).toLongLong()};
        else if (line == changingLine)
            outcome.changing = true;
    }
    static const QRegularExpression lockWaitTimeout(QStringLiteral("\\bERROR 1205\\b"));
    if (!outcome.result.ok && lockWaitTimeout.match(outcome.result.error).hasMatch())
        outcome.result = {false, Texts::busy, true};
    if (!outcome.result.ok && !outcome.changing)
        outcome.result.untouched = true;
    return outcome;
}

// Waits until the server answers a connection of its own again, the wait window saying meanwhile that the
// program waits for it to do purpose; false when it has not by the deadline. One try when the deadline has
// passed.
bool serverBack(const ConnectionSettings& s, const QDeadlineTimer& deadline, const QString& purpose)
{
    bool told = false;
    const auto untell = qScopeGuard([&told] {
        if (told)
            setWaitText({});
    });
    for (;;) {
        try {
            OwnConnection trial(serverOf(s),
                                std::min(LockWatch::networkWaitSeconds, TDatabase::defaultNetworkWait()));
            trial.db().exec(QStringLiteral("SELECT 1"));
            return true;
        } catch (const DbError&) {
        }
        if (deadline.hasExpired())
            return false;
        setWaitText(Texts::waitingForServer.arg(purpose).arg((deadline.remainingTime() + 999) / 1000));
        told = true;
        QThread::msleep(500);
    }
}

// Ends what a load's client left at the server: its session, which may still run the statement it sent
// last and holds the tables it took, is ended and waited for a few seconds, unless the server has started
// again since (its ids begin anew). What is not ended so ends at the session's idle limit.
void endSession(TDatabase& db, const LoadSession& session)
{
    try {
        const qint64 uptime =
            db.scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                     "WHERE VARIABLE_NAME = 'UPTIME'"))
                .toLongLong();
        if (uptime < session.uptime)
            return;
        try {
            db.exec(QStringLiteral("KILL CONNECTION %1").arg(session.id));
        } catch (const DbError&) {
            // Gone already.
        }
        const QDeadlineTimer atMost(5000);
        while (!atMost.hasExpired() &&
               db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?"),
                         {session.id})
                       .toInt() > 0)
            QThread::msleep(100);
    } catch (const DbError&) {
        // The next statements meet what is left, within their lock wait.
    }
}

// Once the server answers: ends what a load's client left there, and takes the restore's mark away unless
// the data was incomplete before the restore. False when the server did not answer by the deadline.
bool settle(const ConnectionSettings& s, const std::optional<LoadSession>& session, bool keepMark,
            const QDeadlineTimer& deadline)
{
    for (;;) {
        if (!serverBack(s, deadline, Texts::toFinish))
            return false;
        try {
            OwnConnection server(serverOf(s));
            if (session)
                endSession(server.db(), *session);
            if (!keepMark)
                server.db().exec(QStringLiteral("DROP TABLE IF EXISTS %1.%2")
                                     .arg(identifier(s.database), identifier(markTable)));
            return true;
        } catch (const DbError& e) {
            if (!TDatabase::unreachable(e) || deadline.hasExpired())
                return false;
        }
    }
}

// Loads the safety copy: once the server answers, and again while it goes away half way, within the
// rollback's wait. The session a failed load left is ended first.
Result rollBack(const ConnectionSettings& s, const QString& safetyPath, const QString& wholeCopy,
                std::optional<LoadSession> left, const QDeadlineTimer& deadline)
{
    for (;;) {
        if (!serverBack(s, deadline, Texts::toPutBack))
            return serverAwayRun(QFileInfo(clientTool()).fileName());
        if (left) {
            try {
                OwnConnection server(serverOf(s));
                endSession(server.db(), *left);
            } catch (const DbError&) {
                // Away again: waited for once more.
                if (deadline.hasExpired())
                    return serverAwayRun(QFileInfo(clientTool()).fileName());
                continue;
            }
        }
        const LoadRun back = load(s, safetyPath, wholeCopy, true);
        if (back.result.ok || !back.result.serverAway || deadline.hasExpired())
            return back.result;
        left = back.session;
    }
}

// The tools' part of a restore, on the worker thread; the program's connection is closed meanwhile.
RestoreOutcome restoreWithTools(const ConnectionSettings& s, const QString& filePath,
                                const QString& safetyPath)
{
    RestoreOutcome o;
    Found found;
    try {
        found = lookAt(s);
    } catch (const DbError& e) {
        o.error = e.text();
        return o;
    }
    o.databaseMissing = !found.exists;
    // A database that was incomplete before stays marked so until a file is loaded whole.
    const bool incompleteBefore = found.mark || !found.exists;
    o.wholeCopy = found.mark ? found.mark->wholeCopy : found.exists ? safetyPath : filePath;
    if (found.exists) {
        const Result safety = dump(s, safetyPath);
        if (!safety.ok) {
            o.error = safety.error;
            o.busy = safety.busy;
            o.markStands = found.mark.has_value();
            return o;
        }
        o.safetyCopyMade = true;
    }
    const LoadRun loaded = load(s, filePath, o.wholeCopy, incompleteBefore, filePath);
    if (loaded.result.untouched) {
        // Nothing of the data changed: there is nothing to put back, and the safety copy is of no use. What
        // the client left at the server goes when it answers now; a mark it may leave says nothing.
        if (loaded.session)
            settle(s, loaded.session, incompleteBefore, QDeadlineTimer(0));
        if (o.safetyCopyMade)
            QFile::remove(safetyPath);
        o.error = loaded.result.error;
        o.busy = loaded.result.busy;
        o.untouched = true;
        o.markStands = incompleteBefore;
        return o;
    }
    Result done = loaded.result;
    if (done.ok) {
        try {
            OwnConnection check(s);
            done = bringUpToDate(check.db(), o);
        } catch (const DbError& e) {
            done = {false, e.text()};
        }
    }
    const QDeadlineTimer deadline{std::chrono::seconds(rollbackWaitSeconds())};
    if (done.ok) {
        o.restored = true;
        // Should the mark stay, it names the file just loaded.
        o.markStands = !settle(s, std::nullopt, false, deadline);
        if (o.markStands)
            o.wholeCopy = filePath;
        return o;
    }
    o.error = done.error;
    if (!o.safetyCopyMade) {
        // Nothing to put back: the database was missing.
        o.markStands = true;
        return o;
    }
    const Result back =
        rollBack(s, safetyPath, o.wholeCopy, loaded.result.ok ? std::nullopt : loaded.session, deadline);
    o.rolledBack = back.ok;
    if (!back.ok)
        o.error += QLatin1Char('\n') + back.error;
    o.markStands = !back.ok || incompleteBefore || !settle(s, std::nullopt, false, deadline);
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
