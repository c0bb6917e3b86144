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

// Stores the folder an edit attached files into (attached; empty when none) as the record's aks, inside
// the caller's transaction after writeChangedColumns. A stored folder that is not a real one takes its
// place. Where the record already names another real folder (another workstation attached and saved
// meanwhile), the files of attached move there when attached is this record's own folder, a name
// already there getting a free one; any other folder is refused with ChangedElsewhere. A file that
// cannot be moved throws Error with nothing stored. Returns the folder the record names afterwards.
QString write(TDatabase& db, const QString& table, const QString& keyColumn, qint64 id,
              const QString& attached);

} // namespace AttachedFolder

} // namespace vrn
