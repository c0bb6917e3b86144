// The account statement's report: what the statement window computes, filled into its template.
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace vrn {

class Report;

struct StatementPrintLine
{
    QString date;
    QString sharh_radif;
    qint64 bed = 0; // 0 prints empty
    qint64 bes = 0;
};

struct StatementPrint
{
    QString accountName; // name_soorat
    QString dateText;    // Memo7, e.g. ReportTexts::reportDate(appState().mydate)
    QList<StatementPrintLine> lines;
    // The summary texts as the window shows them: totals grouped, balance without sign, "بستانکار",
    // "بدهکار" or empty.
    QString bed, bes, mande_hesab, besbed;
};

// The statement template filled with the data.
Report statementReport(const StatementPrint& data);
// Fills it and shows its preview (the caller logs first).
void printStatement(const StatementPrint& data, QWidget* parent);

} // namespace vrn
