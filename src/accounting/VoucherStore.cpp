/*
 * Reads, posts, edits and deletes the lines of asnad and sets the filters of the voucher lists.
 * Each change has a public method that hands a matching "Once" method to retried(); that one opens
 * a BooksTransaction, does its work and commits at the end. Edits and deletions first lock the
 * line and work from the row read under the lock, not from what the window loaded, so the amounts
 * they pass to addToTotals() are the true differences. Cash and bank lines come in pairs, and both
 * halves must change together or the voucher and the account totals no longer agree.
 */
#include "accounting/VoucherStore.h"

#include <algorithm>

#include <QSqlQuery>

#include "accounting/Books.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/NumberEdit.h"
#include "common/TextCut.h"
#include "data/AuditLog.h"
#include "data/LikePattern.h"
#include "data/PagedQueryModel.h"
#include "data/RecordEdit.h"

namespace vrn {
namespace {

// fromQuery() reads these columns by position, so a change here needs the same change there. The
// amounts are cast to text and turned into numbers by Ledger::amountOf().
const QString lineColumns =
    QStringLiteral("id_asnad, id_sanad_vabaste, id_hesab, shemare_sanad, sharh_sanad, sharh_radif, "
                   "CAST(bed AS CHAR), CAST(bes AS CHAR), id_naghd, id_bank, id_chek, serial, date, time, "
                   "user_name");

// Column lengths of asnad's texts.
constexpr int textLength = 255;
constexpr int serialLength = 45;

// The nine columns the voucher search looks in, in its order.
const QStringList searchedColumns = {
    QStringLiteral("serial"),        QStringLiteral("date"),     QStringLiteral("sharh_sanad"),
    QStringLiteral("sharh_radif"),   QStringLiteral("bed"),      QStringLiteral("bes"),
    QStringLiteral("shemare_sanad"), QStringLiteral("id_asnad"), QStringLiteral("id_hesab"),
};

// The text starts with AND, so it can only follow another condition. In a receipt the party stands
// on bes and in a payment on bed (see postTreasury), so each window lists the party's lines and
// not the opposite ones.
QString sideCondition(VoucherSide side)
{
    switch (side) {
    case VoucherSide::Receipts:
        return QStringLiteral(" AND bes > 0");
    case VoucherSide::Payments:
        return QStringLiteral(" AND bed > 0");
    case VoucherSide::All:
        break;
    }
    return {};
}

// The scope's test on the line text, with its pattern; empty for every line.
QString scopeCondition(SearchScope scope, QVariantList& values)
{
    if (scope == SearchScope::All)
        return {};
    // The pattern is appended to values at the moment its placeholder is made, so the caller must
    // put this condition ahead of those whose values it adds later.
    values << containsPattern(scope == SearchScope::Receipts ? Books::LineText::receiptLines
                                                             : Books::LineText::paymentLines);
    return QStringLiteral("sharh_radif LIKE ?") + likeEscape();
}

// The name pairedColumns gives a pair's amount; each line writes it to its own side.
const QString amountColumn = QStringLiteral("amount");

// The edited columns of a line as stored, for the check against another workstation's save.
Row storedColumns(const StoredLine& l)
{
    return {{QStringLiteral("date"), l.date},
            {QStringLiteral("sharh_sanad"), l.sharhSanad},
            {QStringLiteral("sharh_radif"), l.sharhRadif},
            {QStringLiteral("bed"), l.bed},
            {QStringLiteral("bes"), l.bes},
            {QStringLiteral("serial"), l.serial}};
}

// An absent column gives nothing, which differs from an amount of 0: callers keep the stored
// amount in the first case and write 0 in the second.
std::optional<qint64> amountIn(const Row& row, const QString& column)
{
    for (const auto& [c, v] : row)
        if (c == column)
            return v.toLongLong();
    return std::nullopt;
}

// Describes who last saved the line and when, as date***time***user and a line break. It must be
// given the line as it was before the edit, since the edit overwrites time and user_name.
QString previousStamp(const StoredLine& line)
{
    return line.date + QStringLiteral("***") + line.time + QStringLiteral("***") + line.userName +
           QStringLiteral("\r\n");
}

} // namespace

// The order of the tests matters for a line that carries several links: one with both a cheque and
// a bank id counts as a cheque line, which removeOnce() leaves in place.
LineKind kindOf(const StoredLine& line)
{
    if (line.idChek != 0)
        return LineKind::Cheque;
    if (line.idBank != 0)
        return LineKind::Bank;
    if (line.idNaghd != 0)
        return LineKind::Cash;
    return LineKind::Plain;
}

QString VoucherStore::missingText()
{
    // Our own: another window or workstation deleted the line.
    return QStringLiteral("سطر مورد نظر یافت نشد، احتمالا قبلا حذف شده است");
}

// Reads a typed amount, with or without thousands separators: "1,250" gives 1250, and an empty
// text or a lone comma gives 0. Nothing is returned for any other character or for a number too
// large for 64 bits, so a result is 0 or more.
std::optional<qint64> VoucherStore::parseAmount(const QString& text)
{
    QString digits = NumberEdit::asciiDigits(text);
    digits.remove(QLatin1Char(','));
    if (digits.isEmpty())
        return 0;
    // Each character is tested because toLongLong() alone would accept a sign, and "-5" would
    // become a negative amount.
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

StoredLine VoucherStore::fromQuery(const QSqlQuery& q)
{
    StoredLine l;
    l.id = q.value(0).toLongLong();
    l.partnerId = q.value(1).toLongLong();
    l.accountId = q.value(2).toLongLong();
    l.voucher = q.value(3).toLongLong();
    l.sharhSanad = q.value(4).toString();
    l.sharhRadif = q.value(5).toString();
    l.bed = Ledger::amountOf(q.value(6));
    l.bes = Ledger::amountOf(q.value(7));
    l.idNaghd = q.value(8).toLongLong();
    l.idBank = q.value(9).toLongLong();
    l.idChek = q.value(10).toLongLong();
    l.serial = q.value(11).toString();
    l.date = q.value(12).toString();
    l.time = q.value(13).toString();
    l.userName = q.value(14).toString();
    return l;
}

std::optional<StoredLine> VoucherStore::line(qint64 id)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM asnad WHERE id_asnad = ?").arg(lineColumns), {id});
    if (!q.next())
        return std::nullopt;
    return fromQuery(q);
}

// Reads the line like line(), but FOR UPDATE holds its row until the transaction ends, so another
// workstation can't change it between this read and the write. Call it inside a transaction;
// without one the lock would not last.
std::optional<StoredLine> VoucherStore::lockLine(qint64 id)
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT %1 FROM asnad WHERE id_asnad = ? FOR UPDATE").arg(lineColumns), {id});
    if (!q.next())
        return std::nullopt;
    return fromQuery(q);
}

