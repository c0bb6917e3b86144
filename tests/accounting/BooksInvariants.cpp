/*
 * Checks the accounting tables with a fixed list of queries, each written to return just the rows
 * that break one rule. booksViolations runs them in table order and turns every returned row into
 * one line of text, so an empty list means that no query found anything. Adding a rule takes only
 * another table entry.
 */
#include "accounting/BooksInvariants.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace vrn::test {
namespace {

struct Rule
{
    // Worded as the fault found, because it goes in front of the row's values in the report.
    const char* name;
    const char* sql; // one row per violation
};

// A plain <> against a null yields null and reports nothing, so nullable columns are compared with
// <=>, or their nullness is compared first, as for id_naghd and id_bank.
const Rule rules[] = {
    {"detail totals differ from the sums of their lines",
     "SELECT h.id_hesab, h.bed, h.bes, COALESCE(s.sb, 0), COALESCE(s.ss, 0) FROM hesab h "
     "LEFT JOIN (SELECT id_hesab, SUM(bed) sb, SUM(bes) ss FROM asnad GROUP BY id_hesab) s "
     "ON s.id_hesab = h.id_hesab "
     "WHERE h.hesab <> 0 AND (h.bed <> COALESCE(s.sb, 0) OR h.bes <> COALESCE(s.ss, 0))"},
    {"line without a detail account",
     "SELECT a.id_asnad, a.id_hesab FROM asnad a LEFT JOIN hesab h ON h.id_hesab = a.id_hesab "
     "WHERE h.id_hesab IS NULL OR h.hesab = 0"},
    {"pair line broken (partner, links, sides, amount, number, date, serial, cheque)",
     "SELECT a.id_asnad, a.id_sanad_vabaste FROM asnad a LEFT JOIN asnad p ON p.id_asnad = a.id_sanad_vabaste "
     "WHERE a.id_sanad_vabaste IS NOT NULL AND ("
     " p.id_asnad IS NULL OR p.id_asnad = a.id_asnad OR NOT (p.id_sanad_vabaste <=> a.id_asnad)"
     " OR (SELECT COUNT(*) FROM asnad x WHERE x.id_sanad_vabaste = a.id_asnad) <> 1"
     " OR a.bed <> p.bes OR a.bes <> p.bed OR (a.bed <> 0 AND a.bes <> 0)"
     " OR NOT (a.shemare_sanad <=> p.shemare_sanad) OR NOT (a.date <=> p.date)"
     " OR NOT (a.serial <=> p.serial) OR NOT (a.id_chek <=> p.id_chek)"
     " OR (a.id_naghd IS NULL) <> (p.id_naghd IS NULL) OR a.id_naghd <> p.id_hesab"
     " OR (a.id_bank IS NULL) <> (p.id_bank IS NULL) OR a.id_bank <> p.id_hesab)"},
    {"link on a line outside a pair",
     "SELECT id_asnad FROM asnad WHERE id_sanad_vabaste IS NULL AND "
     "(id_naghd IS NOT NULL OR id_bank IS NOT NULL OR serial IS NOT NULL OR id_chek IS NOT NULL)"},
    {"voucher of pairs out of balance",
     "SELECT shemare_sanad, SUM(bed), SUM(bes) FROM asnad GROUP BY shemare_sanad "
     "HAVING SUM(id_sanad_vabaste IS NULL) = 0 AND SUM(bed) <> SUM(bes)"},
    {"id_kharj_chek or radif written",
     "SELECT id_asnad FROM asnad WHERE id_kharj_chek IS NOT NULL OR radif IS NOT NULL"},
    {"hesab.date or hesab.time written",
     "SELECT id_hesab FROM hesab WHERE date IS NOT NULL OR time IS NOT NULL"},
};

} // namespace

QStringList booksViolations(TDatabase& db)
{
    QStringList broken;
    for (const Rule& rule : rules) {
        QSqlQuery q = db.exec(QString::fromLatin1(rule.sql));
        while (q.next()) {
            QStringList values;
            // Rules select different numbers of columns, so the width comes from the record.
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            // An account 57 with bed 500 over lines summing to 300 ends in "57|500|0|300|0".
            broken << QStringLiteral("%1: %2").arg(QString::fromLatin1(rule.name),
                                                   values.join(QLatin1Char('|')));
        }
    }
    return broken;
}

} // namespace vrn::test
