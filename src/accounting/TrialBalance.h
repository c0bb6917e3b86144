// The trial balance: the nets of groups and ledgers from their detail accounts, stored with an audit
// line, and the sums each level shows.
#pragma once

#include <QList>

#include "accounting/Ledger.h"

namespace vrn {

class PagedQueryModel;

// The net of debit d and credit c: the larger side keeps the difference, the other 0; equal gives 0, 0.
Totals netOf(qint64 d, qint64 c);

namespace TrialBalance {

enum class Level { Groups, Ledgers, Details };

// Every group's net from all its detail accounts, written with one audit line each, in one books
// transaction.
void storeGroupNets();
// The nets of one group's ledgers, written the same way.
void storeLedgerNets(int grooh);

// The level's rows for its grid: groups; the ledgers of a group; the detail accounts of a ledger.
void setColumns(PagedQueryModel& model, Level level);
void show(PagedQueryModel& model, Level level, int grooh = 0, int moin = 0);
// The level's totals: the stored nets of groups or ledgers, the running totals of detail accounts; none
// where a total is beyond what an amount holds.
CheckedTotals levelSums(Level level, int grooh = 0, int moin = 0);
// Sums of the stored bed and bes of these accounts, the same way.
CheckedTotals sumOf(const QList<qint64>& ids);

} // namespace TrialBalance
} // namespace vrn
