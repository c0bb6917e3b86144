/*
 * Turns an account and period into the filter of a list model, into sums and into the data of the
 * printed statement. setColumns must come before show, which only replaces the filter. For
 * printing, report reads the chosen lines afresh by id and adds them up itself, so the printed
 * totals follow those lines and not the period.
 */
#include "accounting/StatementStore.h"

#include <QHash>
#include <QSqlQuery>

#include "accounting/Books.h"
#include "accounting/VoucherStore.h"
#include "common/AppState.h"
#include "data/LikePattern.h"
#include "data/PagedQueryModel.h"

namespace vrn::StatementStore {
namespace {

namespace Texts {
const QString reportDate = QStringLiteral("تاریخ گزارش  ");
} // namespace Texts

// AlignAbsolute keeps the figures at the left in a right-to-left layout too, where Qt would mirror
// a plain AlignLeft.
const Qt::Alignment amountAlignment = Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter;

// On the (id_hesab, date) index; the stored dates are zero-padded, so text order is date order.
const QString periodCondition = QStringLiteral("id_hesab = ? AND date BETWEEN ? AND ?");

} // namespace

void setColumns(PagedQueryModel& model)
{
    const auto amount = [](const QVariant& v) { return Books::gridAmount(v); };
    model.setSource(QStringLiteral("asnad"), QStringLiteral("id_asnad"));
    model.setColumns({
        {QStringLiteral("id_asnad"), QStringLiteral("شناسه سند")},
        {QStringLiteral("shemare_sanad"), QStringLiteral("شماره سند")},
        {QStringLiteral("date"), QStringLiteral("تاریخ")},
        {QStringLiteral("sharh_radif"), QStringLiteral("شرح ردیف")},
        {QStringLiteral("bed"), QStringLiteral("بدهکار"), {}, amount, amountAlignment},
        {QStringLiteral("bes"), QStringLiteral("بستانکار"), {}, amount, amountAlignment},
    });
    // A condition that is never true keeps the grid empty until show names an account.
    model.setFilter(QStringLiteral("1 = 0"));
}

void show(PagedQueryModel& model, const StatementQuery& query, const QString& text)
{
    QVariantList values = {query.accountId, query.from, query.to};
    QString where = periodCondition;
    if (!text.isEmpty()) {
        QStringList tests;
        // Each tested column adds one mark and one value, in the same order, after the first
        // three: any search text makes seven values. The brackets keep the OR tests within the
        // account and period.
        for (const char* column : {"sharh_radif", "bed", "bes", "shemare_sanad"}) {
            tests << QString::fromLatin1(column) + QStringLiteral(" LIKE ?") + likeEscape();
            values << containsPattern(text);
        }
        where += QStringLiteral(" AND (") + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    model.setFilter(where, values);
}

Totals sums(const StatementQuery& query)
{
    return Ledger::accountSums(query.accountId, query.from, query.to);
}

QList<StatementLine> lines(const QList<qint64>& ids)
{
    QHash<qint64, StatementLine> read;
    // Each id needs a bound value, so pages keep the statement short: 1,200 ids make reads of 500,
    // 500 and 200. An empty list reads nothing.
    for (qsizetype start = 0; start < ids.size(); start += printPage) {
        const QList<qint64> page = ids.mid(start, printPage);
        QStringList marks;
        QVariantList values;
        for (qint64 id : page) {
            marks << QStringLiteral("?");
            values << id;
        }
        QSqlQuery q = TDatabase::instance().exec(
            QStringLiteral("SELECT id_asnad, shemare_sanad, date, sharh_radif, bed, bes FROM asnad "
                           "WHERE id_asnad IN (%1)")
                .arg(marks.join(QLatin1Char(','))),
            values);
        while (q.next()) {
            StatementLine l;
            l.id = q.value(0).toLongLong();
            l.voucher = q.value(1).toLongLong();
            l.date = q.value(2).toString();
            l.sharhRadif = q.value(3).toString();
            l.bed = q.value(4).toLongLong();
            l.bes = q.value(5).toLongLong();
            read.insert(l.id, l);
        }
    }
    QList<StatementLine> out;
    out.reserve(read.size());
    // IN promises no row order, so the hash restores the order of ids. An id that was not found is
    // skipped.
    for (qint64 id : ids) {
        const auto it = read.constFind(id);
        if (it != read.constEnd())
            out << *it;
    }
    return out;
}

StatementReport report(qint64 accountId, const QList<qint64>& ids)
{
    StatementReport r;
    const Tmydate& today = appState().mydate;
    r.Memo7 =
        Texts::reportDate + today.myyear + QLatin1Char('/') + today.mymonth + QLatin1Char('/') + today.myday;
    r.name_soorat = VoucherStore().accountName(accountId);
    r.lines = lines(ids);
    Totals t;
    for (const StatementLine& l : r.lines) {
        t.bed += l.bed;
        t.bes += l.bes;
    }
    r.bed = Books::balance(0, t.bed).amount;
    r.bes = Books::balance(0, t.bes).amount;
    // Debit 700 and credit 1,000 give 300 and the side word.
    const Books::Balance b = Books::balance(t.bed, t.bes);
    r.mande_hesab = b.amount;
    r.besbed = b.side;
    return r;
}

} // namespace vrn::StatementStore
