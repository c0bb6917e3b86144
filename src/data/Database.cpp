#include "data/Database.h"

#include <atomic>
#include <utility>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>

#include "common/Errors.h"
#include "common/RightsGuard.h"
#include "data/SchemaColumns.h"
#include "data/TableWrites.h"

namespace vrn {
namespace {

const QString programConnection = QStringLiteral("vrn");

namespace Texts {
// Our own: a value the server refused, and a transaction it ended for another workstation's locks.
const QString valueRefused =
    QStringLiteral("پایگاه داده یکی از مقدارها را نپذیرفت و چیزی ذخیره نشد. متن خطای پایگاه داده:");
const QString lockConflict = QStringLiteral("ایستگاه دیگری در همین لحظه روی همین اطلاعات کار می کند و "
                                            "چیزی ذخیره نشد؛ لطفا دوباره تلاش کنید.");
// The server refused the connection, went away or did not answer in time.
const QString unreachable = QStringLiteral("ارتباط با سرور پایگاه داده برقرار نیست و چیزی از این کار ذخیره "
                                           "نشد. پس از برقراری ارتباط دوباره تلاش کنید.");
// The connection broke after a write was sent: the server may have run it.
const QString mayBeStored =
    QStringLiteral("ارتباط با سرور پایگاه داده در میانه ذخیره قطع شد و معلوم نیست این کار ذخیره "
                   "شده باشد. پس از برقراری ارتباط، پیش از تکرار آن را بررسی کنید.");
// Any other refusal, with the server's own text below when it gave one.
const QString refused =
    QStringLiteral("پایگاه داده این کار را انجام نداد و چیزی ذخیره نشد. متن خطای پایگاه داده:");
// A failure the driver gave no text for.
const QString untold = QStringLiteral("پایگاه داده این کار را انجام نداد و چیزی ذخیره نشد.");
} // namespace Texts

const QString deadlock = QStringLiteral("1213");
const QString lockWaitTimeout = QStringLiteral("1205");
// "Server has gone away": the statement was never sent.
const QString goneAway = QStringLiteral("2006");

QString errorText(const QSqlError& e)
{
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}

// The server cannot be reached: it refused the connection or is unknown (2002, 2003, 2005), went away or
// ended the session (2006, 2013, 2055, 1927, 4031, 1053), or did not answer within the network wait (2013).
bool unreachableCode(const QString& code)
{
    static const QStringList codes = {
        QStringLiteral("2002"), QStringLiteral("2003"), QStringLiteral("2005"), goneAway,
        QStringLiteral("2013"), QStringLiteral("2055"), QStringLiteral("1927"), QStringLiteral("4031"),
        QStringLiteral("1053")};
    return codes.contains(code);
}

bool serverUnreachable(const QSqlError& e)
{
    return unreachableCode(e.nativeErrorCode());
}

// A sentence of ours, with the server's own words on a line of their own.
QString withServerText(const QString& sentence, const QSqlError& e)
{
    const QString text = errorText(e);
    return text.isEmpty() ? sentence : sentence + QLatin1Char('\n') + text;
}

// A value the server refused (too long, out of range, not of the column's kind, missing) is told in
// Persian, with the server's own words below; so is any other refusal, whatever its code. A lock
// conflict is told in Persian alone: the server's English advice adds nothing for the clerk. A server
// that cannot be reached is told in Persian, and a write whose answer was lost as one that may have been
// stored. Never empty, never the server's words alone.
QString refusalText(const QSqlError& e, bool mayHaveRun = false)
{
    static const QStringList codes = {QStringLiteral("1048"), QStringLiteral("1264"), QStringLiteral("1265"),
                                      QStringLiteral("1292"), QStringLiteral("1364"), QStringLiteral("1366"),
                                      QStringLiteral("1367"), QStringLiteral("1406"), QStringLiteral("1690"),
                                      QStringLiteral("3819"), QStringLiteral("4025")};
    if (e.nativeErrorCode() == deadlock || e.nativeErrorCode() == lockWaitTimeout)
        return Texts::lockConflict;
    if (serverUnreachable(e))
        return withServerText(mayHaveRun ? Texts::mayBeStored : Texts::unreachable, e);
    if (codes.contains(e.nativeErrorCode()))
        return withServerText(Texts::valueRefused, e);
    return errorText(e).isEmpty() ? Texts::untold : withServerText(Texts::refused, e);
}

DbError failure(const QSqlError& e, bool mayHaveRun = false)
{
    return DbError(refusalText(e, mayHaveRun), e.nativeErrorCode());
}

// Throws the failure of a write that was sent: MayBeStored when its answer was lost on the way back.
[[noreturn]] void throwSentFailure(const QSqlError& e, bool mayHaveRun)
{
    if (mayHaveRun && serverUnreachable(e))
        throw MayBeStored(refusalText(e, true), e.nativeErrorCode());
    throw failure(e);
}

// The pause before the given retry (1, 2, ...) of an action the server ended for its locks.
void pauseBeforeRetry(int retry)
{
    QThread::msleep(TDatabase::lockPauseMs << (retry - 1));
}

const QString strictModeStatement = QStringLiteral(
    "SET SESSION sql_mode = IF(FIND_IN_SET('STRICT_ALL_TABLES', @@SESSION.sql_mode) > 0, "
    "@@SESSION.sql_mode, CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'STRICT_ALL_TABLES'))");

std::function<void(bool)>& busyHook()
{
    static std::function<void(bool)> hook;
    return hook;
}

std::function<void()>& sessionOpenedHook()
{
    static std::function<void()> hook;
    return hook;
}

QString lockWaitStatement(int seconds)
{
    // Row locks and table (metadata) locks alike.
    return QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1, SESSION lock_wait_timeout = %1")
        .arg(seconds);
}

// A plain word that a SET statement may carry as a name or a value.
bool plainWord(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
    return word.match(text).hasMatch();
}

// Sending a statement again after a lost connection is safe when it was never sent (2006)
// or when it only reads; a write may have run before the connection broke.
bool safeToRepeat(const QSqlError& e, const QString& sql)
{
    static const QRegularExpression reading(QStringLiteral("^\\s*(SELECT|SHOW)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return e.nativeErrorCode() == goneAway || reading.match(sql).hasMatch();
}

// A null QString binds as NULL; text values are bound as text, empty ones as "".
QVariant bindable(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QVariant(QStringLiteral(""));
    return v;
}

} // namespace

TDatabase& TDatabase::instance()
{
    static TDatabase db(programConnection);
    return db;
}

TDatabase::TDatabase(const QString& connectionName) : m_connectionName(connectionName) {}

QSqlDatabase TDatabase::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool TDatabase::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

int TDatabase::defaultNetworkWait()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VRN_DB_WAIT_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : defaultNetworkWaitSeconds;
}

int TDatabase::networkWaitSeconds() const
{
    return m_networkWaitSeconds > 0 ? m_networkWaitSeconds : defaultNetworkWait();
}

QString TDatabase::networkConnectOptions() const
{
    // Every wait on the network ends: a server that stops answering is given up, not waited for.
    const int wait = networkWaitSeconds();
    return QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
        .arg(std::min(connectWaitSeconds, wait))
        .arg(wait);
}

int TDatabase::setNetworkWaitSeconds(int seconds)
{
    const int previous = std::exchange(m_networkWaitSeconds, seconds);
    // The next statement outside a transaction opens the session with the new wait.
    if (previous != seconds && isOpen())
        m_lost = true;
    return previous;
}

void TDatabase::openWith(const ConnectionSettings& s)
{
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connectionName);
    db.close();
    db.setHostName(s.server);
    db.setPort(s.port.toInt());
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setDatabaseName(s.database);
    db.setConnectOptions(networkConnectOptions());
    forgetSchema();
    m_transactionDepth = 0;
    m_writtenTables.clear();
    // Until the session is ready, the next statement opens it again.
    m_lost = true;
    if (!db.open())
        throw failure(db.lastError());
    // Everything the program sets on a session, set on each one it opens. The idle limits end a vanished
    // workstation's session (idle_transaction_timeout is MariaDB's, from 10.3).
    QString settings = lockWaitStatement(m_lockWaitSeconds) +
                       QStringLiteral(", SESSION wait_timeout = %1 /*M!100300 , SESSION "
                                      "idle_transaction_timeout = %1 */")
                           .arg(sessionLimitSeconds());
    for (auto it = m_sessionVariables.cbegin(); it != m_sessionVariables.cend(); ++it)
        settings += QStringLiteral(", SESSION %1 = %2").arg(it.key(), it.value());
    for (const QString& statement : {strictModeStatement, settings}) {
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            const QSqlError e = q.lastError();
            db.close();
            throw failure(e);
        }
    }
    ++m_sessionNumber;
    m_lost = false;
    if (this == &instance() && sessionOpenedHook())
        sessionOpenedHook()();
}

