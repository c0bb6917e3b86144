// The account statement's report.
#include "paper/StatementReport.h"

#include "paper/Report.h"

namespace vrn {

// Fills the built-in "soorat" form from a StatementPrint: single texts go in by object name,
// statement lines become rows keyed by field name.
Report statementReport(const StatementPrint& data)
{
    Report report(ReportForm::builtIn(QStringLiteral("soorat")));
    report.setObject(QStringLiteral("Memo7"), data.dateText);
    report.setObject(QStringLiteral("name_soorat"), data.accountName);
    // Summary bed and bes arrive as finished text; the row fields of the same names below carry
    // raw qint64 amounts.
    report.setObject(QStringLiteral("bed"), data.bed);
    report.setObject(QStringLiteral("bes"), data.bes);
    report.setObject(QStringLiteral("mande_hesab"), data.mande_hesab);
    report.setObject(QStringLiteral("besbed"), data.besbed);
    QList<ReportRow> rows;
    rows.reserve(data.lines.size());
    // Rows keep the order of data.lines.
    for (const StatementPrintLine& line : data.lines)
        rows.append({{QStringLiteral("date"), line.date},
                     {QStringLiteral("sharh_radif"), line.sharh_radif},
                     {QStringLiteral("bed"), line.bed},
                     {QStringLiteral("bes"), line.bes}});
    report.setRows(std::move(rows));
    return report;
}

void printStatement(const StatementPrint& data, QWidget* parent)
{
    // The report is a temporary, gone once this statement ends, so nothing may keep a reference to
    // it.
    ReportPreview::show(statementReport(data), parent);
}

} // namespace vrn
