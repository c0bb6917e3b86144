#include "accounting/Ledger.h"

#include <algorithm>

#include <QRegularExpression>
#include <QSqlQuery>

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ShamsiDate.h"
#include "common/TextCut.h"
#include "data/AuditLog.h"

namespace vrn {
namespace {

namespace Texts {
const QString wrongAccount = QStringLiteral("نام حساب درست انتخاب نشده است!");
// Our own: a fixed account of the default chart is missing or was renamed.
const QString missingFixedAccount = QStringLiteral("حساب \"%1\" در جدول حساب ها وجود ندارد!");
// Our own: another workstation keeps the books busy.
const QString booksBusy =
    QStringLiteral("دفاتر حسابداری در حال ثبت در ایستگاه دیگری است، لطفا دوباره تلاش کنید.");
} // namespace Texts

// Column lengths of asnad's texts; a longer text is cut the way the server counts characters.
constexpr int textLength = 255;
constexpr int serialLength = 45;

void requireAmount(qint64 amount)
{
    if (amount < 0)
        throw Error(QStringLiteral("Negative amount %1").arg(amount));
}

} // namespace

// ---- BooksTransaction ----

QString BooksTransaction::lockName(const QString& databaseName)
{
    // Server lock names are at most 64 characters.
    return (QStringLiteral("vrn_books.") + databaseName).left(64);
}

BooksTransaction::Lock::Lock(TDatabase& db) : m_db(db)
{
    const QVariant got = m_db.scalar(QStringLiteral("SELECT GET_LOCK(?, ?)"),
                                     {lockName(m_db.databaseName()), lockWaitSeconds});
    if (got.isNull() || got.toInt() != 1)
        throw Refused(Texts::booksBusy);
    m_session = m_db.sessionNumber();
}

BooksTransaction::Lock::~Lock()
{
    // A session opened since holds no lock to release: the lost one took it along.
    if (m_db.sessionNumber() != m_session)
        return;
    try {
        m_db.exec(QStringLiteral("DO RELEASE_LOCK(?)"), {lockName(m_db.databaseName())});
    } catch (const std::exception&) {
        // A lost connection has released the lock already.
    }
}

BooksTransaction::BooksTransaction(TDatabase& db) : m_db(db), m_lock(db), m_transaction(db)
{
    // Beginning the transaction may have opened a new session, which holds no lock: the books are never
    // written without it.
    m_lock.requireHeld();
}

BooksTransaction::~BooksTransaction() = default;

void BooksTransaction::commit()
{
    m_transaction.commit();
}

// ---- Ledger ----

Ledger::Ledger(BooksTransaction& transaction) : m_db(transaction.db()) {}

qint64 Ledger::nextVoucherNumber(TDatabase& db)
{
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(shemare_sanad), 0) + 1 FROM asnad")).toLongLong();
}

AmountBeyondRange::AmountBeyondRange()
    : Error(QStringLiteral(
          "جمع این مبلغ‌ها از بزرگ‌ترین عددی که برنامه می‌تواند جمع بزند "
          "بیشتر است و نشان داده نمی‌شود."))
{
}

std::optional<qint64> Ledger::sumOf(const QVariant& value)
{
    if (value.isNull())
        return 0;
    const QString text = value.toString();
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (ok)
        return n;
    // A whole number too long for 64 bits: a sum the server made beyond an amount's range.
    static const QRegularExpression whole(QStringLiteral("^\\s*-?\\d+\\s*$"));
    if (whole.match(text).hasMatch())
        return std::nullopt;
    throw Error(QStringLiteral("Not a whole amount: %1").arg(text));
}

qint64 Ledger::amountOf(const QVariant& value)
{
    const std::optional<qint64> n = sumOf(value);
    if (!n)
        throw AmountBeyondRange();
    return *n;
}

Totals Ledger::sumsOf(const QString& table, const QString& where, const QVariantList& values, TDatabase& db)
{
    const CheckedTotals t = checkedSumsOf(table, where, values, db);
    if (!t.bed || !t.bes)
        throw AmountBeyondRange();
    return {*t.bed, *t.bes};
}

CheckedTotals Ledger::checkedSumsOf(const QString& table, const QString& where, const QVariantList& values,
                                    TDatabase& db)
{
    // SUM gives DECIMAL; its text is exact where a double is not.
    QSqlQuery q = db.exec(QStringLiteral("SELECT CAST(COALESCE(SUM(bed), 0) AS CHAR), "
                                         "CAST(COALESCE(SUM(bes), 0) AS CHAR) FROM %1 WHERE ")
                                  .arg(table) +
                              where,
                          values);
    CheckedTotals t{0, 0};
    if (q.next()) {
        t.bed = sumOf(q.value(0));
        t.bes = sumOf(q.value(1));
    }
    return t;
}

Totals Ledger::accountSums(qint64 accountId, TDatabase& db)
{
    return sumsOf(QStringLiteral("asnad"), QStringLiteral("id_hesab = ?"), {accountId}, db);
}

Totals Ledger::accountSums(qint64 accountId, const QString& from, const QString& to, TDatabase& db)
{
    return sumsOf(QStringLiteral("asnad"), QStringLiteral("id_hesab = ? AND date BETWEEN ? AND ?"),
                  {accountId, from, to}, db);
}

qint64 Ledger::fixedAccount(const QString& name)
{
    // The index finds the name; the binary test keeps a look-alike under the collation out.
    const QVariant id = m_db.scalar(QStringLiteral("SELECT id_hesab FROM hesab WHERE name = ? AND "
                                                   "CAST(name AS BINARY) = CAST(? AS BINARY) "
                                                   "ORDER BY id_hesab LIMIT 1"),
                                    {name, name});
    if (id.isNull())
        throw Refused(Texts::missingFixedAccount.arg(name));
    return id.toLongLong();
}

