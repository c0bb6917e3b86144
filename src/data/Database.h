// The program's one database connection, with bound statements and schema checks.
#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "common/Errors.h"
#include "data/ConnectionSettings.h"

namespace vrn {

// Column name and value, in the order they are written.
using Row = QList<QPair<QString, QVariant>>;

class TDatabase
{
public:
    // The program's connection.
    static TDatabase& instance();
    // Another connection of this thread under its own name, as a second workstation has.
    explicit TDatabase(const QString& connectionName);
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    // Opens the connection; throws DbError with the server's text on failure. The session is strict
    // (see makeSessionStrict).
    void open(const ConnectionSettings& settings);
    // Adds STRICT_ALL_TABLES to an open connection's sql_mode, keeping the rest of the server's mode, so
    // that the server refuses a value it would otherwise cut, round or replace. Every connection the
    // program opens goes through it. False with the server's text when the statement fails.
    static bool makeSessionStrict(QSqlDatabase& db, QString* error = nullptr);
    // Connects with new server values; on failure reconnects with the previous ones and
    // returns false with the error's text.
    bool connectWith(const ConnectionSettings& settings, QString* error = nullptr);
    // Closes, waits 200 ms and opens again with the same values.
    void reconnect();
    // Runs a trivial statement, opening the connection again when it was closed or lost. False when the
    // server cannot be reached; error then holds the text to show.
    bool keepAlive(QString* error = nullptr);
    // Seconds a statement waits on the network for the server's answer (the client library's read and
    // write time-outs) before it is given up as not answering: far above the longest statement of an act
    // (a search or a report of a large office takes seconds, a lock wait a few). $VRN_DB_WAIT_SECONDS
    // sets another. Opening a connection waits at most connectWaitSeconds, or the shorter network wait.
    static constexpr int defaultNetworkWaitSeconds = 30;
    static constexpr int connectWaitSeconds = 5;
    static int defaultNetworkWait();
    // Sets this connection's network wait (0: the default); an open session is opened again with it at
    // the next statement outside a transaction. Returns the previous one. For long work (the schema
    // upgrade) whose statements legitimately run for minutes: its session settings are made after this.
    int setNetworkWaitSeconds(int seconds);
    int networkWaitSeconds() const;
    // The client library's options that bound a connection's every wait on the network by this
    // connection's wait: for this connection, and for a trial connection made with its bound.
    QString networkConnectOptions() const;
    // Seconds a session waits for a row or table lock another session holds before the server ends
    // the statement (1205); short, so that a retried save gives up in seconds, not minutes.
    static constexpr int defaultLockWaitSeconds = 5;
    // Sets the lock wait of this connection's session now and of every session it opens later
    // (reconnects included); returns the previous wait. Throws DbError when the open session refuses.
    int setLockWaitSeconds(int seconds);
    int lockWaitSeconds() const { return m_lockWaitSeconds; }
    // Seconds a session of this connection may sit idle, in a transaction or not, before the server ends
    // it and frees what it held (the books lock, locked rows): a few times the network wait, so that a
    // workstation that vanished (its cable pulled, its power gone) holds nothing longer, while a live one,
    // which gives up a statement after the network wait, is never ended in the middle of an act. A session
    // the server ended while idle is opened again at the next statement, as a lost one is.
    static constexpr int sessionLimitFactor = 3;
    int sessionLimitSeconds() const { return sessionLimitFactor * networkWaitSeconds(); }
    // Sets a variable of this connection's session now and of every session it opens later (reconnects
    // included); none gives the next sessions the server's own value, and the open one now. Returns the
    // previous setting. Throws DbError when the open session refuses. Names and values are plain words.
    std::optional<QString> setSessionVariable(const QString& name, const std::optional<QString>& value);
    // Counts the sessions this connection has opened: what a session holds at the server alone (a named
    // lock) is still held only while the count stays as it was when it was taken.
    quint64 sessionNumber() const { return m_sessionNumber; }
    // Throws DbError, told as a lost connection (nothing stored), unless the session is still the one
    // numbered session: what that session held went with it.
    void requireSession(quint64 session) const;
    void close();

    bool isOpen() const;
    const ConnectionSettings& settings() const { return m_settings; }
    // The database name of the active connection.
    QString databaseName() const { return m_settings.database; }
    QSqlDatabase connection() const;

    enum class Cursor { Buffered, ForwardOnly };
    // Runs one statement with bound values; throws DbError on failure. A forward-only cursor reads
    // the rows as they come instead of keeping them all in the driver.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {}, Cursor cursor = Cursor::Buffered);
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    // Inserts one row and returns the id the server gave it.
    qint64 insert(const QString& table, const Row& row);
    // Updates the row whose key column holds id; returns the number of rows changed.
    int update(const QString& table, const Row& row, const QString& keyColumn, const QVariant& id);

