/*
 * Works out the nets of groups and ledgers from their detail accounts, stores them in hesab and
 * feeds the trial balance's grid and totals. One table holds the three levels: moin and hesab are
 * 0 on a group's row, only hesab on a ledger's. The store functions aggregate in SQL, turn each
 * difference into a one-sided net and write the level with one UPDATE. Nets that don't fit come
 * back as a BeyondRange, which the caller passes to levelSums() or sumOf(), since those rows still
 * hold old amounts. Call setColumns() before show(), because it ends with a filter that matches no
 * row.
 */
#include "accounting/TrialBalance.h"

#include <limits>

#include <QSqlQuery>

#include "accounting/Books.h"
#include "common/AppState.h"
#include "common/ShamsiDate.h"
#include "data/AuditLog.h"
#include "data/PagedQueryModel.h"

namespace vrn {
namespace {

// AlignAbsolute keeps the amounts on the left in a right-to-left layout too, where Qt would
// otherwise mirror AlignLeft to the right.
const Qt::Alignment amountAlignment = Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter;

// The net per key of one aggregation "SELECT key, SUM(bed) - SUM(bes) ... GROUP BY key", exact: a net
// beyond what an amount holds has none, and beyondDebit tells its side.
struct KeyNet
{
    qint64 key = 0;
    // Empty when the net doesn't fit; only then does beyondDebit mean anything.
    std::optional<Totals> net;
    bool beyondDebit = false;
};

// The SQL must give the key first and the difference second, as text, so that a value too large
// for 64 bits still arrives whole and its sign can be read.
QList<KeyNet> netsBy(TDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = db.exec(sql, values);
    QList<KeyNet> out;
    while (q.next()) {
        KeyNet n{q.value(0).toLongLong(), std::nullopt};
        // The server's exact difference debit - credit.
        const std::optional<qint64> difference = Ledger::sumOf(q.value(1));
        // The lowest 64-bit value is treated as out of range, because negating it for the credit
        // side would overflow.
        if (difference && *difference != std::numeric_limits<qint64>::min())
            n.net = netOf(std::max<qint64>(*difference, 0), std::max<qint64>(-*difference, 0));
        else
            n.beyondDebit = !q.value(1).toString().trimmed().startsWith(QLatin1Char('-'));
        out << n;
    }
    return out;
}

QString marks(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QLatin1Char(','));
}

// Writes the nets into the rows of a level (an account the aggregation missed has no detail: 0, 0) and
// appends one audit line to each of them, by one UPDATE. Rows whose net is beyond what an amount holds
// keep what they hold; they are given back.
TrialBalance::BeyondRange storeNets(TDatabase& db, const QString& keyColumn, const QString& levelCondition,
                                    const QVariantList& levelValues, const QList<KeyNet>& nets)
{
    QString bedCase, besCase;
    QVariantList values;
    QVariantList besValues;
    QVariantList beyondKeys;
    QHash<qint64, bool> beyondSides;
    // Each net that fits adds one WHEN branch to both CASE expressions. Keys 1 and 2 with debit
    // nets 50 and 70 give bed = CASE key WHEN 1 THEN 50 WHEN 2 THEN 70 ELSE 0 END, and 0 for both
    // in bes.
    for (const KeyNet& n : nets) {
        if (!n.net) {
            beyondKeys << n.key;
            beyondSides.insert(n.key, n.beyondDebit);
            continue;
        }
        bedCase += QStringLiteral(" WHEN ? THEN ?");
        besCase += QStringLiteral(" WHEN ? THEN ?");
        values << n.key << n.net->bed;
        besValues << n.key << n.net->bes;
    }
    // With no branch at all, CASE would be a syntax error, so a plain 0 is written instead.
    const QString bed = bedCase.isEmpty() ? QStringLiteral("0")
                                          : QStringLiteral("CASE %1%2 ELSE 0 END").arg(keyColumn, bedCase);
    const QString bes = besCase.isEmpty() ? QStringLiteral("0")
                                          : QStringLiteral("CASE %1%2 ELSE 0 END").arg(keyColumn, besCase);
    // Rows beyond the range are shut out of the UPDATE; otherwise the ELSE branch would set them
    // to 0.
    const QString stored = beyondKeys.isEmpty()
                               ? levelCondition
                               : QStringLiteral("%1 AND %2 NOT IN (%3)")
                                     .arg(levelCondition, keyColumn, marks(beyondKeys.size()));
    const LogAppend log = logAppend(db, QStringLiteral("hesab"), auditLine(appState().username));
    // The values are bound by position and must follow the statement's placeholders: the bed
    // branches, the bes branches, the audit line, the level's condition, then the excluded keys.
    values << besValues << log.line << levelValues << beyondKeys;
    db.exec(QStringLiteral("UPDATE hesab SET bed = %1, bes = %2, %3 WHERE ").arg(bed, bes, log.sql) + stored,
            values);

    TrialBalance::BeyondRange beyond;
    if (beyondKeys.isEmpty())
        return beyond;
    // The nets are keyed by group or ledger number, but callers look rows up by id_hesab, so the
    // keys are translated here, within the same level.
    QSqlQuery q = db.exec(QStringLiteral("SELECT id_hesab, %1 FROM hesab WHERE %2 AND %1 IN (%3)")
                              .arg(keyColumn, levelCondition, marks(beyondKeys.size())),
                          levelValues + beyondKeys);
    while (q.next())
        beyond.insert(q.value(0).toLongLong(), beyondSides.value(q.value(1).toLongLong()));
    return beyond;
}

// These conditions tell the three levels apart. Their placeholders must match what valuesOf()
// gives: none, then grooh, then grooh and moin.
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

BeyondRange storeGroupNets()
{
    BeyondRange beyond;
    // The result is assigned, not added to, so if the block runs more than once, only the last
    // run's rows are given back.
    TDatabase::instance().retried([&beyond] {
        BooksTransaction tx;
        // Only detail rows are summed. Group and ledger rows hold nets of the same money, and
        // counting them would double it.
        const QList<KeyNet> nets = netsBy(tx.db(),
                                          QStringLiteral("SELECT grooh, CAST(SUM(bed) - SUM(bes) AS CHAR) "
                                                         "FROM hesab WHERE hesab <> 0 GROUP BY grooh"),
                                          {});
        beyond = storeNets(tx.db(), QStringLiteral("grooh"), groupsCondition, {}, nets);
        tx.commit();
    });
    return beyond;
}

BeyondRange storeLedgerNets(int grooh)
{
    BeyondRange beyond;
    TDatabase::instance().retried([&beyond, grooh] {
        BooksTransaction tx;
        const QList<KeyNet> nets =
            netsBy(tx.db(),
                   QStringLiteral("SELECT moin, CAST(SUM(bed) - SUM(bes) AS CHAR) FROM hesab "
                                  "WHERE hesab <> 0 AND grooh = ? GROUP BY moin"),
                   {grooh});
        // The nets are keyed by ledger number alone; the condition's grooh keeps the UPDATE off
        // ledgers with the same number in another group.
        beyond = storeNets(tx.db(), QStringLiteral("moin"), ledgersCondition, {grooh}, nets);
        tx.commit();
    });
    return beyond;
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
    // No row matches until show() sets the level's real filter, so the grid doesn't list the whole
    // table in between.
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

// The sums of the rows under a condition; those of a net beyond what an amount holds are left out of
// them, and make their side's sum none.
CheckedTotals sumsWhere(const QString& where, const QVariantList& values, const BeyondRange& beyond)
{
    // Every stored amount is current here, so one plain sum is enough.
    if (beyond.isEmpty())
        return Ledger::checkedSumsOf(QStringLiteral("hesab"), where, values);
    QVariantList ids;
    for (auto it = beyond.begin(); it != beyond.end(); ++it)
        ids << it.key();
    // The condition is put in brackets so that the added AND applies to the whole of it. Its
    // values are bound before the ids, in the order of the placeholders.
    CheckedTotals t = Ledger::checkedSumsOf(
        QStringLiteral("hesab"),
        QStringLiteral("(%1) AND id_hesab NOT IN (%2)").arg(where, marks(ids.size())), values + ids);
    // Whether any of them stands under the condition, on each side.
    QSqlQuery q = TDatabase::instance().exec(
        QStringLiteral("SELECT id_hesab FROM hesab WHERE (%1) AND id_hesab IN (%2)")
            .arg(where, marks(ids.size())),
        values + ids);
    // Only rows that stand under the condition count. If one of them has a debit net beyond the
    // range, bed becomes none while bes keeps the sum of the other rows; a row of another level or
    // group changes nothing.
    while (q.next()) {
        if (beyond.value(q.value(0).toLongLong()))
            t.bed.reset();
        else
            t.bes.reset();
    }
    return t;
}

} // namespace

void show(PagedQueryModel& model, Level level, int grooh, int moin)
{
    model.setFilter(conditionOf(level), valuesOf(level, grooh, moin));
}

CheckedTotals levelSums(Level level, int grooh, int moin, const BeyondRange& beyond)
{
    return sumsWhere(conditionOf(level), valuesOf(level, grooh, moin), beyond);
}

CheckedTotals sumOf(const QList<qint64>& ids, const BeyondRange& beyond)
{
    // An empty list would produce IN (), which is not valid standard SQL; no accounts simply sum
    // to 0 and 0.
    if (ids.isEmpty())
        return {0, 0};
    QVariantList values;
    for (qint64 id : ids)
        values << id;
    return sumsWhere(QStringLiteral("id_hesab IN (%1)").arg(marks(values.size())), values, beyond);
}

} // namespace TrialBalance
} // namespace vrn
