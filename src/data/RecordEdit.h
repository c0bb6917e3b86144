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

} // namespace vrn