qint64 Ledger::takeVoucherNumber()
{
    return nextVoucherNumber(m_db);
}

qint64 Ledger::claimVoucherNumber(qint64 shown)
{
    if (shown >= 1) {
        const bool taken =
            m_db.scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM asnad WHERE shemare_sanad = ?)"), {shown})
                .toInt() != 0;
        if (!taken)
            return shown;
    }
    return takeVoucherNumber();
}

void Ledger::lockDetail(qint64 accountId)
{
    QSqlQuery q =
        m_db.exec(QStringLiteral("SELECT hesab FROM hesab WHERE id_hesab = ? FOR UPDATE"), {accountId});
    if (!q.next() || q.value(0).toLongLong() == 0)
        throw Refused(Texts::wrongAccount);
}

void Ledger::addToTotals(qint64 accountId, qint64 bed, qint64 bes)
{
    lockDetail(accountId);
    addToLockedTotals(accountId, bed, bes);
}

void Ledger::addToLockedTotals(qint64 accountId, qint64 bed, qint64 bes)
{
    // Judged by the locked row, not by the rows changed: a change of 0 leaves the row as it was.
    m_db.exec(QStringLiteral("UPDATE hesab SET bed = bed + ?, bes = bes + ? WHERE id_hesab = ?"),
              {bed, bes, accountId});
}

qint64 Ledger::insertLine(const Row& row)
{
    return m_db.insert(QStringLiteral("asnad"), row);
}

qint64 Ledger::postLine(const SingleLine& line)
{
    lockDetail(line.accountId);
    const qint64 id = insertLine({
        {QStringLiteral("id_hesab"), line.accountId},
        {QStringLiteral("shemare_sanad"), line.voucher},
        {QStringLiteral("sharh_sanad"), cutToCharacters(line.sharhSanad, textLength)},
        {QStringLiteral("sharh_radif"), cutToCharacters(line.sharhRadif, textLength)},
        {QStringLiteral("bed"), line.bed},
        {QStringLiteral("bes"), line.bes},
        {QStringLiteral("date"), line.date},
        {QStringLiteral("time"), Clock::timeText()},
        {QStringLiteral("user_name"), appState().username},
    });
    addToLockedTotals(line.accountId, line.bed, line.bes);
    return id;
}

PostedPair Ledger::postPair(const PairPosting& pair)
{
    requireAmount(pair.amount);
    // Both accounts first, in one order, so a refusal comes before any line.
    lockDetail(std::min(pair.a.accountId, pair.b.accountId));
    lockDetail(std::max(pair.a.accountId, pair.b.accountId));

    const QString time = Clock::timeText();
    const auto lineRow = [&](const PairLine& line, const PairLine& other, Side side) {
        Row row = {
            {QStringLiteral("id_hesab"), line.accountId},
            {QStringLiteral("shemare_sanad"), pair.voucher},
            {QStringLiteral("sharh_sanad"), cutToCharacters(line.sharhSanad, textLength)},
            {QStringLiteral("sharh_radif"), cutToCharacters(line.sharhRadif, textLength)},
            // One side holds the amount; the other keeps the column's default of 0.
            {side == Side::Bed ? QStringLiteral("bed") : QStringLiteral("bes"), pair.amount},
            {QStringLiteral("date"), pair.date},
            {QStringLiteral("time"), time},
            {QStringLiteral("user_name"), appState().username},
        };
        switch (pair.link) {
        case Link::Cash:
            row.append({QStringLiteral("id_naghd"), other.accountId});
            break;
        case Link::Bank:
            row.append({QStringLiteral("id_bank"), other.accountId});
            row.append({QStringLiteral("serial"), cutToCharacters(pair.serial, serialLength)});
            break;
        case Link::Cheque:
            row.append({QStringLiteral("id_chek"), pair.chequeId});
            break;
        case Link::None:
            break;
        }
        return row;
    };
    const Side sideOfB = pair.sideOfA == Side::Bed ? Side::Bes : Side::Bed;

    // The links come from the ids the server gave, whatever other workstations inserted meanwhile.
    PostedPair posted;
    posted.lineA = insertLine(lineRow(pair.a, pair.b, pair.sideOfA));
    Row b = lineRow(pair.b, pair.a, sideOfB);
    b.prepend({QStringLiteral("id_sanad_vabaste"), posted.lineA});
    posted.lineB = insertLine(b);
    m_db.exec(QStringLiteral("UPDATE asnad SET id_sanad_vabaste = ? WHERE id_asnad = ?"),
              {posted.lineB, posted.lineA});

    const auto add = [this, &pair](qint64 account, Side side) {
        addToLockedTotals(account, side == Side::Bed ? pair.amount : 0, side == Side::Bes ? pair.amount : 0);
    };
    add(pair.a.accountId, pair.sideOfA);
    add(pair.b.accountId, sideOfB);
    return posted;
}

void Ledger::appendAudit(AuditedTable table, const QList<qint64>& ids, const QString& stamp)
{
    if (ids.isEmpty())
        return;
    QString name, key;
    switch (table) {
    case AuditedTable::Hesab:
        name = QStringLiteral("hesab");
        key = QStringLiteral("id_hesab");
        break;
    case AuditedTable::Asnad:
        name = QStringLiteral("asnad");
        key = QStringLiteral("id_asnad");
        break;
    case AuditedTable::Chek:
        name = QStringLiteral("chek");
        key = QStringLiteral("id_chek");
        break;
    }
    appendToLog(m_db, name, key, ids, stamp.isEmpty() ? auditLine(appState().username) : stamp);
}

} // namespace vrn
