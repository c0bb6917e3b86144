/*
 * Reads and changes cheques in chek together with their paired ledger lines in asnad. A public
 * change hands its matching Once method to m_db.retried(), and that method does all its work in
 * one BooksTransaction and commits last. Batch actions lock their cheques and test them against
 * chequeStep() on the locked rows before posting. A Refused thrown on the way leaves before the
 * commit, so a batch is not committed half done. The other methods build the filters, columns and
 * sums for the windows.
 */
#include "accounting/ChequeStore.h"

#include <QSqlQuery>

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ShamsiDate.h"
#include "common/TextCut.h"
#include "data/LikePattern.h"
#include "data/PagedQueryModel.h"
#include "data/RecordEdit.h"
#include "data/SettingsStore.h"

namespace vrn {

using Books::ChequeKind;
using Books::ChequeState;
namespace LineText = Books::LineText;

namespace {

namespace Texts {
const QString noEligible = QStringLiteral("چک مناسبی انتخاب نشده است");
const QString duplicateSerial = QStringLiteral("این سریال قبلا ثبت شده است!");
const QString wrongAccount = QStringLiteral("نام حساب درست انتخاب نشده است!");
// Our own texts: a cheque without a counterparty line, a cheque changed meanwhile, an amount the
// line edit may not change.
const QString noCounterparty = QStringLiteral("طرف حساب چک به سریال %1 یافت نشد؛ عملیاتی انجام نشد");
const QString changedMeanwhile =
    QStringLiteral("وضعیت چک در این فاصله تغییر کرده است؛ عملیاتی انجام نشد، دوباره تلاش کنید");
const QString amountLocked =
    QStringLiteral("مبلغ این چک در اسناد دیگری هم آمده است؛ آن را از پنجره ویرایش چک تغییر دهید");
} // namespace Texts

// The length, in characters, to which names, account numbers and serials are cut. recordOnce(),
// columns() and learnNames() share it, so a changed value must suit each of the columns they
// write.
constexpr int shortText = 45;

// chequeFrom() reads these columns by position, so a change in their order or number needs the
// same change there. The amount is fetched as text and turned into a qint64 by Ledger::amountOf().
const QString chequeColumns = QStringLiteral(
    "id_chek, bank_name, bank_shobe, shobe_code, hesab_chek, serial_chek, date_chek, info_chek, "
    "CAST(mablagh_chek AS CHAR), type_chek, vaziyat_chek, bank_vagozari, date");

StoredCheque chequeFrom(const QSqlQuery& q)
{
    StoredCheque c;
    c.id = q.value(0).toLongLong();
    c.fields.bankName = q.value(1).toString();
    c.fields.bankShobe = q.value(2).toString();
    c.fields.shobeCode = q.value(3).toString();
    c.fields.hesabChek = q.value(4).toString();
    c.fields.serial = q.value(5).toString();
    c.fields.dateChek = q.value(6).toString();
    c.fields.info = q.value(7).toString();
    c.fields.amount = Ledger::amountOf(q.value(8));
    // Kind and state stay empty when the stored word is not recognised, so they must be tested
    // before use. stateWord keeps the text as it was read.
    c.kind = Books::chequeKindOf(q.value(9).toString());
    c.stateWord = q.value(10).toString();
    c.state = Books::chequeStateOf(c.stateWord);
    // A NULL, blank or non-numeric value turns into 0, which is why the tests for a cheque sent to
    // a bank read bankVagozari > 0.
    c.bankVagozari = q.value(11).toString().trimmed().toLongLong();
    c.date = q.value(12).toString();
    return c;
}

// Gives the placeholders for an IN list: 3 becomes "?,?,?". Zero gives an empty text and thus an
// invalid IN (), so callers deal with empty lists first.
QString marks(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// Keeps the first occurrence and the caller's order, and drops ids below 1: {5, 0, 5, 3} becomes
// {5, 3}.
QList<qint64> distinct(const QList<qint64>& ids)
{
    QList<qint64> out;
    for (qint64 id : ids)
        if (id > 0 && !out.contains(id))
            out << id;
    return out;
}

// The registers' and the spending window's filter: kind, states and text in the searched columns.
QString chequeFilter(std::optional<ChequeKind> kind, const QList<ChequeState>& states, const QString& text,
                     const QStringList& searched, QVariantList& values)
{
    // The values must be added in the order in which their marks appear in the SQL. A register
    // search for one kind, two states and a text binds 1 + 2 + 8 = 11 values, as the pattern is
    // bound once for each searched column.
    QStringList parts;
    if (kind) {
        parts << QStringLiteral("type_chek = ?");
        values << Books::word(*kind);
    }
    // No state chosen means no cheque listed, not every cheque. The kind's value is already in
    // values at this point although the returned text has no mark for it, so a caller must discard
    // values along with this result.
    if (states.isEmpty())
        return QStringLiteral("1 = 0");
    parts << QStringLiteral("vaziyat_chek IN (%1)").arg(marks(states.size()));
    for (ChequeState s : states)
        values << Books::word(s);
    if (!text.isEmpty()) {
        QStringList tests;
        const QString pattern = containsPattern(text);
        for (const QString& column : searched) {
            tests << column + QStringLiteral(" LIKE ?") + likeEscape();
            values << pattern;
        }
        parts << QStringLiteral("(") + tests.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    }
    return parts.join(QStringLiteral(" AND "));
}

// The amount is searched as text like the other columns, so typing 50 also finds a cheque of 1500.
const QStringList registerColumns = {
    QStringLiteral("serial_chek"), QStringLiteral("bank_name"),    QStringLiteral("bank_shobe"),
    QStringLiteral("shobe_code"),  QStringLiteral("mablagh_chek"), QStringLiteral("hesab_chek"),
    QStringLiteral("date_chek"),   QStringLiteral("info_chek"),
};
const QStringList spendingColumns = {
    QStringLiteral("serial_chek"),  QStringLiteral("info_chek"), QStringLiteral("date_chek"),
    QStringLiteral("mablagh_chek"), QStringLiteral("bank_name"), QStringLiteral("bank_shobe"),
    QStringLiteral("shobe_code"),
};

// The prefix has to come first, since isUndoableActionText() recognises the collection of an
// issued cheque by the start of the line text. Changing the wording affects which lines can be
// deleted.
QString actionText(const QString& prefix, const StoredCheque& c)
{
    return prefix + c.fields.dateChek + LineText::atSerial + c.fields.serial;
}

} // namespace

QString ChequeStore::noEligibleText()
{
    return Texts::noEligible;
}

QString ChequeStore::duplicateSerialText()
{
    return Texts::duplicateSerial;
}

std::optional<StoredCheque> ChequeStore::cheque(qint64 id)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM chek WHERE id_chek = ?").arg(chequeColumns), {id});
    if (!q.next())
        return std::nullopt;
    return chequeFrom(q);
}

// The row lock lasts until the transaction ends, so this belongs inside a BooksTransaction.
// Outside one the lock would be gone before the caller could use the result.
std::optional<StoredCheque> ChequeStore::lockCheque(qint64 id)
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT %1 FROM chek WHERE id_chek = ? FOR UPDATE").arg(chequeColumns), {id});
    if (!q.next())
        return std::nullopt;
    return chequeFrom(q);
}

