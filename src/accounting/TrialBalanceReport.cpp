// The trial balance's report.
#include "accounting/TrialBalanceReport.h"

#include "accounting/Books.h"
#include "data/PagedQueryModel.h"

namespace vrn::TrialBalanceReport {

using TrialBalance::Level;

QString heading(Level level, const QString& name)
{
    switch (level) {
    case Level::Groups:
        return QStringLiteral("گروه ها");
    case Level::Ledgers:
        return QStringLiteral("معین های گروه ") + name;
    case Level::Details:
        break;
    }
    return QStringLiteral("حساب های معین ") + name;
}

QList<ReportRow> rowsOf(const PagedQueryModel& model)
{
    // The columns any level lists; a level's model lacks some.
    QList<QPair<QString, int>> columns;
    // This keeps only the columns that the model has, so a group's rows carry no moin or hesab.
    // The index is kept with the name, as values are read by position below.
    for (const char* name : {"id_hesab", "grooh", "moin", "hesab", "name", "bed", "bes"}) {
        const QString column = QString::fromLatin1(name);
        if (model.columnOf(column) >= 0)
            columns.append({column, model.columnOf(column)});
    }
    const QList<qint64> ids = model.ids();
    QList<ReportRow> out;
    out.reserve(ids.size());
    // Reading by pages bounds the number of placeholders in a statement. With a printPage of 500,
    // 1200 ids are read as 500, 500 and 200, since mid() stops at the end of the list.
    for (qsizetype first = 0; first < ids.size(); first += printPage) {
        for (const QVariantList& values : model.rowsOf(ids.mid(first, printPage))) {
            ReportRow row;
            for (const auto& [name, column] : std::as_const(columns))
                row.insert(name, values.value(column));
            out << row;
        }
    }
    return out;
}

Report report(const TrialBalancePrint& data)
{
    // The level's number picks the template, so this array must keep the order of
    // TrialBalance::Level: groups, ledgers, details.
    static const char* const forms[] = {"tarazname_grooh", "tarazname_moin", "tarazname_tafsili"};
    Report report(ReportForm::builtIn(QString::fromLatin1(forms[int(data.level)])));
    report.setObject(QStringLiteral("Memo7"), data.dateText);
    report.setObject(QStringLiteral("heading"), data.heading);
    CheckedTotals t{0, 0};
    // Once a sum overflows, the total becomes none and stays so, because later rows find it empty
    // and reset it again. This keeps a wrapped number off the paper.
    const auto add = [](std::optional<qint64>& total, const QVariant& value) {
        qint64 sum = 0;
        if (total && !__builtin_add_overflow(*total, value.toLongLong(), &sum))
            total = sum;
        else
            total.reset();
    };
    // The rows are copied because those beyond the range are changed for printing, while data is
    // const.
    QList<ReportRow> rows = data.rows;
    for (ReportRow& row : rows) {
        const auto beyond = data.beyond.find(row.value(QStringLiteral("id_hesab")).toLongLong());
        if (beyond == data.beyond.end()) {
            add(t.bed, row.value(QStringLiteral("bed")));
            add(t.bes, row.value(QStringLiteral("bes")));
            continue;
        }
        // As the window shows the row.
        const QString side = *beyond ? QStringLiteral("bed") : QStringLiteral("bes");
        // The stored amounts of such a row are old, so both are replaced: for a debit net, bed
        // gets the text for a missing total and bes gets 0. Neither is added up, and the total of
        // that side becomes none.
        row.insert(side, Books::totalText(std::nullopt));
        row.insert(*beyond ? QStringLiteral("bes") : QStringLiteral("bed"), 0);
        (*beyond ? t.bed : t.bes).reset();
    }
    // As the window's totals show them.
    report.setObject(QStringLiteral("bed_jam_kol"), Books::totalText(t.bed));
    report.setObject(QStringLiteral("bes_jam_kol"), Books::totalText(t.bes));
    report.setRows(rows);
    return report;
}

} // namespace vrn::TrialBalanceReport