    // Columns the program needs that the table lacks (all of them when the table is missing).
    QStringList missingColumns(const QString& table);
    // Throws SchemaError naming the first missing column.
    void requireColumns(const QString& table);
    // Maximum length in characters of every text column of a table with a bounded length.
    QHash<QString, int> columnLengths(const QString& table);
    // The length of one column as columnLengths gives it, read once until the schema is forgotten;
    // 0 when the column is missing or unbounded.
    int cachedColumnLength(const QString& table, const QString& column);
    // How many bytes a TEXT-family column holds (TINYTEXT 255, TEXT 65535, ...), read once until the
    // schema is forgotten; 0 for any other column.
    qint64 cachedTextCapacity(const QString& table, const QString& column);
    // Throws TextTooLong with the table, the column and the sizes when a text of row takes more bytes of
    // UTF-8 than its TEXT-family column holds (the server counts them so). insert and update check their
    // rows.
    void checkTextFits(const QString& table, const Row& row);

    // Runs a script of statements separated by ";" (quotes and comments respected).
    void runScript(const QString& script);
    static QStringList splitScript(const QString& script);
    // Throws DbError unless name is a plain table or column name.
    void checkIdentifier(const QString& name) const;

    // Runs an action that opens its own Transaction. When the server ends the transaction with a deadlock
    // or a lock wait time-out, the whole action runs again from its first read, a few times with a short
    // pause; then its DbError, told in Persian, goes on. Inside a transaction or another retried action
    // it just runs: only the outermost action can begin again.
    template <typename Action> auto retried(Action&& action) -> decltype(action());
    // Attempts retried makes, and its first pause (each later one doubles).
    static constexpr int lockAttempts = 3;
    static constexpr int lockPauseMs = 100;
    // True for a deadlock (1213) or a lock wait time-out (1205): the server's advice is to try again.
    static bool lockConflict(const DbError& e);
    // True when the server could not be reached: it refused the connection, went away, ended the session
    // or did not answer within the network wait.
    static bool unreachable(const DbError& e);
    // Throws DbError, told as a server that cannot be reached, unless the server answers a trial connection
    // of its own within seconds; the program's connection is left alone, and any thread may ask. For a button
    // whose first statement would otherwise stand still the whole network wait, with nothing drawn, on a
    // frozen server.
    void requireAnswerWithin(int seconds) const;
    static constexpr int quickAnswerSeconds = 3;
    // Called with true when an outermost retried action (a save, a delete) begins and with false when
    // it ends, on every connection; the windows install one that shows the busy cursor.
    static void setBusyHook(std::function<void(bool busy)> hook);
    // Called each time the program's connection has opened a session (the server answers again after it
    // was lost); the hook defers any work of its own to after the statement under way.
    static void setSessionOpenedHook(std::function<void()> hook);

    bool inTransaction() const { return m_transactionDepth > 0; }
    // Forgets what was learned of the tables' columns, after the schema changed.
    void forgetSchema()
    {
        m_columnsCache.clear();
        m_lengthsCache.clear();
        m_capacityCache.clear();
    }

private:
    friend class Transaction;
    // Throws DbError with the server's text and code; a server that cannot be reached is told in Persian.
    void openWith(const ConnectionSettings& settings);
    // Opens the connection again when it was closed or lost, outside a transaction; throws DbError told in
    // Persian when the server cannot be reached.
    void reopenIfLost();
    // Throws RightsGuard::Refused when the logged-in session may not write now (see RightsGuard::checkWrite).
    void checkWriteAllowed() const;
    void runRetried(const std::function<void()>& action);
    // Tells TableWrites of the table a statement wrote: now, or when the transaction is committed.
    void noteWrite(const QString& sql);
    void tellWrites();

    QString m_connectionName;
    ConnectionSettings m_settings;
    int m_transactionDepth = 0;
    int m_retriedDepth = 0;
    int m_lockWaitSeconds = defaultLockWaitSeconds;
    int m_networkWaitSeconds = 0;              // 0: the default
    QMap<QString, QString> m_sessionVariables; // set on every session opened
    quint64 m_sessionNumber = 0;
    // The server ended the session or stopped answering: the connection is opened again before the next
    // statement outside a transaction.
    bool m_lost = false;
    QSet<QString> m_writtenTables; // written inside the open transaction
    QHash<QString, QStringList> m_columnsCache;
    QHash<QString, QHash<QString, int>> m_lengthsCache;
    QHash<QString, QHash<QString, qint64>> m_capacityCache;
};

// A write whose answer the server never sent back (the connection broke after it was sent): the server may
// have stored it.
class MayBeStored : public DbError
{
public:
    using DbError::DbError;
};

// Rolls back on destruction unless committed; nested guards join the outer transaction. The outer guard
// of the program's connection is where a write starts: it refuses a session that may not write now.
class Transaction
{
public:
    explicit Transaction(TDatabase& db = TDatabase::instance());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Throws DbError when the server did not commit, MayBeStored when it may have (its answer was lost).
    void commit();

private:
    TDatabase& m_db;
    bool m_outer;
    bool m_done = false;
};

template <typename Action> auto TDatabase::retried(Action&& action) -> decltype(action())
{
    using Result = decltype(action());
    if constexpr (std::is_void_v<Result>) {
        runRetried(action);
    } else {
        std::optional<Result> result;
        runRetried([&] { result.emplace(action()); });
        return std::move(*result);
    }
}

} // namespace vrn