int ChequeStore::lineCount(qint64 chequeId)
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM asnad WHERE id_chek = ?"), {chequeId}).toInt();
}

QStringList ChequeStore::bankNames()
{
    QStringList l = SettingsStore(m_db).lookupList(QStringLiteral("bank_name"));
    l.removeAll(QString());
    return l;
}

QStringList ChequeStore::branchNames()
{
    QStringList l = SettingsStore(m_db).lookupList(QStringLiteral("bank_shobe"));
    l.removeAll(QString());
    return l;
}

// Reads without a lock, so the answer can be out of date by the time an action runs. It serves to
// choose what to offer, and lockCheques() repeats the test on locked rows.
QList<qint64> ChequeStore::eligible(const QList<qint64>& ids, ChequeAction action)
{
    const QList<qint64> wanted = distinct(ids);
    if (wanted.isEmpty())
        return {};
    QVariantList values(wanted.begin(), wanted.end());
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT %1 FROM chek WHERE id_chek IN (%2)").arg(chequeColumns, marks(wanted.size())),
        values);
    QList<qint64> ok;
    while (q.next()) {
        const StoredCheque c = chequeFrom(q);
        // A cheque with an unknown kind or state word is left out, because the state machine
        // cannot judge it.
        if (c.kind && c.state && chequeStep(*c.kind, *c.state, action, c.bankVagozari > 0).allowed)
            ok << c.id;
    }
    // An IN query promises no row order, so the result is put back into the order of the caller's
    // ids.
    QList<qint64> ordered;
    for (qint64 id : wanted)
        if (ok.contains(id))
            ordered << id;
    return ordered;
}

// Cheques that no longer fit are dropped, and the call is refused only when none is left. For ids
// 4 and 7, with 7 spent meanwhile, the action goes on with 4 alone, so callers must work from the
// returned list and not from their ids. Kind and state are set in each returned cheque.
QList<StoredCheque> ChequeStore::lockCheques(const QList<qint64>& ids, ChequeAction action)
{
    const QList<qint64> wanted = distinct(ids);
    QHash<qint64, StoredCheque> found;
    if (!wanted.isEmpty()) {
        QVariantList values(wanted.begin(), wanted.end());
        // One order of locks for every workstation.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM chek WHERE id_chek IN (%2) ORDER BY id_chek "
                                               "FOR UPDATE")
                                    .arg(chequeColumns, marks(wanted.size())),
                                values);
        while (q.next()) {
            const StoredCheque c = chequeFrom(q);
            if (c.kind && c.state && chequeStep(*c.kind, *c.state, action, c.bankVagozari > 0).allowed)
                found.insert(c.id, c);
        }
    }
    QList<StoredCheque> out;
    for (qint64 id : wanted)
        if (found.contains(id))
            out << found.value(id);
    if (out.isEmpty())
        throw Refused(Texts::noEligible);
    return out;
}

// ownId leaves out the cheque being edited, so keeping its own serial is not a duplicate. A new
// cheque passes 0. A taken serial throws Refused, which ends the caller's transaction before its
// commit.
void ChequeStore::refuseDuplicate(const QString& serial, qint64 ownId)
{
    // The exact text: the collation would take look-alikes for the same serial.
    const bool taken =
        m_db.scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM chek WHERE serial_chek = ? AND "
                                   "CAST(serial_chek AS BINARY) = CAST(? AS BINARY) AND "
                                   "id_chek <> ?)"),
                    {serial, serial, ownId})
            .toInt() != 0;
    if (taken)
        throw Refused(Texts::duplicateSerial);
}

