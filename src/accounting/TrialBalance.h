// The trial balance: the nets of groups and ledgers from their detail accounts, stored with an audit
// line, and the sums each level shows.
#pragma once

#include <QHash>
#include <QList>

#include "accounting/Ledger.h"

namespace vrn {

class PagedQueryModel;

// The net of debit d and credit c: the larger side keeps the difference, the other 0; equal gives 0, 0.
Totals netOf(qint64 d, qint64 c);

namespace TrialBalance {

enum class Level { Groups, Ledgers, Details };

// The groups or ledgers whose net is beyond what an amount holds, by id_hesab: true where the net is a
// debit, false where it is a credit. Their stored bed and bes are left as they were.
using BeyondRange = QHash<qint64, bool>;

// Every group's net from all its detail accounts, written with one audit line each, in one books
// transaction; a group whose net cannot be stored is left as it was and given back.
BeyondRange storeGroupNets();
// The nets of one group's ledgers, written the same way.
BeyondRange storeLedgerNets(int grooh);

// The level's rows for its grid: groups; the ledgers of a group; the detail accounts of a ledger.
void setColumns(PagedQueryModel& model, Level level);
void show(PagedQueryModel& model, Level level, int grooh = 0, int moin = 0);
// The level's totals: the stored nets of groups or ledgers, the running totals of detail accounts; none
// where a total is beyond what an amount holds, or on the side of a net beyond it.
CheckedTotals levelSums(Level level, int grooh = 0, int moin = 0, const BeyondRange& beyond = {});
// Sums of the stored bed and bes of these accounts, the same way.
CheckedTotals sumOf(const QList<qint64>& ids, const BeyondRange& beyond = {});

} // namespace TrialBalance
} // namespace vrn