QString VoucherStore::accountName(qint64 accountId)
{
    return m_db.scalar(QStringLiteral("SELECT name FROM hesab WHERE id_hesab = ?"), {accountId}).toString();
}

Totals VoucherStore::voucherSums(qint64 voucher, VoucherSide side)
{
    return Ledger::sumsOf(QStringLiteral("asnad"), QStringLiteral("shemare_sanad = ?") + sideCondition(side),
                          {voucher}, m_db);
}

// The lambda refers to this method's line, and postTypedOnce() takes a copy of it. A number
// claimed in a failed run therefore stays in that copy, and the next run starts again from the
// number the caller gave.
qint64 VoucherStore::postTyped(SingleLine line, bool claim)
{
    return m_db.retried([&] { return postTypedOnce(line, claim); });
}

qint64 VoucherStore::postTypedOnce(SingleLine line, bool claim)
{
    BooksTransaction tx(m_db);
    Ledger ledger(tx);
    // Claiming must come before postLine(), as the line is stored under the number that the claim
    // returns. That number also goes back to the caller.
    if (claim)
        line.voucher = ledger.claimVoucherNumber(line.voucher);
    ledger.postLine(line);
    tx.commit();
    return line.voucher;
}

// The common end of the cash and bank postings: it fills one PairPosting, with the party as a and
// the fund or bank account as b, posts it and commits. The caller opens the transaction and looks
// up its account in it, but must not write anything after this call, because the transaction is
// already finished.
qint64 VoucherStore::postTreasury(const TreasuryHeader& header, qint64 otherId, Link link,
                                  const QString& prefix, const QString& serial, qint64 amount, Ledger& ledger,
                                  BooksTransaction& tx)
{
    PairPosting p;
    p.voucher = header.claim ? ledger.claimVoucherNumber(header.voucher) : header.voucher;
    p.date = header.date;
    p.amount = amount;
    // The party is credited when it pays in and debited when it is paid: a receipt of 1000 puts
    // 1000 on bes for the party, a payment of 1000 puts it on bed.
    p.sideOfA = header.kind == Treasury::Receipt ? Side::Bes : Side::Bed;
    // Both lines get the same text, the prefix for the kind of posting followed by what the user
    // typed.
    const QString text = prefix + header.sharhRadif;
    p.a = {header.partyId, header.sharhSanad, text};
    p.b = {otherId, header.sharhSanad, text};
    p.link = link;
    p.serial = serial;
    ledger.postPair(p);
    tx.commit();
    return p.voucher;
}