// Adds just the names not yet in the lists, both in one settings row when both are new, and writes
// nothing when neither is. It works on the caller's database object, inside the caller's
// transaction.
void ChequeStore::learnNames(const QString& bankName, const QString& bankShobe)
{
    Row row;
    if (!bankName.isEmpty() && !bankNames().contains(bankName))
        row.append({QStringLiteral("bank_name"), cutToCharacters(bankName, shortText)});
    if (!bankShobe.isEmpty() && !branchNames().contains(bankShobe))
        row.append({QStringLiteral("bank_shobe"), cutToCharacters(bankShobe, shortText)});
    if (!row.isEmpty())
        SettingsStore(m_db).append(row, appState().username);
}

// recordOnce() is handed over as a unit that can be run again: it opens its own transaction and
// reads what it needs afresh, keeping nothing from an earlier run. The other public changes follow
// the same pattern, so a Once method should have no effect outside its transaction.
qint64 ChequeStore::record(const TreasuryHeader& header, const ChequeFields& f)
{
    return m_db.retried([&] { return recordOnce(header, f); });
}

qint64 ChequeStore::recordOnce(const TreasuryHeader& header, const ChequeFields& f)
{
    BooksTransaction tx(m_db);
    Ledger ledger(tx);
    // The kind of voucher fixes the rest: a receipt creates a received cheque held in the
    // receivedCheques account, a payment an issued one held in issuedCheques.
    const bool receipt = header.kind == Treasury::Receipt;
    const qint64 holding = ledger.fixedAccount(receipt ? Books::FixedAccount::receivedCheques
                                                       : Books::FixedAccount::issuedCheques);
    refuseDuplicate(f.serial, 0);
    Row row = {
        {QStringLiteral("bank_name"), cutToCharacters(f.bankName, shortText)},
        {QStringLiteral("bank_shobe"), cutToCharacters(f.bankShobe, shortText)},
        {QStringLiteral("hesab_chek"), cutToCharacters(f.hesabChek, shortText)},
        {QStringLiteral("serial_chek"), cutToCharacters(f.serial, shortText)},
        {QStringLiteral("mablagh_chek"), f.amount},
    };
    // An empty note is left out of the insert, so the column takes its default instead of an empty
    // text.
    if (!f.info.isEmpty())
        row.append({QStringLiteral("info_chek"), f.info});
    row += Row{
        {QStringLiteral("shobe_code"), cutToCharacters(f.shobeCode, shortText)},
        {QStringLiteral("vaziyat_chek"), Books::word(ChequeState::NoAction)},
        {QStringLiteral("type_chek"), Books::word(receipt ? ChequeKind::Received : ChequeKind::Issued)},
        {QStringLiteral("date_chek"), f.dateChek},
        {QStringLiteral("date"), header.date},
        {QStringLiteral("time"), Clock::timeText()},
        {QStringLiteral("user_name"), appState().username},
    };
    const qint64 id = m_db.insert(QStringLiteral("chek"), row);
    // The row is read back so that the line text carries the serial and due date as stored, for
    // example after the cut to 45 characters. The result is used without a test because the row
    // was inserted in this same transaction.
    const StoredCheque c = *cheque(id);

    PairPosting p;
    // With claim set, the ledger settles the final number, which may differ from the one in the
    // header. Callers should therefore use the returned number.
    p.voucher = header.claim ? ledger.claimVoucherNumber(header.voucher) : header.voucher;
    p.date = header.date;
    p.amount = f.amount;
    // Line A belongs to the party and line B to the holding account. A receipt puts the party on
    // Bes, a payment on Bed.
    p.sideOfA = receipt ? Side::Bes : Side::Bed;
    const QString text =
        receipt ? LineText::sharh_d_chek + LineText::atDate + c.fields.dateChek + LineText::atSerial +
                      c.fields.serial + LineText::colon + header.sharhRadif
                : LineText::sharh_p_chek + LineText::atDate + c.fields.dateChek + LineText::atSerial +
                      c.fields.serial + LineText::described + header.sharhRadif;
    p.a = {header.partyId, header.sharhSanad, text};
    p.b = {holding, header.sharhSanad, text};
    p.link = Link::Cheque;
    p.chequeId = id;
    ledger.postPair(p);
    learnNames(f.bankName, f.bankShobe);
    tx.commit();
    return p.voucher;
}

qint64 ChequeStore::spend(const TreasuryHeader& header, const QList<qint64>& ids)
{
    return m_db.retried([&] { return spendOnce(header, ids); });
}

