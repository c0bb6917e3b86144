// The contracts table `gharardad`: save, edit and delete with the flags, reminders and log they carry,
// the pickers' and the search's conditions, and the rules behind them.
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "common/ShamsiDate.h"
#include "data/Database.h"
#include "data/RecordEdit.h"

namespace vrn {

class PagedQueryModel;
struct PagedColumn;

// The contract's deal words, as the contract window lists them.
namespace ContractDeals {
inline const QString sale = QStringLiteral("فروش");
inline const QString rental = QStringLiteral("رهن و اجاره");
inline const QString goodwill = QStringLiteral("سرقفلی");
inline const QString presale = QStringLiteral("پیش فروش");
} // namespace ContractDeals

// What the contract window writes.
struct ContractFields
{
    qint64 ownerPersonId = 0;     // id_malek
    qint64 applicantPersonId = 0; // id_motaghazi
    qint64 fileId = 0;            // id_malekin
    qint64 requestId = 0;         // id_motaghaziyan
    QString ownerName;
    QString applicantName;
    QString subject;     // address_melk
    QString requestText; // the request's description, logged and shown; not a column of its own
    QString settlement;  // tasviye_hesab; empty leaves it unset (an edit keeps the stored one)
    QString contractType;
    QString deal;
    QString propertyType;
    std::optional<qint64> feeKol;
    std::optional<qint64> feeMetri;
    qint64 ownerCommission = 0;
    qint64 applicantCommission = 0;
    // The expiry date while the window shows it; no expiry and no reminder otherwise.
    std::optional<Tmydate> expiry;
    // The scans attached and waiting for the save (their folder and the replacements the clerk
    // confirmed); as found, the stored folder. Empty when none.
    AttachedFolder::Pending folder;
};

// A national code typed over the person's stored one, written with the save.
struct RetypedCode
{
    qint64 personId = 0;
    QString code;
};

// A stored contract as the contract window shows it.
struct StoredContract
{
    qint64 id = 0;
    ContractFields fields;
    QVariant ownerCode; // the persons' code_melli; null when unset or the person is gone
    QVariant applicantCode;
    QVariant engheza_date;
    QVariant ownerCommission; // null when the column is null
    QVariant applicantCommission;
    QVariant aks;
    QString gharardad_date;
    QString gharardad_time;
    QString user_name;
};

// The range bounds of the contract search; an unset bound lets every value pass.
struct ContractFilter
{
    QString text;
    std::optional<Tmydate> dateFrom, dateTo;
    std::optional<Tmydate> expiryFrom, expiryTo;
    std::optional<qint64> minFeeKol, maxFeeKol;
    std::optional<qint64> minFeeMetri, maxFeeMetri;
    std::optional<qint64> minCommission, maxCommission;
};

// The columns the search's five tests read, as stored (null stays null).
struct ContractRangeValues
{
    QVariant gharardad_date;
    QVariant engheza_date;
    QVariant fee_kol;
    QVariant fee_metri;
    QVariant fee_komeision_malek;
    QVariant fee_komeision_motaghazi;
};

// An SQL condition with one "?" per value.
struct Condition
{
    QString sql;
    QVariantList values;
};

// What a pick of a file or a request hands to the contract window.
struct PickedRecord
{
    qint64 recordId = 0;
    qint64 personId = 0;
    QString name;
    QVariant codeMelli; // null when the person has none
    QString text;       // the file's address, or the request's description
};

namespace ContractRules {

// The deal words of owners' files and of requests that a contract's deal lists.
QStringList ownerDeals(const QString& contractDeal);
QStringList requestDeals(const QString& contractDeal);
// The pickers' condition on the record's type column ("malekin.melk_type"): "سایر" lists every type
// but the nine named ones, any other word that word only.
Condition typeCondition(const QString& column, const QString& contractType);
// The pickers' whole condition: free, not archived, of the deal and type, containing text.
Condition ownerFileCondition(const QString& deal, const QString& type, const QString& text);
Condition requestCondition(const QString& deal, const QString& type, const QString& text);
// The request's description in the contract window.
QString requestText(qint64 requestId, const QString& deal, const QString& type, const QVariant& region);

// The date key "yyyymmdd" of a stored "yyyy/mm/dd" text; nothing when its parts are not digits.
std::optional<QString> dateKey(const QVariant& stored);
QString dateKey(const Tmydate& date);
// The search's five tests on one contract.
bool passesRanges(const ContractRangeValues& row, const ContractFilter& filter);
// The same tests and the text, as one condition on gharardad.
Condition searchCondition(const ContractFilter& filter);

// The log lines.
QString saveLog(qint64 id, const ContractFields& f);
QString editLog(qint64 id, const ContractFields& f);

} // namespace ContractRules

class ContractStore
{
public:
    enum class Outcome { Done, Missing, FileTaken, RequestTaken };

