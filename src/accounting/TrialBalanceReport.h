// The trial balance's report: the level the window shows, its rows in list order and their totals.
#pragma once

#include <QList>
#include <QString>

#include "accounting/TrialBalance.h"
#include "paper/Report.h"

namespace vrn {

class PagedQueryModel;

struct TrialBalancePrint
{
    TrialBalance::Level level = TrialBalance::Level::Groups;
    QString heading;  // which groups, ledgers or detail accounts
    QString dateText; // Memo7
    QList<ReportRow> rows;
    // Rows whose net is beyond what an amount holds: printed as the totals name it, as are the totals
    // on its side.
    TrialBalance::BeyondRange beyond;
};

namespace TrialBalanceReport {

// "گروه ها"; "معین های گروه " and the group's name; "حساب های معین " and the ledger's name.
QString heading(TrialBalance::Level level, const QString& name);
// Every row of a level's list in its order, with the list's columns, read by pages of bound ids.
QList<ReportRow> rowsOf(const PagedQueryModel& model);
// The level's template filled with the rows and the totals of their debit and credit.
Report report(const TrialBalancePrint& data);

// Rows read by one statement when printing.
inline constexpr int printPage = 500;

} // namespace TrialBalanceReport
} // namespace vrn
