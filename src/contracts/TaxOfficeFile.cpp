/*
 * Wraps one SQLite database, in memory or on disk, that the two factories fill from a template
 * script. The object keeps just the name of its Qt connection, and its methods look the connection
 * up by that name when they need it. Driver failures go through fail(), which sorts them into
 * NotWritten and plain Error. A caller writing rows goes through begin(), prepare() with run(),
 * commit() and then close().
 */
#include "contracts/TaxOfficeFile.h"

#include <atomic>

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlRecord>

#include "common/Errors.h"
#include "common/RightsGuard.h"
#include "common/WindowHabits.h"
#include "data/Database.h"

namespace vrn {
namespace {

QString driverText(const QSqlError& error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("Unknown error") : text;
}

// The driver's failure: the file's own (a full disk, a folder not writable) as NotWritten.
[[noreturn]] void fail(const QSqlError& error)
{
    // SQLite's primary result codes.
    enum { perm = 3, readOnly = 8, ioError = 10, full = 13, cantOpen = 14 };
    bool numbered = false;
    // SQLite puts the primary code in the low byte of an extended one: 778, a failed write, is 3 *
    // 256 + 10, so the mask leaves 10, ioError. A code that is no number clears numbered and ends
    // as a plain Error.
    const int code = error.nativeErrorCode().toInt(&numbered) & 0xff;
    if (numbered && (code == perm || code == readOnly || code == ioError || code == full || code == cantOpen))
        throw TaxOfficeFile::NotWritten(driverText(error));
    throw Error(driverText(error));
}

QString nextConnectionName()
{
    // Qt connection names are shared by the whole process, and adding a name twice replaces the
    // first connection. The atomic counter keeps names apart across threads too: tax_office_1,
    // tax_office_2.
    static std::atomic<int> counter{0};
    return QStringLiteral("tax_office_%1").arg(++counter);
}

} // namespace

QString TaxOfficeFile::templateFileName()
{
    return QStringLiteral("TTMS.sql");
}

QString TaxOfficeFile::templateScript()
{
    const QString local = QDir::current().absoluteFilePath(templateFileName());
    QFile file(QFile::exists(local) ? local : QStringLiteral(":/tax_office/TTMS.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1: %2").arg(isolateLeftToRight(file.fileName()), file.errorString()));
    return QString::fromUtf8(file.readAll());
}

TaxOfficeFile::TaxOfficeFile(const QString& path) : m_connection(nextConnectionName())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    if (!db.open())
        fail(db.lastError());
}

TaxOfficeFile::~TaxOfficeFile()
{
    close();
}

void TaxOfficeFile::close()
{
    // An empty name marks a closed file, so the destructor may follow an explicit close().
    if (m_connection.isEmpty())
        return;
    {
        // The false keeps the lookup from opening the connection. The handle lives in its own
        // block because removeDatabase() must find no QSqlDatabase still using the connection.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        // Closing drops a transaction that was not committed.
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

std::unique_ptr<TaxOfficeFile> TaxOfficeFile::openTemplate()
{
    const QString script = templateScript();
    std::unique_ptr<TaxOfficeFile> file(new TaxOfficeFile(QStringLiteral(":memory:")));
    file->runScript(script);
    return file;
}

std::unique_ptr<TaxOfficeFile> TaxOfficeFile::create(const QString& path)
{
    // A file is made under the right of the act that makes it, as a row is written.
    RightsGuard::checkWrite();
    // The script is read before the connection opens, so an unreadable template leaves no file at
    // path.
    const QString script = templateScript();
    std::unique_ptr<TaxOfficeFile> file(new TaxOfficeFile(path));
    // One transaction spares SQLite a commit for each statement. It is committed before returning
    // because SQLite does not nest transactions and the caller starts its own.
    file->begin();
    file->runScript(script);
    file->commit();
    return file;
}

void TaxOfficeFile::runScript(const QString& script)
{
    // Qt's SQLite driver refuses several statements in one call, hence the split.
    for (const QString& statement : TDatabase::splitScript(script)) {
        QSqlQuery q = prepare(statement);
        run(q);
    }
}

QSqlQuery TaxOfficeFile::prepare(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.prepare(sql))
        fail(q.lastError());
    return q;
}

void TaxOfficeFile::run(QSqlQuery& query)
{
    if (!query.exec())
        fail(query.lastError());
}

QSqlQuery TaxOfficeFile::select(const QString& sql)
{
    QSqlQuery q = prepare(sql);
    // Must be set before the statement runs; Qt then need not keep rows already passed.
    q.setForwardOnly(true);
    run(q);
    return q;
}

void TaxOfficeFile::begin()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        fail(db.lastError());
}

void TaxOfficeFile::commit()
{
    // Through a statement of our own: the driver's commit keeps no code of SQLite's failure.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("COMMIT")))
        fail(q.lastError());
}

QList<taxoffice::Office> TaxOfficeFile::offices()
{
    QList<taxoffice::Office> rows;
    QSqlQuery q =
        select(QStringLiteral("SELECT EdareKolName, EdareKolCode, OstanCode FROM EdareKol ORDER BY rowid"));
    while (q.next()) {
        // An office without a name is no item of the list.
        if (q.value(0).isNull())
            continue;
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    }
    return rows;
}

QList<taxoffice::Zone> TaxOfficeFile::zones()
{
    QList<taxoffice::Zone> rows;
    QSqlQuery q =
        select(QStringLiteral("SELECT ShahrCode, Shahr, Ostan, OstanCode FROM Zone1 ORDER BY rowid"));
    while (q.next())
        rows.append(
            {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return rows;
}

void TaxOfficeFile::requireColumns(const QString& table, const QStringList& columns)
{
    // For an unknown table Qt returns an empty record, not an error.
    const QSqlRecord record = QSqlDatabase::database(m_connection, false).record(table);
    if (record.isEmpty())
        throw Error(QStringLiteral("no such table: %1").arg(table));
    QStringList present;
    for (int i = 0; i < record.count(); ++i)
        present << record.fieldName(i).toLower();
    for (const QString& column : columns)
        if (!present.contains(column.toLower()))
            throw Error(QStringLiteral("table %1 has no column named %2").arg(table, column));
}

} // namespace vrn
