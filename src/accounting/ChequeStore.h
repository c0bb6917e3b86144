// Cheques: recording, spending, sending, taking back, collecting, bouncing, their edits and the
// cheque branch of a line's deletion, each one books transaction; the registers' lists and sums.
#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "accounting/Books.h"
#include "accounting/ChequeRules.h"
#include "accounting/VoucherStore.h"

namespace vrn {

class PagedQueryModel;
struct PagedColumn;

// The fields of a cheque as its windows type them.
struct ChequeFields
{
    QString bankName;
    QString bankShobe;
    QString shobeCode;
    QString hesabChek;
    QString serial;
    QString dateChek; // "yyyy/mm/dd"
    QString info;     // written only when not empty
    qint64 amount = 0;
};

struct StoredCheque
{
    qint64 id = 0;
    ChequeFields fields;
    std::optional<Books::ChequeKind> kind;
    std::optional<Books::ChequeState> state;
    QString stateWord;
    qint64 bankVagozari = 0; // 0 when null
    QString date;
};

// A cheque line's edit: the line and the cheque as the window loaded them, and what the clerk changed.
struct ChequeLineEdit
{
    StoredLine line;     // the line as stored when the window loaded it
    ChequeFields cheque; // the cheque's fields as stored then
    Row lineChanges;     // changed columns of VoucherStore::pairedColumns; "amount" is the cheque's too
    Row chequeChanges;   // changed columns of columns(ChequeFields); its mablagh_chek is not read
};

// What deleting a cheque line would do, decided from the stored cheque.
enum class ChequeLineDeletion { WholeCheque, Pair, RefusedAtBank, RefusedOtherLine };

class ChequeStore
{
public:
    explicit ChequeStore(TDatabase& db = TDatabase::instance()) : m_db(db) {}

    // The refusal of a batch with no cheque in a state the action takes.
    static QString noEligibleText();
    static QString duplicateSerialText();

    std::optional<StoredCheque> cheque(qint64 id);
    // Lines carrying the cheque.
    int lineCount(qint64 chequeId);
    // The learned bank and branch names.
    QStringList bankNames();
    QStringList branchNames();
    // The ids among ids whose stored kind and state the action takes, in their order, each once.
    QList<qint64> eligible(const QList<qint64>& ids, ChequeAction action);

    // Records a cheque of the header's kind with its pair and learned names; returns the voucher used.
    // A serial already stored is refused (Refused).
    qint64 record(const TreasuryHeader& header, const ChequeFields& fields);
    // Spends the received cheques still without action in one voucher of the header; returns the voucher.
    qint64 spend(const TreasuryHeader& header, const QList<qint64>& ids);
    // Sends to a bank account (bounced cheques re-received first, dated today); returns cheques sent.
    int send(const QList<qint64>& ids, qint64 bankId);
    int takeBack(const QList<qint64>& ids);
    // Collects into an account on a date, a voucher per cheque; returns cheques collected.
    int collect(const QList<qint64>& ids, qint64 accountId, const QString& date);
    int bounce(const QList<qint64>& ids, const QString& date);

    // A cheque line and its partner (as VoucherStore::editPaired), and the cheque while it allows;
    // returns the voucher, nothing when the line or its partner is gone. Where another workstation changed
    // a changed field, or moved the cheque on so that its changed fields cannot be written, since the
    // window loaded, ChangedElsewhere is thrown and nothing is written.
    std::optional<qint64> editLine(qint64 lineId, const ChequeLineEdit& edit);
    // Whether a line edit may change the amount: the cheque allows it and has no lines beyond the pair.
    bool lineAmountEditable(const StoredLine& line);
    // The columns the cheque edit window edits, as the fields give them.
    static Row columns(const ChequeFields& fields);
    // Writes the clerk's changes to a cheque (changedColumns of columns() as the window showed the cheque
    // when loaded and as it is now; an emptied note keeps the stored one); a new amount goes into every
    // line of the cheque and its account's totals. loaded is the cheque's fields as stored when the
    // window loaded them: where another workstation changed a changed field meanwhile, ChangedElsewhere
    // is thrown and nothing is written.
    void editCheque(qint64 id, const ChequeFields& loaded, const Row& changes);

    ChequeLineDeletion deletionOf(const StoredLine& line);
    // Deletes as deletionOf decides under lock; refuses (Refused) when that is not what was asked.
    VoucherStore::Outcome removeLine(qint64 lineId, ChequeLineDeletion asked);

    // The registers: cheques of a kind in the given states whose fields hold text.
    static void setRegister(PagedQueryModel& model, Books::ChequeKind kind,
                            const QList<Books::ChequeState>& states, const QString& text);
    qint64 registerSum(Books::ChequeKind kind, const QList<Books::ChequeState>& states, const QString& text);
    // Spending: received cheques without action whose fields hold text; the chosen ones by id.
    static void setSpendable(PagedQueryModel& model, const QString& text);
    static void setChosen(PagedQueryModel& model, const QList<qint64>& ids, bool spendableOnly);
    static QList<PagedColumn> columns(bool withState);
    qint64 sumOf(const QList<qint64>& ids);

private:
    std::optional<StoredCheque> lockCheque(qint64 id);
    QList<StoredCheque> lockCheques(const QList<qint64>& ids, ChequeAction action);
    void refuseDuplicate(const QString& serial, qint64 ownId);
    void learnNames(const QString& bankName, const QString& bankShobe);
    void postAction(class Ledger& ledger, const StoredCheque& c, ChequePair pair, qint64 accountId,
                    const QString& date);
    qint64 counterparty(const StoredCheque& c, qint64 received, qint64 issued);

    TDatabase& m_db;

    // One attempt of each action that runs in a transaction; the action runs it again after a deadlock
    // or a lock wait time-out (TDatabase::retried).
    qint64 recordOnce(const TreasuryHeader& header, const ChequeFields& f);
    qint64 spendOnce(const TreasuryHeader& header, const QList<qint64>& ids);
    int sendOnce(const QList<qint64>& ids, qint64 bankId);
    int takeBackOnce(const QList<qint64>& ids);
    int collectOnce(const QList<qint64>& ids, qint64 accountId, const QString& date);
    int bounceOnce(const QList<qint64>& ids, const QString& date);
    std::optional<qint64> editLineOnce(qint64 lineId, const ChequeLineEdit& e);
    void editChequeOnce(qint64 id, const ChequeFields& loaded, const Row& changes);
    VoucherStore::Outcome removeLineOnce(qint64 lineId, ChequeLineDeletion asked);
};

} // namespace vrn
