#include "admin/BackupTool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "common/Errors.h"
#include "common/ProgramPaths.h"
#include "common/WindowHabits.h"
#include "data/Database.h"
#include "data/SchemaColumns.h"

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
} // namespace Texts

const QString completionLine = QStringLiteral("-- Dump completed");
const QString defaultCollation = QStringLiteral("utf8mb4_persian_ci");

StartObserver& observer()
{
    static StartObserver o;
    return o;
}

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

Result run(const QString& program, const QStringList& arguments, const QString& inputFile, int timeoutMs)
{
    const QString name = QFileInfo(program).fileName();
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setStandardOutputFile(QProcess::nullDevice());
    if (!inputFile.isEmpty())
        p.setStandardInputFile(inputFile);
    p.start();
    if (!p.waitForStarted())
        return {false, Texts::cannotStart.arg(name, p.errorString())};
    if (observer())
        observer()(program, arguments);
    // Blocks the GUI thread on purpose: no timer may touch the database while the tool works on it.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return {false, Texts::timedOut.arg(name)};
    }
    const QString errors = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {false, errors.isEmpty() ? Texts::exitCode.arg(name).arg(p.exitCode()) : errors};
    return {true, errors};
}

// A dump holds the whole database (password hashes, clients' phones): only its owner may read it.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates an empty part file readable by its owner only, for the tool to write into.
bool createPrivate(const QString& part)
{
    QFile f(part);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) && f.setPermissions(ownerOnly);
}

// Replaces target with a finished part file.
Result putInPlace(const QString& part, const QString& target)
{
    if (!isCompleteDump(part)) {
        QFile::remove(part);
        return {false, Texts::incomplete.arg(isolateLeftToRight(target))};
    }
    // A copy takes its source's mode; a file system without modes (a flash drive) may refuse.
    QFile::setPermissions(part, ownerOnly);
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return {false, Texts::cannotWrite.arg(isolateLeftToRight(target))};
    }
    return {true, {}};
}

} // namespace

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
    static const QRegularExpression header(QStringLiteral(
        "^(?:/\\*M!999999\\\\- enable the sandbox mode \\*/ *\\r?\\n)?-- (?:MariaDB|MySQL) dump \\d"));
    return header.match(QString::fromUtf8(f.read(128))).hasMatch() && isCompleteDump(filePath);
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
    // The tool truncates the file it is given and keeps its mode.
    if (!createPrivate(part)) {
        QFile::remove(part);
        return {false, Texts::cannotWrite.arg(isolateLeftToRight(filePath))};
    }
    // No --databases: the file names no database, so it can be loaded into any database name.
    const QStringList arguments = {options.argument(),
                                   QStringLiteral("--single-transaction"),
                                   QStringLiteral("--routines"),
                                   QStringLiteral("--triggers"),
                                   QStringLiteral("--hex-blob"),
                                   QStringLiteral("--default-character-set=utf8mb4"),
                                   QStringLiteral("--result-file=") + part,
                                   s.database};
    const Result r = run(tool, arguments, {}, timeoutMs);
    if (!r.ok) {
        QFile::remove(part);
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
        return {false, Texts::cannotWrite.arg(to)};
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
    Result r = run(tool,
                   {options.argument(), QStringLiteral("--default-character-set=utf8mb4"),
                    QStringLiteral("--execute=") + recreate},
                   {}, timeoutMs);
    if (!r.ok)
        return r;
    // The owners' table only passes InnoDB's worst-case row size check with strict mode off,
    // as when the schema creates it.
    return run(tool,
               {options.argument(), QStringLiteral("--default-character-set=utf8mb4"),
                QStringLiteral("--init-command=SET SESSION innodb_strict_mode = 0"), s.database},
               filePath, timeoutMs);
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

RestoreOutcome restoreDatabase(TDatabase& db, const QString& filePath, const QString& safetyPath)
{
    RestoreOutcome o;
    const ConnectionSettings s = db.settings();
    if (!isWholeDump(filePath)) {
        o.error = Texts::incomplete.arg(isolateLeftToRight(filePath));
        o.reconnected = db.isOpen();
        return o;
    }
    const Result safety = dump(s, safetyPath);
    if (!safety.ok) {
        o.error = safety.error;
    } else {
        o.safetyCopyMade = true;
        db.close();
        Result loaded = restore(s, filePath);
        if (loaded.ok) {
            // A file that held only part of the data loads without an error: every table must be there.
            try {
                db.open(s);
                if (const QStringList missing = missingTables(db); !missing.isEmpty())
                    loaded = {false, Texts::missingTables.arg(missing.join(QStringLiteral("، ")))};
            } catch (const DbError& e) {
                loaded = {false, e.text()};
            }
            if (!loaded.ok)
                db.close();
        }
        if (loaded.ok) {
            o.restored = true;
        } else {
            o.error = loaded.error;
            const Result back = restore(s, safetyPath);
            o.rolledBack = back.ok;
            if (!back.ok)
                o.error += QLatin1Char('\n') + back.error;
        }
    }
    if (!db.isOpen()) {
        try {
            db.open(s);
        } catch (const DbError& e) {
            o.error += (o.error.isEmpty() ? QString() : QStringLiteral("\n")) + e.text();
        }
    }
    o.reconnected = db.isOpen();
    return o;
}

void setStartObserver(StartObserver o)
{
    observer() = std::move(o);
}

} // namespace vrn::BackupTool