void TDatabase::reopenIfLost()
{
    if (inTransaction() || (!m_lost && isOpen()))
        return;
    openWith(m_settings);
}

int TDatabase::setLockWaitSeconds(int seconds)
{
    const int previous = std::exchange(m_lockWaitSeconds, seconds);
    if (isOpen())
        exec(lockWaitStatement(seconds));
    return previous;
}

std::optional<QString> TDatabase::setSessionVariable(const QString& name, const std::optional<QString>& value)
{
    if (!plainWord(name) || (value && !plainWord(*value)))
        throw DbError(QStringLiteral("Invalid session setting: %1").arg(name));
    const std::optional<QString> previous = m_sessionVariables.contains(name)
                                                ? std::optional<QString>(m_sessionVariables.value(name))
                                                : std::nullopt;
    // Kept for later sessions once the open one took it.
    if (isOpen())
        exec(QStringLiteral("SET SESSION %1 = %2").arg(name, value.value_or(QStringLiteral("DEFAULT"))));
    if (value)
        m_sessionVariables.insert(name, *value);
    else
        m_sessionVariables.remove(name);
    return previous;
}

void TDatabase::requireSession(quint64 session) const
{
    if (session != m_sessionNumber)
        throw DbError(Texts::unreachable, goneAway);
}

