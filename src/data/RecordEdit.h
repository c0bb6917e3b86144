// Writing a clerk's edit of one stored row without replacing what another workstation saved meanwhile.
#pragma once

#include <QString>
#include <QVariant>

#include "data/Database.h"

namespace vrn {

// How a store uses it: the window keeps the record as it loaded it (the stored values) and what its
// controls gave right after loading; on save it hands the store the stored values and
// changedColumns(shown, now). Inside its retried Transaction, before any other write of the edit, the
// store calls writeChangedColumns. It locks the row, and for each changed column compares the stored
// value with the loaded one: when another workstation changed one of them meanwhile it throws
// ChangedElsewhere (common/Errors.h), the transaction rolls back and nothing is written; the window
// catches it and asks the clerk whether to load the stored record. Columns the clerk did not change are
// never written. The audit log is appended by the store afterwards, never compared.

// Equal as stored values: a null and an empty text are the same, a number equals its text.
bool sameStoredValue(const QVariant& a, const QVariant& b);

// The columns of now whose value differs from the same column of before (a column missing from before
// counts as changed).
Row changedColumns(const Row& before, const Row& now);

// Locks the row of table whose keyColumn holds id and writes the columns of changes. A changed column
// whose stored value is neither its value in loaded nor the new value throws ChangedElsewhere before
// anything is written; a column missing from loaded is written without that check. Returns false, with
// nothing written, when the row is gone. Runs inside the caller's transaction.
bool writeChangedColumns(TDatabase& db, const QString& table, const QString& keyColumn, const QVariant& id,
                         const Row& loaded, const Row& changes);

// Attachment folders (column aks of ashkhas, malekin and gharardad): one sub-folder of the attachments
// folder per record, named from the table's prefix and the record's number ("Shakhs12", "Malek7_2").
// A record not saved yet keeps its files in a folder of its own named from the prefix, "-new-" and a
// random part, which no number can take; its save moves them into the record's folder.
namespace AttachedFolder {

// The folder name's prefix of a table's records ("Shakhs", "Malek", "Gharardad").
QString prefix(const QString& table);
// A folder that can hold files here: an absolute local path, not a placeholder or a Windows path.
bool isReal(const QString& folder);
// Whether folder is named from record id of table: the prefix, the id, and an optional "_n".
bool isNamedFrom(const QString& folder, const QString& table, qint64 id);
// Whether a record of table other than id names folder as its aks.
bool namedByAnother(TDatabase& db, const QString& table, const QString& keyColumn, qint64 id,
                    const QString& folder);

// Makes a new folder under root for a record of table not saved yet; empty when it cannot be made.
QString makeNew(const QString& root, const QString& table);
// Whether folder is such a folder of a record of table not saved yet.
bool isNew(const QString& folder, const QString& table);
// The folder under root named from record id: the prefix and the id, with "_2", "_3", ... while
// another record names it or it holds files no record names (attached and never saved). Without "/".
QString own(TDatabase& db, const QString& table, const QString& keyColumn, qint64 id, const QString& root);

// What a save did to the files of the folder it attached into: moved back when it is destroyed before
// keep() (the transaction did not commit), so that the files stay where the window finds them.
class Placed
{
public:
    Placed() = default;
    Placed(Placed&& other) noexcept;
    Placed& operator=(Placed&&) = delete;
    ~Placed();
    // The transaction committed: the moves stay, the emptied folder and dropped twins go.
    void keep();

    QString folder; // the folder the record names afterwards

private:
    friend Placed write(TDatabase&, const QString&, const QString&, qint64, const QString&);
    // Moves every entry of from into to: a twin already there is dropped on keep(), a name taken by
    // another file gets a free one. A failed move puts back what moved and throws Error.
    void moveEntries(const QString& from, const QString& to);
    void undo();

    struct Move
    {
        QString from, to;
    };
    QList<Move> m_moves;
    QStringList m_twins; // entries of the source whose twin is in place, removed on keep()
    QString m_source;    // the source folder, removed on keep() once empty
    QString m_made;      // the target folder when the moves made it
};

// Stores the folder a save attached files into (attached; empty when none) as the record's aks, inside
// the caller's transaction after the row is written or locked; the caller keeps the result until the
// transaction is committed, then calls keep(). A new record's folder (isNew) has its files moved into
// the folder the record names, or its own folder (own) when it names none. A stored folder that is not
// a real one takes attached's place. Where the record already names another real folder (another
// workstation attached and saved meanwhile), the files of attached move there when attached is this
// record's own folder, a name already there getting a free one; any other folder is refused with
// ChangedElsewhere. A file that cannot be moved throws Error with nothing stored or moved.
Placed write(TDatabase& db, const QString& table, const QString& keyColumn, qint64 id,
             const QString& attached);

} // namespace AttachedFolder

} // namespace vrn
