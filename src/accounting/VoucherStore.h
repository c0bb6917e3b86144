// Voucher lines: typed lines, cash and bank pairs, their edits and deletion, sums and searches.
#pragma once

#include <optional>

#include <QString>

#include "accounting/Ledger.h"
#include "data/Database.h"

namespace vrn {

class PagedQueryModel;

// A stored asnad row as the line windows and the deletion read it.
struct StoredLine
{
    qint64 id = 0;
    qint64 partnerId = 0; // id_sanad_vabaste; 0 when unset
    qint64 accountId = 0;
    qint64 voucher = 0;
    QString sharhSanad;
    QString sharhRadif;
    qint64 bed = 0;
    qint64 bes = 0;
    qint64 idNaghd = 0; // 0 when unset
    qint64 idBank = 0;
    qint64 idChek = 0;
    QString serial;
    QString date;
    QString time;
    QString userName;
};

// The kind of a line by its link columns, in the order deletion and editing test them.
enum class LineKind { Cheque, Bank, Cash, Plain };
LineKind kindOf(const StoredLine& line);

// Receipts credit the counterparty, payments debit it.
enum class Treasury { Receipt, Payment };

// The voucher part of a treasury window, handed to its line windows.
struct TreasuryHeader
{
    Treasury kind = Treasury::Receipt;
    qint64 voucher = 0; // the number shown
    bool claim = true;  // the window's first posting: a number lines already carry becomes a new one
    QString date;       // "yyyy/mm/dd"
    QString sharhSanad;
    QString sharhRadif; // the user's text, without the fixed beginning
    qint64 partyId = 0; // the counterparty's detail account
};

// Which lines a voucher window lists: all, or the counterparty side of receipts or payments.
enum class VoucherSide { All, Receipts, Payments };

// The voucher search's narrowing by the asking window.
enum class SearchScope { All, Receipts, Payments };

class VoucherStore
{
public:
    enum class Outcome { Done, Missing };

    explicit VoucherStore(TDatabase& db = TDatabase::instance()) : m_db(db) {}

    // An amount as typed: "," dropped, Persian digits read, empty as 0; nothing for any other text,
    // a sign or a number beyond 64 bits.
    static std::optional<qint64> parseAmount(const QString& text);

    // What a window says when the line it shows was deleted meanwhile.
    static QString missingText();

    std::optional<StoredLine> line(qint64 id);
    // The account's name; empty when it is gone.
    QString accountName(qint64 accountId);
    // Sums of a voucher's lines (of one side for the treasury windows), by one statement.
    Totals voucherSums(qint64 voucher, VoucherSide side = VoucherSide::All);

    // Each posting returns the voucher number its lines carry (see TreasuryHeader::claim).
    qint64 postTyped(SingleLine line, bool claim);
    qint64 postCash(const TreasuryHeader& header, qint64 amount);
    // A bank account not picked (below 1) or no detail account is refused before writing.
    qint64 postBank(const TreasuryHeader& header, qint64 bankId, const QString& serial, qint64 amount);

    // The columns a line's edit window edits, as they would be stored (texts cut to their columns). The
    // amount of a cash, bank or cheque line stands as "amount": each line of the pair takes it on its own
    // side. A window keeps these as its controls gave them right after loading and hands the store
    // changedColumns(shown, now) with the line as it loaded it.
    static Row typedColumns(const QString& date, const QString& sharhSanad, const QString& sharhRadif,
                            qint64 bed, qint64 bes);
    static Row pairedColumns(const QString& date, const QString& sharhSanad, const QString& sharhRadif,
                             qint64 amount, const std::optional<QString>& serial = std::nullopt);

    // A typed line: the changed texts, amounts and date; the previous stamp appended to log, a new stamp;
    // the account's totals corrected by the new amounts minus those stored. Where another workstation
    // changed one of the changed fields since loaded was read, ChangedElsewhere is thrown and nothing is
    // written.
    Outcome editTyped(qint64 id, const StoredLine& loaded, const Row& changes);
    // A cash or bank line and its partner: the changed texts, serial, amount and date go to both lines
    // (checked against loaded on the line itself, as editTyped), a new time and user on both, both
    // accounts corrected. A missing partner: the line alone.
    Outcome editPaired(qint64 id, const StoredLine& loaded, const Row& changes);
    // editPaired's writing, inside the caller's transaction, for line and partner already locked.
    void writePair(const StoredLine& line, const std::optional<StoredLine>& partner, const StoredLine& loaded,
                   const Row& changes, Ledger& ledger);
    // Deletes a plain line, or a cash or bank line with its partners, and subtracts what went from the
    // accounts' totals. A cheque line changes nothing here (the cheques' own deletion handles it).
    Outcome remove(qint64 id);

    // The model of a voucher window's grid: the lines of the voucher, in line-id order.
    static void showVoucher(PagedQueryModel& model, qint64 voucher, VoucherSide side);
    // The search's filter: text anywhere in the nine searched columns, literally.
    static void setSearch(PagedQueryModel& model, SearchScope scope, const QString& text);
    // Every line of a voucher whose debit and credit totals differ.
    static void setUnbalanced(PagedQueryModel& model, SearchScope scope);

private:
    std::optional<StoredLine> lockLine(qint64 id);
    qint64 postTreasury(const TreasuryHeader& header, qint64 otherId, Link link, const QString& prefix,
                        const QString& serial, qint64 amount, Ledger& ledger, BooksTransaction& tx);
    static StoredLine fromQuery(const class QSqlQuery& q);

    TDatabase& m_db;

    // One attempt of each action that runs in a transaction; the action runs it again after a deadlock
    // or a lock wait time-out (TDatabase::retried).
    qint64 postTypedOnce(SingleLine line, bool claim);
    qint64 postCashOnce(const TreasuryHeader& header, qint64 amount);
    qint64 postBankOnce(const TreasuryHeader& header, qint64 bankId, const QString& serial, qint64 amount);
    Outcome editTypedOnce(qint64 id, const StoredLine& loaded, const Row& changes);
    Outcome editPairedOnce(qint64 id, const StoredLine& loaded, const Row& changes);
    Outcome removeOnce(qint64 id);
};

} // namespace vrn