void TDatabase::setBusyHook(std::function<void(bool busy)> hook)
{
    busyHook() = std::move(hook);
}

void TDatabase::setSessionOpenedHook(std::function<void()> hook)
{
    sessionOpenedHook() = std::move(hook);
}

bool TDatabase::makeSessionStrict(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    if (q.exec(strictModeStatement))
        return true;
    if (error)
        *error = errorText(q.lastError());
    return false;
}

void TDatabase::open(const ConnectionSettings& settings)
{
    m_settings = settings;
    openWith(settings);
}

bool TDatabase::connectWith(const ConnectionSettings& settings, QString* error)
{
    const ConnectionSettings previous = m_settings;
    try {
        open(settings);
        return true;
    } catch (const DbError& e) {
        if (error)
            *error = e.text();
        m_settings = previous;
        try {
            openWith(previous);
        } catch (const DbError&) {
            // Left closed; the next statement reports it.
        }
        return false;
    }
}

void TDatabase::reconnect()
{
    close();
    QThread::msleep(200);
    openWith(m_settings);
}

bool TDatabase::keepAlive(QString* error)
{
    try {
        exec(QStringLiteral("SELECT 1"));
        return true;
    } catch (const DbError& e) {
        if (error)
            *error = e.text();
        return false;
    }
}

void TDatabase::close()
{
    if (QSqlDatabase::contains(m_connectionName))
        connection().close();
    m_transactionDepth = 0;
    m_writtenTables.clear();
    m_lost = false;
}

void TDatabase::checkIdentifier(const QString& name) const
{
    static const QRegularExpression id(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!id.match(name).hasMatch())
        throw DbError(QStringLiteral("Invalid identifier: %1").arg(name));
}