    explicit ContractStore(TDatabase& db = TDatabase::instance());

    // The number the next new contract's save will give (nextRecordNumber).
    qint64 nextNumber();
    std::optional<StoredContract> find(qint64 id);
    // The stored scans' folder of a contract (empty when none, nothing when the contract is gone).
    std::optional<QString> folderOf(qint64 id);
    // The owner's and the applicant's phones of each contract, in the order of ids.
    QStringList partyPhones(const QList<qint64>& ids);

    // One transaction: re-checks the file and the request (present, free, not archived) with their rows
    // locked, writes the retyped codes, the row, the expiry reminder, both flags and the log line.
    // The new id goes to newId. The transaction is marked with mark (SaveMarks).
    Outcome save(const ContractFields& f, const QList<RetypedCode>& codes, qint64* newId,
                 const QString& mark = {});
    // The columns an edit writes from the window's fields: the amounts, commissions, the three words,
    // the settlement when given and the expiry while shown.
    static Row editColumns(const ContractFields& f);
    // The same columns as a stored contract holds them (null where the column is null).
    static Row storedColumns(const StoredContract& c);
    // Writes the columns the clerk changed (changedColumns of editColumns as the window showed the
    // contract when opened and as it is now), checked against loaded (storedColumns then; see
    // writeChangedColumns), the scans' folder (AttachedFolder::write), the audit line and the log line
    // from f, in one transaction marked with mark (SaveMarks). Missing when the contract is gone.
    Outcome edit(qint64 id, const Row& loaded, const Row& changes, const ContractFields& f,
                 const QString& mark = {});
    // The row, its reminders, the flags no other contract needs, and the log from the stored row, in one
    // transaction marked with mark (SaveMarks).
    Outcome remove(qint64 id, const QString& mark = {});

    // Whether the clerk declined the commission voucher of contract id, as every workstation sees it
    // (never on a database whose upgrade has not added the mark yet).
    bool voucherDeclined(qint64 id);
    // Marks it declined, so that no edit offers it again.
    void declineVoucher(qint64 id);

    // The pickers' lists.
    static void setUpOwnerFiles(PagedQueryModel& model, const QList<PagedColumn>& columns);
    static void setUpRequests(PagedQueryModel& model, const QList<PagedColumn>& columns);
    PickedRecord pickedFile(qint64 fileId);
    PickedRecord pickedRequest(qint64 requestId);

private:
    TDatabase& m_db;

    // One attempt of each action that runs in a transaction; the action runs it again after a deadlock
    // or a lock wait time-out (TDatabase::retried).
    Outcome saveOnce(const ContractFields& f, const QList<RetypedCode>& codes, qint64* newId,
                     const QString& mark);
    Outcome editOnce(qint64 id, const Row& loaded, const Row& changes, const ContractFields& f,
                     const QString& mark);
    Outcome removeOnce(qint64 id, const QString& mark);
};

} // namespace vrn