// Hands received cheques on to a party as a payment. All the cheques go under one voucher, each
// with its own pair for its own amount.
qint64 ChequeStore::spendOnce(const TreasuryHeader& header, const QList<qint64>& ids)
{
    BooksTransaction tx(m_db);
    Ledger ledger(tx);
    const qint64 holding = ledger.fixedAccount(Books::FixedAccount::receivedCheques);
    // The cheques are locked and checked before a voucher number is claimed, so a refusal for
    // unsuitable cheques comes before any number is used.
    const QList<StoredCheque> cheques = lockCheques(ids, ChequeAction::Spend);
    const qint64 voucher = header.claim ? ledger.claimVoucherNumber(header.voucher) : header.voucher;
    for (const StoredCheque& c : cheques) {
        // date becomes the day of the payment, while date_chek, the due date, stays as it was.
        m_db.exec(
            QStringLiteral("UPDATE chek SET vaziyat_chek = ?, date = ?, time = ?, user_name = ? "
                           "WHERE id_chek = ?"),
            {Books::word(ChequeState::Spent), header.date, Clock::timeText(), appState().username, c.id});
        const QString head =
            LineText::sharh_p_kharj_chek + LineText::atDate + c.fields.dateChek + LineText::atSerial;
        PairPosting p;
        p.voucher = voucher;
        p.date = header.date;
        p.amount = c.fields.amount;
        p.sideOfA = Side::Bed;
        p.a = {header.partyId, header.sharhSanad,
               head + c.fields.serial + LineText::colon + header.sharhRadif};
        // The holding line shows the serial as a number and the party's line shows it as stored:
        // "00123" appears as "123" here and as "00123" there.
        p.b = {holding, header.sharhSanad,
               head + serialAsNumber(c.fields.serial) + LineText::described + header.sharhRadif};
        p.link = Link::Cheque;
        p.chequeId = c.id;
        ledger.postPair(p);
    }
    tx.commit();
    return voucher;
}

// Finds who gave or got the cheque from its newest line that is on neither holding account. A
// collection line would carry the collecting account instead, so this has to be asked before a
// collection is posted. Without such a line the action is refused.
qint64 ChequeStore::counterparty(const StoredCheque& c, qint64 received, qint64 issued)
{
    const QVariant id = m_db.scalar(QStringLiteral("SELECT id_hesab FROM asnad WHERE id_chek = ? AND "
                                                   "id_hesab NOT IN (?, ?) ORDER BY id_asnad DESC LIMIT 1"),
                                    {c.id, received, issued});
    if (id.isNull())
        throw Refused(Texts::noCounterparty.arg(c.fields.serial));
    return id.toLongLong();
}

// Posts one pair for a cheque under a new voucher. accountId counts for Collection only; Bounce
// and ReReceipt look up the counterparty themselves, and their callers pass 0.
void ChequeStore::postAction(Ledger& ledger, const StoredCheque& c, ChequePair pair, qint64 accountId,
                             const QString& date)
{
    // An empty kind would pass for an issued cheque here, so the cheque must come from
    // lockCheques(), which returns only cheques with a known kind.
    const bool received = c.kind == ChequeKind::Received;
    const qint64 receivedHolding = ledger.fixedAccount(Books::FixedAccount::receivedCheques);
    const qint64 issuedHolding = ledger.fixedAccount(Books::FixedAccount::issuedCheques);
    const qint64 holding = received ? receivedHolding : issuedHolding;
    PairPosting p;
    QString prefix;
    qint64 account = accountId;
    // Side of line A for a received cheque; an issued one takes the other side.
    Side sideReceived = Side::Bed;
    switch (pair) {
    case ChequePair::Collection:
        prefix = received ? LineText::chequeCollected : LineText::issuedChequeCollected;
        sideReceived = Side::Bed;
        break;
    case ChequePair::Bounce:
        prefix = LineText::chequeBounced;
        account = counterparty(c, receivedHolding, issuedHolding);
        sideReceived = Side::Bed;
        break;
    case ChequePair::ReReceipt:
        prefix = received ? LineText::chequeReReceived : LineText::chequeRePaid;
        account = counterparty(c, receivedHolding, issuedHolding);
        sideReceived = Side::Bes;
        break;
    case ChequePair::Spending:
        return; // posted by spend() under the payment's voucher
    }
    // Each pair takes its own number, so collecting a bounced cheque uses two vouchers, one for
    // the re-receipt and one for the collection.
    p.voucher = ledger.takeVoucherNumber();
    p.date = date;
    p.amount = c.fields.amount;
    // For a collection of a received cheque the chosen account is on Bed and the holding account
    // is line B. For an issued cheque line A moves to Bes.
    p.sideOfA = received ? sideReceived : (sideReceived == Side::Bed ? Side::Bes : Side::Bed);
    const QString text = actionText(prefix, c);
    p.a = {account, text, text};
    p.b = {holding, text, text};
    p.link = Link::Cheque;
    p.chequeId = c.id;
    ledger.postPair(p);
}

int ChequeStore::send(const QList<qint64>& ids, qint64 bankId)
{
    return m_db.retried([&] { return sendOnce(ids, bankId); });
}

