// Dumping and loading the database with the MariaDB/MySQL command-line tools.
#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "data/ConnectionSettings.h"

namespace vrn {

class DbError;
class TDatabase;

namespace BackupTool {

// Generous: a large office database takes minutes, a stuck tool is stopped after this.
inline constexpr int defaultTimeoutMs = 60 * 60 * 1000;

// How long a tool's session waits for a table or row another workstation holds before it gives up.
int lockWaitSeconds();
void setLockWaitSeconds(int seconds);

struct Result
{
    bool ok = false;
    // Why it failed: the tool's own error output, or our reason when the tool could not run.
    QString error;
    // Another workstation held what the tool needed past the lock wait; nothing was changed.
    bool busy = false;
    // The failure lies with the file or its folder (not writable, disk full), not with the database:
    // another folder may still take the backup.
    bool folderFault = false;
    // The clerk pressed the wait window's cancel: the tool was ended and nothing was written.
    bool cancelled = false;
    // The server went away or stopped answering while the tool ran (the tool was ended then): what the
    // tool had done by then is unknown.
    bool serverAway = false;
    // Nothing of the data was changed: the tool never reached the server, or a load stopped before its
    // first statement that changes the data.
    bool untouched = false;
};

// The dump tool (mariadb-dump, else mysqldump) beside the program, else on the PATH; empty when none.
QString dumpTool();
// The client (mariadb, else mysql) found the same way.
QString clientTool();

// The client options file text: [client] with host, port, user and password, values quoted.
QString optionFileText(const ConnectionSettings& s);

// Dumps the database of s into filePath. It is written under a temporary name and kept only when
// the tool ends with exit code 0 and the file ends with the dump's completion line. A dump whose own
// session waits for another workstation's lock past the lock wait is ended (the result is busy); no
// other session is ever ended. Runs on any thread; under a cancellable wait window (runWithWaitWindow),
// its cancel ends the tool and removes the part file.
Result dump(const ConnectionSettings& s, const QString& filePath, int timeoutMs = defaultTimeoutMs);
// Copies a finished dump; the copy is checked like a dump.
Result copyDump(const QString& from, const QString& to);

// A restore under way, marked in the database itself before its load changes anything and cleared once
// the data is whole again: the file that makes the data whole (the safety copy, or the file of a restore
// that found the database missing) and the computer that made the mark. Never part of a dump.
struct RestoreMark
{
    QString wholeCopy;
    QString computer;
};
// The mark of a restore that changed the connected database and did not finish; none when the data is
// whole. Throws DbError when it cannot be read (1049 when the database is not on the server).
std::optional<RestoreMark> restoreMark(TDatabase& db);
// True for the server's "unknown database": the program's database is not on the server.
bool databaseMissing(const DbError& e);

// True when the file is not empty and its last lines hold the dump's completion line.
bool isCompleteDump(const QString& filePath);

// True when the file opens with the dump tool's header and ends with its completion line.
bool isWholeDump(const QString& filePath);
// The program's tables that the connected database lacks.
QStringList missingTables(TDatabase& db);
// The program's columns ("table.column") that the connected database's tables lack, missing tables aside.
QStringList missingColumns(TDatabase& db);

// Where a folder setting points on this system: absolute paths stay; a Windows path (the built-in
// defaults "c:\...", or folders stored by a Windows installation) or a relative one is placed
// under the user's documents folder, the drive letter becoming a folder ("c:\a" -> Documents/c/a).
QString localFolder(const QString& configured);

struct RestoreOutcome
{
    bool safetyCopyMade = false;  // the current data was dumped first
    bool restored = false;        // the chosen file was loaded
    bool rolledBack = false;      // the load failed and the safety copy was loaded again
    bool reconnected = false;     // the program's connection is open afterwards
    bool busy = false;            // another workstation held the data; it was left as it was
    bool untouched = false;       // the load changed nothing; the data was left as it was
    bool databaseMissing = false; // the database was not on the server: nothing to keep, no safety copy
    // The data is left incomplete (or was so before): every login leads to the backup window until
    // wholeCopy is restored.
    bool markStands = false;
    QString wholeCopy;
    // The file held an older version's tables: the schema upgrade brought them to this version's.
    bool upgraded = false;
    QStringList upgradeWarnings; // what the upgrade could not do, as its steps told it
    QString error;
};

// Replaces the connected database's data with the file: refuses a file that is not a whole dump, closes
// the connection, dumps the current data into safetyPath first (and stops when that fails; a database
// missing from the server has nothing to keep), marks the restore in the database, and loads the file:
// every table, view and routine is replaced by the file's, in the database itself, which is made when
// missing and never dropped; statements of the file that would drop, make, change or leave a database
// are passed over. A load that stopped before its first change (another workstation's hold, a server
// gone at the handshake) changed nothing: the mark goes with the safety copy. The schema upgrade runs on
// data of an older version (as at start-up); the safety copy is loaded again when the load fails or
// leaves a table or column of the program missing that the upgrade cannot make. The mark is cleared once
// the data is whole again (a mark that stood before the restore stays unless the file was loaded). The
// connection opens again on every path. A tool whose server goes away or stops answering is ended; the
// safety copy is then loaded once the server answers again, tried again while it goes away, within
// rollbackWaitSeconds, the wait window saying what the program waits for. The tools run while the wait
// window is shown.
RestoreOutcome restoreDatabase(TDatabase& db, const QString& filePath, const QString& safetyPath);
// How long a restore that failed waits for the server to load the safety copy: a few network waits.
int rollbackWaitSeconds();
// At most a few lines of a tool's output, its error lines first, each cut short: a message never quotes
// a whole statement the tool echoed.
QString toolExcerpt(const QString& output, const QString& toolName);

// Tests watch every tool start: the program and its arguments, while the options file exists.
using StartObserver = std::function<void(const QString& program, const QStringList& arguments)>;
void setStartObserver(StartObserver observer);

} // namespace BackupTool
} // namespace vrn