qint64 VoucherStore::postCash(const TreasuryHeader& header, qint64 amount)
{
    return m_db.retried([&] { return postCashOnce(header, amount); });
}

qint64 VoucherStore::postCashOnce(const TreasuryHeader& header, qint64 amount)
{
    BooksTransaction tx(m_db);
    Ledger ledger(tx);
    // The fund's account is looked up within the posting's own transaction, on each run.
    const qint64 fund = ledger.fixedAccount(Books::FixedAccount::fund);
    const QString prefix =
        header.kind == Treasury::Receipt ? Books::LineText::sharh_d_naghd : Books::LineText::sharh_p_naghd;
    return postTreasury(header, fund, Link::Cash, prefix, {}, amount, ledger, tx);
}

qint64 VoucherStore::postBank(const TreasuryHeader& header, qint64 bankId, const QString& serial,
                              qint64 amount)
{
    return m_db.retried([&] { return postBankOnce(header, bankId, serial, amount); });
}

qint64 VoucherStore::postBankOnce(const TreasuryHeader& header, qint64 bankId, const QString& serial,
                                  qint64 amount)
{
    BooksTransaction tx(m_db);
    Ledger ledger(tx);
    // An account that was not chosen is refused before postTreasury() is called, so no voucher
    // number is claimed and no line is posted for it.
    if (bankId < 1)
        throw Refused(QStringLiteral("نام حساب درست انتخاب نشده است!"));
    const QString prefix =
        header.kind == Treasury::Receipt ? Books::LineText::sharh_d_bank : Books::LineText::sharh_p_bank;
    return postTreasury(header, bankId, Link::Bank, prefix, serial, amount, ledger, tx);
}

// Gives the columns of an edited plain line under their table names, ready for editTyped(). Both
// descriptions are cut to the column length, so a long text is shortened here and not left to the
// database.
Row VoucherStore::typedColumns(const QString& date, const QString& sharhSanad, const QString& sharhRadif,
                               qint64 bed, qint64 bes)
{
    return {{QStringLiteral("date"), date},
            {QStringLiteral("sharh_sanad"), cutToCharacters(sharhSanad, textLength)},
            {QStringLiteral("sharh_radif"), cutToCharacters(sharhRadif, textLength)},
            {QStringLiteral("bed"), bed},
            {QStringLiteral("bes"), bes}};
}

// Gives the columns of an edited pair for editPaired(). The amount goes under a name that is no
// column of the table, since the two lines hold it on opposite sides; writePair() replaces the
// name for each line.
Row VoucherStore::pairedColumns(const QString& date, const QString& sharhSanad, const QString& sharhRadif,
                                qint64 amount, const std::optional<QString>& serial)
{
    Row row = {{QStringLiteral("date"), date},
               {QStringLiteral("sharh_sanad"), cutToCharacters(sharhSanad, textLength)},
               {QStringLiteral("sharh_radif"), cutToCharacters(sharhRadif, textLength)},
               {amountColumn, amount}};
    // Without a serial the column is left out, so the stored one stays; an empty serial is still
    // written.
    if (serial)
        row.append({QStringLiteral("serial"), cutToCharacters(*serial, serialLength)});
    return row;
}

VoucherStore::Outcome VoucherStore::editTyped(qint64 id, const StoredLine& loaded, const Row& changes)
{
    return m_db.retried([&] { return editTypedOnce(id, loaded, changes); });
}