int ChequeStore::sendOnce(const QList<qint64>& ids, qint64 bankId)
{
    BooksTransaction tx(m_db);
    Ledger ledger(tx);
    if (bankId < 1)
        throw Refused(Texts::wrongAccount);
    // The account is locked before the cheques, here and in collectOnce(). Keeping the same order
    // lowers the risk that a send and a collection wait for each other.
    ledger.lockDetail(bankId);
    const QList<StoredCheque> cheques = lockCheques(ids, ChequeAction::Send);
    for (const StoredCheque& c : cheques) {
        // c holds the state from before the update, so a bounced cheque is still recognised here.
        // Its re-receipt is dated today, as sending has no date of its own.
        if (c.state == ChequeState::Bounced)
            postAction(ledger, c, ChequePair::ReReceipt, 0, shamsiTodayText());
        // The account id is stored as text, and chequeFrom() turns it back into a number.
        m_db.exec(QStringLiteral("UPDATE chek SET bank_vagozari = ?, vaziyat_chek = ? WHERE id_chek = ?"),
                  {QString::number(bankId), Books::word(ChequeState::AtBank), c.id});
    }
    tx.commit();
    return int(cheques.size());
}

int ChequeStore::takeBack(const QList<qint64>& ids)
{
    return m_db.retried([&] { return takeBackOnce(ids); });
}

// Posts no ledger lines, because going to the bank does not move the amount out of the holding
// account. A bounced cheque was already taken back into holding when it was sent, so that pair
// stays.
int ChequeStore::takeBackOnce(const QList<qint64>& ids)
{
    BooksTransaction tx(m_db);
    const QList<StoredCheque> cheques = lockCheques(ids, ChequeAction::TakeBack);
    for (const StoredCheque& c : cheques)
        m_db.exec(QStringLiteral("UPDATE chek SET bank_vagozari = NULL, vaziyat_chek = ? WHERE id_chek = ?"),
                  {Books::word(ChequeState::NoAction), c.id});
    tx.commit();
    return int(cheques.size());
}

int ChequeStore::collect(const QList<qint64>& ids, qint64 accountId, const QString& date)
{
    return m_db.retried([&] { return collectOnce(ids, accountId, date); });
}

int ChequeStore::collectOnce(const QList<qint64>& ids, qint64 accountId, const QString& date)
{
    BooksTransaction tx(m_db);
    Ledger ledger(tx);
    if (accountId < 1)
        throw Refused(Texts::wrongAccount);
    ledger.lockDetail(accountId);
    const QList<StoredCheque> cheques = lockCheques(ids, ChequeAction::Collect);
    for (const StoredCheque& c : cheques) {
        // The re-receipt must be posted before the collection. Its counterparty lookup would
        // otherwise find the collecting account, and the collection would no longer be the newest
        // pair, which is the one deletion can undo.
        if (c.state == ChequeState::Bounced)
            postAction(ledger, c, ChequePair::ReReceipt, 0, shamsiTodayText());
        // bank_vagozari is left alone, so deleting the collection later can bring a sent cheque
        // back to AtBank.
        m_db.exec(QStringLiteral("UPDATE chek SET vaziyat_chek = ?, date = ? WHERE id_chek = ?"),
                  {Books::word(ChequeState::Collected), date, c.id});
        // The collection takes the date the caller gave, while a re-receipt posted just before it
        // carries today's date.
        postAction(ledger, c, ChequePair::Collection, accountId, date);
    }
    tx.commit();
    return int(cheques.size());
}

int ChequeStore::bounce(const QList<qint64>& ids, const QString& date)
{
    return m_db.retried([&] { return bounceOnce(ids, date); });
}

// Needs no account from the caller: postAction() finds the counterparty and gives the amount back
// to it from the holding account.
int ChequeStore::bounceOnce(const QList<qint64>& ids, const QString& date)
{
    BooksTransaction tx(m_db);
    Ledger ledger(tx);
    const QList<StoredCheque> cheques = lockCheques(ids, ChequeAction::Bounce);
    for (const StoredCheque& c : cheques) {
        m_db.exec(QStringLiteral("UPDATE chek SET vaziyat_chek = ?, date = ? WHERE id_chek = ?"),
                  {Books::word(ChequeState::Bounced), date, c.id});
        postAction(ledger, c, ChequePair::Bounce, 0, date);
    }
    tx.commit();
    return int(cheques.size());
}

bool ChequeStore::lineAmountEditable(const StoredLine& line)
{
    const std::optional<StoredCheque> c = cheque(line.idChek);
    if (!c || !c->kind || !c->state)
        return false;
    // Two lines are the pair the cheque was recorded with. A cheque that bounced and was sent
    // again has six, and changing the amount in one pair alone would leave the others disagreeing.
    return chequeStep(*c->kind, *c->state, ChequeAction::EditLine).writesCheque && lineCount(c->id) <= 2;
}

std::optional<qint64> ChequeStore::editLine(qint64 lineId, const ChequeLineEdit& e)
{
    return m_db.retried([&] { return editLineOnce(lineId, e); });
}