void TDatabase::checkWriteAllowed() const
{
    // The program's own connection writes for the logged-in session; the others stand for other workstations.
    if (this == &instance())
        RightsGuard::checkWrite();
}

QSqlQuery TDatabase::exec(const QString& sql, const QVariantList& values, Cursor cursor)
{
    // A statement of its own is where its write starts; a transaction was checked when it began.
    if (!inTransaction() && !TableWrites::tableWritten(sql).isEmpty())
        checkWriteAllowed();
    // A connection closed or lost since the last act is opened again now that the server may be back.
    reopenIfLost();
    int lockRetries = 0;
    for (int attempt = 0;; ++attempt) {
        QSqlQuery q(connection());
        q.setForwardOnly(cursor == Cursor::ForwardOnly);
        bool ok;
        bool prepared = true;
        if (values.isEmpty()) {
            ok = q.exec(sql);
        } else {
            ok = prepared = q.prepare(sql);
            if (ok) {
                for (const QVariant& v : values)
                    q.addBindValue(bindable(v));
                ok = q.exec();
            }
        }
        if (ok) {
            noteWrite(sql);
            return q;
        }
        const QSqlError e = q.lastError();
        if (serverUnreachable(e)) {
            m_lost = true;
            // A transaction that lost its session fails whole; a statement of its own is repeated on a new
            // session when that is safe (it only reads, or it never ran: not sent, or only being prepared),
            // else told as one the server may have run.
            const bool repeatable = !prepared || safeToRepeat(e, sql);
            if (attempt == 0 && !inTransaction()) {
                try {
                    reopenIfLost();
                    if (repeatable)
                        continue;
                } catch (const DbError&) {
                    // Still away: the next statement tries again.
                }
            }
            throwSentFailure(e, !inTransaction() && !repeatable);
        }
        DbError error = failure(e);
        // A statement of its own, that the server rolled back alone, runs again; inside a transaction or
        // an action only the whole action can (see retried).
        if (lockConflict(error) && !inTransaction() && m_retriedDepth == 0 &&
            lockRetries + 1 < lockAttempts) {
            pauseBeforeRetry(++lockRetries);
            continue;
        }
        throw error;
    }
}

bool TDatabase::lockConflict(const DbError& e)
{
    return e.code() == deadlock || e.code() == lockWaitTimeout;
}

bool TDatabase::unreachable(const DbError& e)
{
    return unreachableCode(e.code());
}

void TDatabase::requireAnswerWithin(int seconds) const
{
    // A trial may run on a wait window's worker thread.
    static std::atomic<int> trials = 0;
    const QString name = QStringLiteral("%1-trial-%2").arg(m_connectionName).arg(++trials);
    std::optional<QSqlError> failed;
    {
        QSqlDatabase trial = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        trial.setHostName(m_settings.server);
        trial.setPort(m_settings.port.toInt());
        trial.setUserName(m_settings.user);
        trial.setPassword(m_settings.password);
        trial.setConnectOptions(
            QStringLiteral(
                "MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1")
                .arg(seconds));
        if (!trial.open()) {
            failed = trial.lastError();
        } else {
            QSqlQuery q(trial);
            if (!q.exec(QStringLiteral("SELECT 1")))
                failed = q.lastError();
        }
        trial.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Only a server that cannot be reached is told here; anything else the act meets itself.
    if (failed && serverUnreachable(*failed))
        throw failure(*failed);
}

void TDatabase::runRetried(const std::function<void()>& action)
{
    if (inTransaction() || m_retriedDepth > 0) {
        action();
        return;
    }
    struct Depth
    {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_retriedDepth);
    // Busy from the first try to the last, the pauses between them included.
    struct Busy
    {
        const std::function<void(bool)> hook = busyHook();
        Busy()
        {
            if (hook)
                hook(true);
        }
        ~Busy()
        {
            if (hook)
                hook(false);
        }
    } busy;
    for (int retry = 0;; ++retry) {
        try {
            action();
            return;
        } catch (const DbError& e) {
            // The action's transaction is rolled back by now, by the server or by its guard.
            if (!lockConflict(e) || retry + 1 >= lockAttempts)
                throw;
        }
        pauseBeforeRetry(retry + 1);
    }
}

void TDatabase::noteWrite(const QString& sql)
{
    const QString table = TableWrites::tableWritten(sql);
    if (table.isEmpty())
        return;
    m_writtenTables.insert(table);
    if (!inTransaction())
        tellWrites();
}

void TDatabase::tellWrites()
{
    const QSet<QString> tables = std::exchange(m_writtenTables, {});
    // The session's act has stored its work: from here a lost right stops only what follows.
    if (!tables.isEmpty() && this == &instance())
        RightsGuard::noteCommitted();
    for (const QString& table : tables)
        emit TableWrites::instance().written(table);
}

QVariant TDatabase::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = exec(sql, values);
    return q.next() ? q.value(0) : QVariant();
}