VoucherStore::Outcome VoucherStore::editTypedOnce(qint64 id, const StoredLine& loaded, const Row& changes)
{
    BooksTransaction tx(m_db);
    Ledger ledger(tx);
    const std::optional<StoredLine> old = lockLine(id);
    if (!old)
        return Outcome::Missing;
    // The columns as the window loaded them go along, so that a save made by another workstation
    // in the meantime can be noticed.
    writeChangedColumns(m_db, QStringLiteral("asnad"), QStringLiteral("id_asnad"), id, storedColumns(loaded),
                        changes);
    // The stamp comes from the locked row, so it names the save that this edit replaces, even if
    // that one came after the window had loaded the line.
    const LogAppend log = logAppend(m_db, QStringLiteral("asnad"), previousStamp(*old));
    m_db.exec(QStringLiteral("UPDATE asnad SET %1, time = ?, user_name = ? WHERE id_asnad = ?").arg(log.sql),
              {log.line, Clock::timeText(), appState().username, id});
    // What was not written stays as stored; what was is stored now.
    const qint64 bed = amountIn(changes, QStringLiteral("bed")).value_or(old->bed);
    // The totals move by the difference and not by the whole amount: a bed that goes from 500 to
    // 700 adds 200 to the account's bed, and an unchanged bes adds 0.
    const qint64 bes = amountIn(changes, QStringLiteral("bes")).value_or(old->bes);
    ledger.addToTotals(old->accountId, bed - old->bed, bes - old->bes);
    tx.commit();
    return Outcome::Done;
}

VoucherStore::Outcome VoucherStore::editPaired(qint64 id, const StoredLine& loaded, const Row& changes)
{
    return m_db.retried([&] { return editPairedOnce(id, loaded, changes); });
}

VoucherStore::Outcome VoucherStore::editPairedOnce(qint64 id, const StoredLine& loaded, const Row& changes)
{
    BooksTransaction tx(m_db);
    Ledger ledger(tx);
    const std::optional<StoredLine> old = lockLine(id);
    if (!old)
        return Outcome::Missing;
    std::optional<StoredLine> partner;
    {
        // The partner is the line whose id_sanad_vabaste names this one. It is locked as well,
        // since its amount is read here and changed below; if there is none, only the line itself
        // is written.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM asnad WHERE id_sanad_vabaste = ? "
                                               "ORDER BY id_asnad LIMIT 1 FOR UPDATE")
                                    .arg(lineColumns),
                                {id});
        if (q.next())
            partner = fromQuery(q);
    }
    writePair(*old, partner, loaded, changes, ledger);
    tx.commit();
    return Outcome::Done;
}

// Writes one set of changes to both halves of a pair and moves both accounts' totals. With a line
// of bes 1000 and a partner of bed 1000, an amount of 1200 becomes bes 1200 and bed 1200, and each
// account gains 200 on its own side.
void VoucherStore::writePair(const StoredLine& line, const std::optional<StoredLine>& partner,
                             const StoredLine& loaded, const Row& changes, Ledger& ledger)
{
    // The line's side is bes when it holds one, the partner's bed when it holds one. The partner takes
    // the same changes unchecked: the line alone stands for what the window loaded.
    const auto write = [&](const StoredLine& l, bool onBes, const Row& checkedAgainst) {
        const QString side = onBes ? QStringLiteral("bes") : QStringLiteral("bed");
        Row row;
        // The placeholder name for the amount turns into this line's side here; the other columns
        // pass unchanged.
        for (const auto& [column, value] : changes)
            row.append({column == amountColumn ? side : column, value});
        writeChangedColumns(m_db, QStringLiteral("asnad"), QStringLiteral("id_asnad"), l.id, checkedAgainst,
                            row);
        const qint64 oldAmount = onBes ? l.bes : l.bed;
        // When the changes hold no amount, the old one is used, so the difference is 0 and the
        // totals stay as they are.
        const qint64 amount = amountIn(row, side).value_or(oldAmount);
        ledger.addToTotals(l.accountId, onBes ? 0 : amount - oldAmount, onBes ? amount - oldAmount : 0);
    };
    write(line, line.bes > 0, storedColumns(loaded));
    QVariantList ids = {line.id};
    if (partner) {
        // The side is chosen by testing bed, the reverse of the line's test. For a pair whose
        // amounts are both 0, the line then takes bed and the partner bes, so a new amount still
        // lands on opposite sides.
        write(*partner, !(partner->bed > 0), {});
        ids << partner->id;
    }
    // Both halves get the same time and user in one statement; the number of placeholders follows
    // whether there is a partner.
    m_db.exec(QStringLiteral("UPDATE asnad SET time = ?, user_name = ? WHERE id_asnad IN (%1)")
                  .arg(partner ? QStringLiteral("?, ?") : QStringLiteral("?")),
              QVariantList{Clock::timeText(), appState().username} + ids);
}

