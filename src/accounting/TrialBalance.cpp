#include "accounting/TrialBalance.h"

#include <QSqlQuery>

#include "accounting/Books.h"
#include "common/AppState.h"
#include "common/ShamsiDate.h"
#include "data/AuditLog.h"
#include "data/PagedQueryModel.h"

namespace vrn {
namespace {

const Qt::Alignment amountAlignment = Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter;

// The net per key of one aggregation "SELECT key, SUM(bed), SUM(bes) ... GROUP BY key".
struct KeyNet
{
    qint64 key = 0;
    Totals net;
};

QList<KeyNet> netsBy(TDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = db.exec(sql, values);
    QList<KeyNet> out;
    while (q.next())
        out << KeyNet{q.value(0).toLongLong(),
                      netOf(Ledger::amountOf(q.value(1)), Ledger::amountOf(q.value(2)))};
    return out;
}

// Writes the nets into the rows of a level (an account the aggregation missed has no detail: 0, 0) and
// appends one audit line to each of them, by one UPDATE.
void storeNets(TDatabase& db, const QString& keyColumn, const QString& levelCondition,
               const QVariantList& levelValues, const QList<KeyNet>& nets)
{
    QString bedCase, besCase;
    QVariantList values;
    QVariantList besValues;
    for (const KeyNet& n : nets) {
        bedCase += QStringLiteral(" WHEN ? THEN ?");
        besCase += QStringLiteral(" WHEN ? THEN ?");
        values << n.key << n.net.bed;
        besValues << n.key << n.net.bes;
    }
    const QString bed =
        nets.isEmpty() ? QStringLiteral("0") : QStringLiteral("CASE %1%2 ELSE 0 END").arg(keyColumn, bedCase);
    const QString bes =
        nets.isEmpty() ? QStringLiteral("0") : QStringLiteral("CASE %1%2 ELSE 0 END").arg(keyColumn, besCase);
    const LogAppend log = logAppend(db, QStringLiteral("hesab"), auditLine(appState().username));
    values << besValues << log.line << levelValues;
    db.exec(QStringLiteral("UPDATE hesab SET bed = %1, bes = %2, %3 WHERE ").arg(bed, bes, log.sql) +
                levelCondition,
            values);
}

const QString groupsCondition = QStringLiteral("moin = 0 AND hesab = 0");
const QString ledgersCondition = QStringLiteral("grooh = ? AND moin <> 0 AND hesab = 0");
const QString detailsCondition = QStringLiteral("grooh = ? AND moin = ? AND hesab <> 0");

} // namespace

Totals netOf(qint64 d, qint64 c)
{
    Totals t;
    if (c > d)
        t.bes = c - d;
    else if (c < d)
        t.bed = d - c;
    return t;
}

namespace TrialBalance {

void storeGroupNets()
{
    TDatabase::instance().retried([] {
        BooksTransaction tx;
        const QList<KeyNet> nets =
            netsBy(tx.db(),
                   QStringLiteral("SELECT grooh, CAST(SUM(bed) AS CHAR), CAST(SUM(bes) AS CHAR) "
                                  "FROM hesab WHERE hesab <> 0 GROUP BY grooh"),
                   {});
        storeNets(tx.db(), QStringLiteral("grooh"), groupsCondition, {}, nets);
        tx.commit();
    });
}

void storeLedgerNets(int grooh)
{
    TDatabase::instance().retried([grooh] {
        BooksTransaction tx;
        const QList<KeyNet> nets =
            netsBy(tx.db(),
                   QStringLiteral("SELECT moin, CAST(SUM(bed) AS CHAR), CAST(SUM(bes) AS CHAR) FROM hesab "
                                  "WHERE hesab <> 0 AND grooh = ? GROUP BY moin"),
                   {grooh});
        storeNets(tx.db(), QStringLiteral("moin"), ledgersCondition, {grooh}, nets);
        tx.commit();
    });
}

void setColumns(PagedQueryModel& model, Level level)
{
    const auto amount = [](const QVariant& v) { return Books::gridAmount(v); };
    const PagedColumn id{QStringLiteral("id_hesab"), QStringLiteral("شناسه")};
    const PagedColumn grooh{QStringLiteral("grooh"), QStringLiteral("کد گروه")};
    const PagedColumn moin{QStringLiteral("moin"), QStringLiteral("کد معین")};
    model.setSource(QStringLiteral("hesab"), QStringLiteral("id_hesab"));
    switch (level) {
    case Level::Groups:
        model.setColumns(
            {id,
             grooh,
             {QStringLiteral("name"), QStringLiteral("نام گروه")},
             {QStringLiteral("bed"), QStringLiteral("مانده بدهکار"), {}, amount, amountAlignment},
             {QStringLiteral("bes"), QStringLiteral("مانده بستانکار"), {}, amount, amountAlignment}});
        break;
    case Level::Ledgers:
        model.setColumns({id,
                          grooh,
                          moin,
                          {QStringLiteral("name"), QStringLiteral("نام معین")},
                          {QStringLiteral("bed"), QStringLiteral("بدهکار"), {}, amount, amountAlignment},
                          {QStringLiteral("bes"), QStringLiteral("بستانکار"), {}, amount, amountAlignment}});
        break;
    case Level::Details:
        model.setColumns({id,
                          grooh,
                          moin,
                          {QStringLiteral("hesab"), QStringLiteral("کد حساب")},
                          {QStringLiteral("name"), QStringLiteral("نام حساب")},
                          {QStringLiteral("bed"), QStringLiteral("بدهکار"), {}, amount, amountAlignment},
                          {QStringLiteral("bes"), QStringLiteral("بستانکار"), {}, amount, amountAlignment}});
        break;
    }
    model.setFilter(QStringLiteral("1 = 0"));
}

namespace {

QString conditionOf(Level level)
{
    switch (level) {
    case Level::Groups:
        return groupsCondition;
    case Level::Ledgers:
        return ledgersCondition;
    case Level::Details:
        break;
    }
    return detailsCondition;
}

QVariantList valuesOf(Level level, int grooh, int moin)
{
    switch (level) {
    case Level::Groups:
        return {};
    case Level::Ledgers:
        return {grooh};
    case Level::Details:
        break;
    }
    return {grooh, moin};
}

CheckedTotals sumsWhere(const QString& where, const QVariantList& values)
{
    return Ledger::checkedSumsOf(QStringLiteral("hesab"), where, values);
}

} // namespace

void show(PagedQueryModel& model, Level level, int grooh, int moin)
{
    model.setFilter(conditionOf(level), valuesOf(level, grooh, moin));
}

CheckedTotals levelSums(Level level, int grooh, int moin)
{
    return sumsWhere(conditionOf(level), valuesOf(level, grooh, moin));
}

CheckedTotals sumOf(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return {0, 0};
    QStringList marks;
    QVariantList values;
    for (qint64 id : ids) {
        marks << QStringLiteral("?");
        values << id;
    }
    return sumsWhere(QStringLiteral("id_hesab IN (%1)").arg(marks.join(QLatin1Char(','))), values);
}

} // namespace TrialBalance
} // namespace vrn