qint64 TDatabase::insert(const QString& table, const Row& row)
{
    checkIdentifier(table);
    checkTextFits(table, row);
    QStringList columns, marks;
    QVariantList values;
    for (const auto& [column, value] : row) {
        checkIdentifier(column);
        columns << QLatin1Char('`') + column + QLatin1Char('`');
        marks << QStringLiteral("?");
        values << value;
    }
    const QString sql = QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)")
                            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QSqlQuery q = values.isEmpty() ? exec(QStringLiteral("INSERT INTO `%1` () VALUES ()").arg(table))
                                   : exec(sql, values);
    return q.lastInsertId().toLongLong();
}

int TDatabase::update(const QString& table, const Row& row, const QString& keyColumn, const QVariant& id)
{
    checkIdentifier(table);
    checkTextFits(table, row);
    checkIdentifier(keyColumn);
    QStringList sets;
    QVariantList values;
    for (const auto& [column, value] : row) {
        checkIdentifier(column);
        sets << QStringLiteral("`%1`=?").arg(column);
        values << value;
    }
    values << id;
    QSqlQuery q = exec(
        QStringLiteral("UPDATE `%1` SET %2 WHERE `%3`=?").arg(table, sets.join(QLatin1Char(',')), keyColumn),
        values);
    return q.numRowsAffected();
}

QStringList TDatabase::missingColumns(const QString& table)
{
    auto it = m_columnsCache.find(table.toLower());
    if (it == m_columnsCache.end()) {
        QSqlQuery q = exec(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS "
                                          "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ?"),
                           {databaseName(), table});
        QStringList present;
        while (q.next())
            present << q.value(0).toString().toLower();
        it = m_columnsCache.insert(table.toLower(), present);
    }
    QStringList missing;
    for (const QString& c : schemaColumns(table))
        if (!it->contains(c.toLower()))
            missing << c;
    return missing;
}

void TDatabase::requireColumns(const QString& table)
{
    const QStringList missing = missingColumns(table);
    if (!missing.isEmpty())
        throw SchemaError(table, missing.first());
}

QHash<QString, int> TDatabase::columnLengths(const QString& table)
{
    // TINYTEXT holds 255 bytes, not characters: a UTF-16 unit takes at most 3 bytes in utf8mb4.
    QSqlQuery q = exec(QStringLiteral("SELECT COLUMN_NAME, IF(DATA_TYPE = 'tinytext', "
                                      "FLOOR(CHARACTER_OCTET_LENGTH / 3), CHARACTER_MAXIMUM_LENGTH) "
                                      "FROM information_schema.COLUMNS "
                                      "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ? "
                                      "AND DATA_TYPE IN ('varchar', 'char', 'tinytext')"),
                       {databaseName(), table});
    QHash<QString, int> lengths;
    while (q.next())
        lengths.insert(q.value(0).toString(), q.value(1).toInt());
    return lengths;
}