std::optional<qint64> ChequeStore::editLineOnce(qint64 lineId, const ChequeLineEdit& e)
{
    BooksTransaction tx(m_db);
    Ledger ledger(tx);
    VoucherStore lines(m_db);
    // This first read takes no lock and only finds out which cheque the line belongs to. The
    // cheque is then locked before its lines, the same order as in removeLineOnce().
    const std::optional<StoredLine> probe = lines.line(lineId);
    if (!probe || probe->idChek == 0)
        return std::nullopt;
    const std::optional<StoredCheque> c = lockCheque(probe->idChek);
    // The result is not needed; the query locks the line and its partner. Both are read again
    // below, since they may have changed after the first read.
    m_db.exec(
        QStringLiteral("SELECT id_asnad FROM asnad WHERE id_asnad = ? OR id_sanad_vabaste = ? FOR UPDATE"),
        {lineId, lineId});
    const std::optional<StoredLine> line = lines.line(lineId);
    const QVariant partnerId = m_db.scalar(
        QStringLiteral("SELECT id_asnad FROM asnad WHERE id_sanad_vabaste = ? ORDER BY id_asnad LIMIT 1"),
        {lineId});
    if (!c || !line || partnerId.isNull())
        return std::nullopt;
    const std::optional<StoredLine> partner = lines.line(partnerId.toLongLong());
    if (!partner)
        return std::nullopt;

    const bool writesCheque =
        c->kind && c->state && chequeStep(*c->kind, *c->state, ChequeAction::EditLine).writesCheque;
    std::optional<qint64> amount;
    for (const auto& [column, value] : e.lineChanges)
        if (column == QStringLiteral("amount"))
            amount = value.toLongLong();
    // A line carries its amount on one side, so the side above zero is the stored amount.
    const qint64 stored = line->bes > 0 ? line->bes : line->bed;
    // Only a different amount is refused. For a collected cheque of 500, an entered 500 passes and
    // 600 does not.
    if (amount && *amount != stored && (!writesCheque || lineCount(c->id) > 2))
        throw Refused(Texts::amountLocked);

    ChequeFields f = c->fields;
    Row row;
    for (const auto& [column, value] : e.chequeChanges) {
        // The cheque's amount is taken from the line change further down, so that both stay equal;
        // a separate value here is ignored. An empty note is skipped and the stored one stays.
        if (column == QStringLiteral("mablagh_chek") ||
            (column == QStringLiteral("info_chek") && value.toString().isEmpty()))
            continue;
        if (column == QStringLiteral("serial_chek"))
            refuseDuplicate(value.toString(), c->id);
        else if (column == QStringLiteral("bank_name"))
            f.bankName = value.toString();
        else if (column == QStringLiteral("bank_shobe"))
            f.bankShobe = value.toString();
        row.append({column, value});
    }
    // Fields typed while the cheque allowed it, which has moved on since.
    if (!writesCheque && !row.isEmpty())
        throw ChangedElsewhere();
    lines.writePair(*line, partner, e.line, e.lineChanges, ledger);
    if (writesCheque) {
        if (amount)
            row.append({QStringLiteral("mablagh_chek"), *amount});
        // A new voucher date is carried over to the cheque's date column. The due date is a
        // separate column and changes only through chequeChanges.
        for (const auto& [column, value] : e.lineChanges)
            if (column == QStringLiteral("date"))
                row.append({QStringLiteral("date"), value});
        writeChangedColumns(m_db, QStringLiteral("chek"), QStringLiteral("id_chek"), c->id, columns(e.cheque),
                            row);
        // Time and user are stamped even when only the line changed, as long as the cheque's state
        // lets it be written.
        m_db.exec(QStringLiteral("UPDATE chek SET time = ?, user_name = ? WHERE id_chek = ?"),
                  {Clock::timeText(), appState().username, c->id});
        learnNames(f.bankName, f.bankShobe);
    }
    tx.commit();
    return line->voucher;
}

// Uses the same cut as recordOnce(), so a text longer than 45 characters has the same form here as
// in the stored row.
Row ChequeStore::columns(const ChequeFields& f)
{
    return {{QStringLiteral("bank_name"), cutToCharacters(f.bankName, shortText)},
            {QStringLiteral("bank_shobe"), cutToCharacters(f.bankShobe, shortText)},
            {QStringLiteral("hesab_chek"), cutToCharacters(f.hesabChek, shortText)},
            {QStringLiteral("serial_chek"), cutToCharacters(f.serial, shortText)},
            {QStringLiteral("mablagh_chek"), f.amount},
            {QStringLiteral("shobe_code"), cutToCharacters(f.shobeCode, shortText)},
            {QStringLiteral("date_chek"), f.dateChek},
            {QStringLiteral("info_chek"), f.info}};
}

void ChequeStore::editCheque(qint64 id, const ChequeFields& loaded, const Row& changes)
{
    return m_db.retried([&] { return editChequeOnce(id, loaded, changes); });
}