// Deletes a line together with its partners and takes their amounts off the accounts. Missing
// means that the line was already gone. A cheque line also gives Done although it is left in
// place, so Done alone doesn't prove that the row was deleted.
VoucherStore::Outcome VoucherStore::remove(qint64 id)
{
    return m_db.retried([&] { return removeOnce(id); });
}

VoucherStore::Outcome VoucherStore::removeOnce(qint64 id)
{
    BooksTransaction tx(m_db);
    Ledger ledger(tx);
    const std::optional<StoredLine> line = lockLine(id);
    if (!line)
        return Outcome::Missing;
    // The list starts with the line itself, so a plain line, which has no partner to look for, is
    // deleted alone.
    QList<StoredLine> gone = {*line};
    switch (kindOf(*line)) {
    case LineKind::Cheque:
        // Cheque lines go by the cheque's state, which the cheques' deletion decides.
        return Outcome::Done;
    case LineKind::Bank:
    case LineKind::Cash: {
        // The partners: the crossed link to this line's account, its voucher and its id.
        const QString link =
            kindOf(*line) == LineKind::Bank ? QStringLiteral("id_bank") : QStringLiteral("id_naghd");
        // All three tests must hold, so a line that merely shares the account or the voucher is
        // not taken along. The rows are locked because their amounts are subtracted below.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM asnad WHERE %2 = ? AND shemare_sanad = ? AND "
                                               "id_sanad_vabaste = ? FOR UPDATE")
                                    .arg(lineColumns, link),
                                {line->accountId, line->voucher, line->id});
        while (q.next())
            gone << fromQuery(q);
        break;
    }
    case LineKind::Plain:
        break;
    }
    QVariantList ids;
    QStringList marks;
    for (const StoredLine& l : gone) {
        ids << l.id;
        marks << QStringLiteral("?");
    }
    m_db.exec(QStringLiteral("DELETE FROM asnad WHERE id_asnad IN (%1)").arg(marks.join(QLatin1Char(','))),
              ids);
    // Each line is taken off its own account. For a cash receipt of 1000, the party loses 1000 on
    // bes and the fund 1000 on bed. This happens before the commit, so lines and totals change
    // together or not at all.
    for (const StoredLine& l : gone)
        ledger.addToTotals(l.accountId, -l.bed, -l.bes);
    tx.commit();
    return Outcome::Done;
}

void VoucherStore::showVoucher(PagedQueryModel& model, qint64 voucher, VoucherSide side)
{
    model.setFilter(QStringLiteral("shemare_sanad = ?") + sideCondition(side), {voucher});
    model.setOrder(-1);
}

void VoucherStore::setSearch(PagedQueryModel& model, SearchScope scope, const QString& text)
{
    // The values must stand in the order of the placeholders: the scope's pattern first, if there
    // is one, then one pattern for each searched column. A search within receipts thus binds ten
    // values, a search in all lines nine.
    QVariantList values;
    QStringList parts;
    if (const QString s = scopeCondition(scope, values); !s.isEmpty())
        parts << s;
    if (!text.isEmpty()) {
        QStringList tests;
        const QString pattern = containsPattern(text);
        for (const QString& column : searchedColumns) {
            tests << column + QStringLiteral(" LIKE ?") + likeEscape();
            values << pattern;
        }
        // The brackets are needed because AND binds more tightly than OR; without them the scope
        // would apply to the first column's test only.
        parts << QStringLiteral("(") + tests.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    }
    // With no scope and no text the condition is empty, and no line is filtered out.
    model.setFilter(parts.join(QStringLiteral(" AND ")), values);
    model.setOrder(-1);
}

void VoucherStore::setUnbalanced(PagedQueryModel& model, SearchScope scope)
{
    QVariantList values;
    // The inner query sums whole vouchers, whatever the scope: one with bed 1000 and bes 900 is
    // found, one with 1000 on both sides is not. The scope is added outside it, since summing only
    // the lines of one kind could make a balanced voucher look unbalanced.
    QString where = QStringLiteral("shemare_sanad IN (SELECT shemare_sanad FROM asnad GROUP BY shemare_sanad "
                                   "HAVING SUM(bed) <> SUM(bes))");
    if (const QString s = scopeCondition(scope, values); !s.isEmpty())
        where += QStringLiteral(" AND ") + s;
    model.setFilter(where, values);
    model.setOrder(-1);
}

} // namespace vrn
