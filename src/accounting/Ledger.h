// The posting service: the one writer of the books (hesab totals, asnad lines, their audit lines).
#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "common/Errors.h"
#include "data/Database.h"

namespace vrn {

// How the books are written
// -------------------------
// Every user operation that writes the books (a line, a pair, a cheque action with its cheque row and
// learned setting row, a chart change, a trial balance level) runs inside one BooksTransaction: the
// books lock, a named server lock (GET_LOCK) shared by every workstation on this database, then one
// transaction. It rolls back unless committed, and the lock is released after the commit or the
// rollback, so numbers, name tests and totals are read and written by one workstation at a time.
// Write everything of the operation through a Ledger made on that transaction, then commit; show
// messages after the commit.
//
//   BooksTransaction tx;
//   Ledger ledger(tx);
//   PairPosting p;                       // a cash receipt of 1000 from party
//   p.voucher = ledger.claimVoucherNumber(shown);
//   p.date = date;
//   p.amount = 1000;
//   p.sideOfA = Side::Bes;
//   p.a = {party, sanad, Books::LineText::sharh_d_naghd + text};
//   p.b = {ledger.fixedAccount(Books::FixedAccount::fund), sanad, p.a.sharhRadif}; // refused when missing
//   p.link = Link::Cash;
//   ledger.postPair(p);
//   tx.commit();
//
// A refusal (Refused) carries the message to show; it leaves the transaction to roll back, so a refused
// operation writes nothing. Database failures are DbError, as everywhere.

// A refused posting: the text is the message for the user, shown as it stands.
class Refused : public Error
{
public:
    using Error::Error;
};

// The books lock and one transaction for one user operation (see above). Nested books transactions
// join the outer one and take the lock once more (the server's named locks count).
class BooksTransaction
{
public:
    // Waits for the lock a few seconds; throws Refused when another workstation keeps it longer, and
    // DbError when the connection was lost before the transaction began (the lock went with it).
    explicit BooksTransaction(TDatabase& db = TDatabase::instance());
    ~BooksTransaction();
    BooksTransaction(const BooksTransaction&) = delete;
    BooksTransaction& operator=(const BooksTransaction&) = delete;

    void commit();
    TDatabase& db() const { return m_db; }

    // The name of the books lock of the connected database, for checks from another connection.
    static QString lockName(const QString& databaseName);
    // Seconds BooksTransaction waits for the lock.
    static constexpr int lockWaitSeconds = 10;

private:
    class Lock
    {
    public:
        explicit Lock(TDatabase& db);
        ~Lock();
        // Throws unless the session that took the lock is still the connection's: a session opened
        // again in between (the connection was lost) holds no lock.
        void requireHeld() const { m_db.requireSession(m_session); }

    private:
        TDatabase& m_db;
        quint64 m_session;
    };

    TDatabase& m_db;
    Lock m_lock; // taken before the transaction begins, released after it ends
    Transaction m_transaction;
};

// Debit and credit sums.
struct Totals
{
    qint64 bed = 0;
    qint64 bes = 0;
};

// Debit and credit sums as the server adds them: none where a sum is beyond what an amount holds.
struct CheckedTotals
{
    std::optional<qint64> bed;
    std::optional<qint64> bes;
};

// A sum of amounts beyond what an amount holds (64 bits): told, never shown as another number.
class AmountBeyondRange : public Error
{
public:
    AmountBeyondRange();
};

// The side a line's amount stands on.
enum class Side { Bed, Bes };

// What ties the two lines of a pair besides their cross-link id_sanad_vabaste:
//   Cash:   id_naghd = the other line's account, crossed (A holds B's account, B holds A's);
//   Bank:   id_bank crossed the same way, and one serial on both lines;
//   Cheque: id_chek = the cheque on both lines;
//   None:   nothing more (the contract's commission voucher).
enum class Link { None, Cash, Bank, Cheque };

// A line typed in the vouchers window: both amounts as given, no links.
struct SingleLine
{
    qint64 voucher = 0;   // shemare_sanad
    QString date;         // "yyyy/mm/dd"
    qint64 accountId = 0; // a detail account
    QString sharhSanad;
    QString sharhRadif;
    qint64 bed = 0;
    qint64 bes = 0;
};

// One line of a pair; the texts may differ between A and B (spending, commission).
struct PairLine
{
    qint64 accountId = 0; // a detail account
    QString sharhSanad;
    QString sharhRadif;
};

// Lines A and B of a treasury posting: one voucher number, date, time and user, one amount on opposite
// sides (A on sideOfA), cross-linked by their real ids, with the link of its kind.
struct PairPosting
{
    qint64 voucher = 0;
    QString date;      // "yyyy/mm/dd"
    qint64 amount = 0; // 0 or more; 0 posts the pair and changes no total
    Side sideOfA = Side::Bes;
    PairLine a;
    PairLine b;
    Link link = Link::None;
    QString serial;      // Link::Bank only
    qint64 chequeId = 0; // Link::Cheque only
};

struct PostedPair
{
    qint64 lineA = 0;
    qint64 lineB = 0;
};

// The tables whose rows carry an audit log.
enum class AuditedTable { Hesab, Asnad, Chek };

class Ledger
{
public:
    // Writes go through the operation's books transaction.
    explicit Ledger(BooksTransaction& transaction);