// Edits the cheque in any state, even after collection or spending, since EditCheque is allowed
// from each of them. A new amount is therefore carried into all the cheque's lines and their
// accounts' totals.
void ChequeStore::editChequeOnce(qint64 id, const ChequeFields& loaded, const Row& changes)
{
    BooksTransaction tx(m_db);
    Ledger ledger(tx);
    const std::optional<StoredCheque> c = lockCheque(id);
    if (!c)
        throw Refused(VoucherStore::missingText());
    ChequeFields f = c->fields;
    Row row;
    for (const auto& [column, value] : changes) {
        if (column == QStringLiteral("info_chek") && value.toString().isEmpty())
            continue;
        if (column == QStringLiteral("serial_chek"))
            refuseDuplicate(value.toString(), id);
        else if (column == QStringLiteral("mablagh_chek"))
            f.amount = value.toLongLong();
        else if (column == QStringLiteral("bank_name"))
            f.bankName = value.toString();
        else if (column == QStringLiteral("bank_shobe"))
            f.bankShobe = value.toString();
        row.append({column, value});
    }
    writeChangedColumns(m_db, QStringLiteral("chek"), QStringLiteral("id_chek"), id, columns(loaded), row);
    ledger.appendAudit(AuditedTable::Chek, {id});
    if (f.amount != c->fields.amount) {
        QSqlQuery q =
            m_db.exec(QStringLiteral("SELECT id_asnad, id_hesab, CAST(bed AS CHAR), CAST(bes AS CHAR) "
                                     "FROM asnad WHERE id_chek = ? ORDER BY id_asnad FOR UPDATE"),
                      {id});
        QList<qint64> changed;
        while (q.next()) {
            const qint64 lineId = q.value(0).toLongLong();
            const qint64 account = q.value(1).toLongLong();
            const qint64 bed = Ledger::amountOf(q.value(2));
            const qint64 bes = Ledger::amountOf(q.value(3));
            // Each line keeps its side and only the figure changes. A line with zero on both sides
            // is treated as a Bed line.
            const bool onBes = bes > 0;
            m_db.exec(QStringLiteral("UPDATE asnad SET %1 = ? WHERE id_asnad = ?")
                          .arg(onBes ? QStringLiteral("bes") : QStringLiteral("bed")),
                      {f.amount, lineId});
            // Totals move by the difference, not by the new amount: a Bed line going from 500 to
            // 700 adds 200 to Bed and 0 to Bes.
            ledger.addToTotals(account, onBes ? 0 : f.amount - bed, onBes ? f.amount - bes : 0);
            changed << lineId;
        }
        ledger.appendAudit(AuditedTable::Asnad, changed);
    }
    learnNames(f.bankName, f.bankShobe);
    tx.commit();
}

// Decides what deleting a line would mean, without changing anything. The window's question and
// removeLineOnce() must reach the same answer. A line whose cheque row is gone counts as
// WholeCheque.
ChequeLineDeletion ChequeStore::deletionOf(const StoredLine& line)
{
    const std::optional<StoredCheque> c = cheque(line.idChek);
    if (!c || c->state == ChequeState::NoAction)
        return ChequeLineDeletion::WholeCheque;
    if (c->state == ChequeState::AtBank)
        return ChequeLineDeletion::RefusedAtBank;
    const qint64 newest =
        m_db.scalar(QStringLiteral("SELECT MAX(id_asnad) FROM asnad WHERE id_chek = ?"), {c->id})
            .toLongLong();
    const bool inNewestPair = line.id == newest || line.partnerId == newest;
    // Position and text must both fit. An action's pair that is no longer the newest cannot be
    // undone, nor can a newest pair whose text no action wrote.
    const ChequeAction action = inNewestPair && isUndoableActionText(line.sharhRadif)
                                    ? ChequeAction::DeleteNewestPair
                                    : ChequeAction::DeleteOtherLine;
    if (c->kind && c->state && chequeStep(*c->kind, *c->state, action, c->bankVagozari > 0).allowed)
        return ChequeLineDeletion::Pair;
    return ChequeLineDeletion::RefusedOtherLine;
}

VoucherStore::Outcome ChequeStore::removeLine(qint64 lineId, ChequeLineDeletion asked)
{
    return m_db.retried([&] { return removeLineOnce(lineId, asked); });
}

VoucherStore::Outcome ChequeStore::removeLineOnce(qint64 lineId, ChequeLineDeletion asked)
{
    BooksTransaction tx(m_db);
    Ledger ledger(tx);
    VoucherStore lines(m_db);
    const std::optional<StoredLine> probe = lines.line(lineId);
    if (!probe || probe->idChek == 0)
        return VoucherStore::Outcome::Missing;
    const std::optional<StoredCheque> c = lockCheque(probe->idChek);
    // Locks all the cheque's lines, as a whole-cheque deletion removes each of them and the choice
    // depends on which is newest.
    m_db.exec(QStringLiteral("SELECT id_asnad FROM asnad WHERE id_chek = ? FOR UPDATE"), {probe->idChek});
    const std::optional<StoredLine> line = lines.line(lineId);
    if (!line)
        return VoucherStore::Outcome::Missing;
    // The decision is made again on the locked rows. If the cheque was collected after the user
    // agreed to delete it whole, the answer is now different and nothing is removed.
    if (deletionOf(*line) != asked)
        throw Refused(Texts::changedMeanwhile);

    QList<StoredLine> gone;
    if (asked == ChequeLineDeletion::WholeCheque) {
        // The lines are loaded before they are deleted, because their accounts and amounts are
        // needed to correct the totals afterwards.
        QSqlQuery q = m_db.exec(
            QStringLiteral("SELECT id_asnad FROM asnad WHERE id_chek = ? ORDER BY id_asnad"), {line->idChek});
        while (q.next())
            gone << *lines.line(q.value(0).toLongLong());
        m_db.exec(QStringLiteral("DELETE FROM chek WHERE id_chek = ?"), {line->idChek});
    } else if (asked == ChequeLineDeletion::Pair) {
        gone << *line;
        const QVariant partnerId = m_db.scalar(
            QStringLiteral("SELECT id_asnad FROM asnad WHERE id_sanad_vabaste = ? AND id_asnad <> ? "
                           "ORDER BY id_asnad LIMIT 1"),
            {line->id, line->id});
        if (!partnerId.isNull())
            gone << *lines.line(partnerId.toLongLong());
        // DeleteNewestPair is the one action that can lead to Pair at this point, so it is used
        // without asking again. That answer also proves that kind, state and next are set.
        const ChequeStep step =
            chequeStep(*c->kind, *c->state, ChequeAction::DeleteNewestPair, c->bankVagozari > 0);
        m_db.exec(QStringLiteral("UPDATE chek SET vaziyat_chek = ? WHERE id_chek = ?"),
                  {Books::word(*step.next), c->id});
    } else {
        // The refusing answers end here too, so passing one of them as asked deletes nothing.
        throw Refused(Texts::changedMeanwhile);
    }
    QVariantList ids;
    for (const StoredLine& l : gone)
        ids << l.id;
    // ids is not empty: each branch that gets here has at least the line that was just read again.
    m_db.exec(QStringLiteral("DELETE FROM asnad WHERE id_asnad IN (%1)").arg(marks(ids.size())), ids);
    // Only what was really deleted leaves the totals.
    for (const StoredLine& l : gone)
        ledger.addToTotals(l.accountId, -l.bed, -l.bes);
    tx.commit();
    return VoucherStore::Outcome::Done;
}