int TDatabase::cachedColumnLength(const QString& table, const QString& column)
{
    auto it = m_lengthsCache.find(table.toLower());
    if (it == m_lengthsCache.end())
        it = m_lengthsCache.insert(table.toLower(), columnLengths(table));
    return it->value(column);
}

qint64 TDatabase::cachedTextCapacity(const QString& table, const QString& column)
{
    auto it = m_capacityCache.find(table.toLower());
    if (it == m_capacityCache.end()) {
        QSqlQuery q =
            exec(QStringLiteral("SELECT COLUMN_NAME, CHARACTER_OCTET_LENGTH FROM information_schema.COLUMNS "
                                "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ? "
                                "AND DATA_TYPE IN ('tinytext', 'text', 'mediumtext', 'longtext')"),
                 {databaseName(), table});
        QHash<QString, qint64> capacities;
        while (q.next())
            capacities.insert(q.value(0).toString().toLower(), q.value(1).toLongLong());
        it = m_capacityCache.insert(table.toLower(), capacities);
    }
    return it->value(column.toLower());
}

void TDatabase::checkTextFits(const QString& table, const Row& row)
{
    for (const auto& [column, value] : row) {
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString text = value.toString();
        // Every UTF-16 unit takes at most 3 bytes: shorter texts need no count.
        if (text.size() <= 85)
            continue;
        const qint64 capacity = cachedTextCapacity(table, column);
        if (capacity <= 0 || text.size() * 3 <= capacity)
            continue;
        const qint64 bytes = text.toUtf8().size();
        if (bytes > capacity)
            throw TextTooLong(table, column, bytes, capacity);
    }
}

QStringList TDatabase::splitScript(const QString& script)
{
    QStringList statements;
    QString current;
    QChar quote;
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < n ? script.at(i + 1) : QChar();
        if (!quote.isNull()) {
            current += c;
            if (c == QLatin1Char('\\') && quote != QLatin1Char('`') && i + 1 < n) {
                current += next;
                ++i;
            } else if (c == quote) {
                quote = QChar();
            }
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
            current += c;
        } else if ((c == QLatin1Char('-') && next == QLatin1Char('-')) || c == QLatin1Char('#')) {
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            current += QLatin1Char(' ');
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void TDatabase::runScript(const QString& script)
{
    for (const QString& statement : splitScript(script))
        exec(statement);
    forgetSchema();
}

Transaction::Transaction(TDatabase& db) : m_db(db), m_outer(db.m_transactionDepth == 0)
{
    if (m_outer) {
        m_db.checkWriteAllowed();
        // A connection closed or lost since is found here rather than half way through the work.
        m_db.reopenIfLost();
        if (!m_db.connection().transaction()) {
            QSqlError e = m_db.connection().lastError();
            if (!serverUnreachable(e))
                throw failure(e);
            // Lost while idle: nothing was begun, so a new session begins it.
            m_db.m_lost = true;
            m_db.reopenIfLost();
            if (!m_db.connection().transaction()) {
                e = m_db.connection().lastError();
                if (serverUnreachable(e))
                    m_db.m_lost = true;
                throw failure(e);
            }
        }
    }
    ++m_db.m_transactionDepth;
}

Transaction::~Transaction()
{
    if (m_db.m_transactionDepth > 0)
        --m_db.m_transactionDepth;
    if (m_outer && !m_done) {
        if (!m_db.connection().rollback() && serverUnreachable(m_db.connection().lastError()))
            m_db.m_lost = true;
        m_db.m_writtenTables.clear();
    }
}

void Transaction::commit()
{
    m_done = true;
    if (m_outer && !m_db.connection().commit()) {
        const QSqlError e = m_db.connection().lastError();
        m_db.m_writtenTables.clear();
        if (serverUnreachable(e)) {
            // The server may have run a commit it was sent; one never sent died with its session.
            m_db.m_lost = true;
            throwSentFailure(e, e.nativeErrorCode() != goneAway);
        }
        m_db.connection().rollback();
        throw failure(e);
    }
    if (m_outer)
        m_db.tellWrites();
}

} // namespace vrn