    // --- Reads that need no lock (what a window shows) ---

    // The next voucher number as it stands now: MAX(shemare_sanad) + 1, or 1 when there is no line.
    // Only a preview: another workstation may take it first (see claimVoucherNumber).
    static qint64 nextVoucherNumber(TDatabase& db = TDatabase::instance());
    // Sums of bed and bes over an account's lines, by one statement.
    static Totals accountSums(qint64 accountId, TDatabase& db = TDatabase::instance());
    // The same over the lines dated from..to ("yyyy/mm/dd", both ends in), on the (id_hesab, date) index.
    static Totals accountSums(qint64 accountId, const QString& from, const QString& to,
                              TDatabase& db = TDatabase::instance());
    // An amount the server gives as DECIMAL (a SUM), read through its text: 0 for NULL. A whole number
    // beyond what an amount holds throws AmountBeyondRange.
    static qint64 amountOf(const QVariant& value);
    // The same, none for a whole number beyond what an amount holds.
    static std::optional<qint64> sumOf(const QVariant& value);
    // SUM(bed) and SUM(bes) of a table's rows under a condition, by one statement, read exactly; a sum
    // beyond what an amount holds throws AmountBeyondRange.
    static Totals sumsOf(const QString& table, const QString& where, const QVariantList& values,
                         TDatabase& db = TDatabase::instance());
    // The same, a sum beyond what an amount holds given as none.
    static CheckedTotals checkedSumsOf(const QString& table, const QString& where, const QVariantList& values,
                                       TDatabase& db = TDatabase::instance());

    // --- Under the books lock ---

    // The id of the account with exactly this name (the first by id when several); throws Refused
    // naming the account when there is none, so nothing is written.
    qint64 fixedAccount(const QString& name);
    // A new voucher number taken inside the operation (cheque actions, the commission voucher).
    qint64 takeVoucherNumber();
    // For a window that showed a number earlier and posts its first line now: the shown number when no
    // line carries it yet, otherwise (another window or workstation took it) a new number. The window
    // keeps and shows the number returned, and its later postings use it without claiming again; a
    // voucher loaded from the search keeps its number and does not claim.
    qint64 claimVoucherNumber(qint64 shown);

    // Inserts a typed line stamped now with the logged-in user and adds its amounts to its account's
    // totals. Returns the line's id.
    qint64 postLine(const SingleLine& line);
    // Inserts line A, then line B linked to A's id, then links A to B's id, and adds the amount to both
    // accounts' totals. Both accounts are checked before anything is written.
    PostedPair postPair(const PairPosting& pair);

    // Locks an account row; throws Refused with "نام حساب درست انتخاب نشده است!" when it is missing or
    // no detail account (only detail accounts carry lines and totals).
    void lockDetail(qint64 accountId);
    // Adds to a detail account's totals in one UPDATE on its locked row (bed = bed + ?, bes = bes + ?),
    // after lockDetail's check; negative amounts subtract.
    void addToTotals(qint64 accountId, qint64 bed, qint64 bes);

    // Appends an audit line to the log of the rows (a null log counts as empty), one statement: the
    // logged-in user's auditLine() now, or the given stamp (the previous save's stamp of a line).
    void appendAudit(AuditedTable table, const QList<qint64>& ids, const QString& stamp = {});

    TDatabase& db() const { return m_db; }

private:
    qint64 insertLine(const Row& row);
    // The UPDATE of addToTotals on a row lockDetail has checked in this transaction.
    void addToLockedTotals(qint64 accountId, qint64 bed, qint64 bes);

    TDatabase& m_db;
};

} // namespace vrn