void ChequeStore::setRegister(PagedQueryModel& model, ChequeKind kind, const QList<ChequeState>& states,
                              const QString& text)
{
    QVariantList values;
    const QString where = chequeFilter(kind, states, text, registerColumns, values);
    // With no states the filter has no marks, but values already holds the kind, so an empty list
    // is passed to keep marks and values in step.
    model.setFilter(where, where == QStringLiteral("1 = 0") ? QVariantList{} : values);
    model.setOrder(-1);
}

// Uses the same filter as setRegister(), so total and list agree when given the same arguments.
// COALESCE turns the NULL sum of no rows into 0.
qint64 ChequeStore::registerSum(ChequeKind kind, const QList<ChequeState>& states, const QString& text)
{
    QVariantList values;
    const QString where = chequeFilter(kind, states, text, registerColumns, values);
    if (where == QStringLiteral("1 = 0"))
        return 0;
    return Ledger::amountOf(m_db.scalar(
        QStringLiteral("SELECT CAST(COALESCE(SUM(mablagh_chek), 0) AS CHAR) FROM chek WHERE ") + where,
        values));
}

void ChequeStore::setSpendable(PagedQueryModel& model, const QString& text)
{
    QVariantList values;
    const QString where =
        chequeFilter(ChequeKind::Received, {ChequeState::NoAction}, text, spendingColumns, values);
    // The state list is fixed and not empty, so the filter has marks for all its values and needs
    // no test for 1 = 0.
    model.setFilter(where, values);
    model.setOrder(-1);
}

void ChequeStore::setChosen(PagedQueryModel& model, const QList<qint64>& ids, bool spendableOnly)
{
    const QList<qint64> wanted = distinct(ids);
    if (wanted.isEmpty()) {
        model.setFilter(QStringLiteral("1 = 0"));
        model.setOrder(-1);
        return;
    }
    QVariantList values(wanted.begin(), wanted.end());
    QString where = QStringLiteral("id_chek IN (%1)").arg(marks(wanted.size()));
    // Leaves out cheques that were chosen earlier but have since been spent, sent or otherwise
    // moved on from NoAction.
    if (spendableOnly) {
        where += QStringLiteral(" AND vaziyat_chek = ? AND type_chek = ?");
        values << Books::word(ChequeState::NoAction) << Books::word(ChequeKind::Received);
    }
    model.setFilter(where, values);
    model.setOrder(-1);
}

// An id given twice counts once, and an empty list returns 0 without a query.
qint64 ChequeStore::sumOf(const QList<qint64>& ids)
{
    const QList<qint64> wanted = distinct(ids);
    if (wanted.isEmpty())
        return 0;
    QVariantList values(wanted.begin(), wanted.end());
    return Ledger::amountOf(m_db.scalar(
        QStringLiteral("SELECT CAST(COALESCE(SUM(mablagh_chek), 0) AS CHAR) FROM chek WHERE id_chek IN (%1)")
            .arg(marks(wanted.size())),
        values));
}

QList<PagedColumn> ChequeStore::columns(bool withState)
{
    const auto amount = [](const QVariant& v) { return Books::gridAmount(v); };
    QList<PagedColumn> c = {
        {QStringLiteral("id_chek"), QStringLiteral("شناسه چک")},
        {QStringLiteral("date_chek"), QStringLiteral("تاریخ چک")},
        {QStringLiteral("serial_chek"), QStringLiteral("سریال چک")},
        {QStringLiteral("mablagh_chek"),
         QStringLiteral("مبلغ چک"),
         {},
         amount,
         Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("info_chek"), QStringLiteral("توضیحات")},
    };
    // ChequeRegister finds its rows' states through this column, so a grid used by it must be
    // built with withState set.
    if (withState)
        c.append({QStringLiteral("vaziyat_chek"), QStringLiteral("وضعیت چک")});
    c.append({QStringLiteral("bank_name"), QStringLiteral("نام بانک")});
    c.append({QStringLiteral("bank_shobe"), QStringLiteral("نام شعبه")});
    c.append({QStringLiteral("shobe_code"), QStringLiteral("کد شعبه")});
    return c;
}

} // namespace vrn
