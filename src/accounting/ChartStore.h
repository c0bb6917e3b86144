// The chart of accounts (table hesab): its tree, numbering, names, person data, edits and deletions.
#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "data/Database.h"

namespace vrn {

class BooksTransaction;
class PagedQueryModel;
struct PagedColumn;
struct Person;

// Levels by the three numbers: group (moin = hesab = 0), ledger (hesab = 0), detail.
enum class AccountLevel { Group, Ledger, Detail };

// A detail account's person data; an empty text leaves its column unset (or, in an edit, as stored).
struct DetailFields
{
    QString name;
    QString code_melli;
    QString sex;
    QString tell;
    QString address;
    QString maharat;
    QString emtiyaz; // "1" to "5"
    QString info;
};

// One stored account; texts are empty where the column is null.
struct Account
{
    qint64 id = 0;
    int grooh = 0;
    int moin = 0;
    int hesab = 0;
    qint64 bed = 0;
    qint64 bes = 0;
    DetailFields fields; // fields.name is the account's name
    AccountLevel level() const;
};

// A row of the chart's tree.
struct ChartRow
{
    qint64 id = 0;
    int grooh = 0;
    int moin = 0;
    int hesab = 0;
    QString name;
};

class ChartStore
{
public:
    enum class Outcome {
        Done,
        DuplicateName, // another account holds the name
        Missing,       // the account, or the group or ledger to add under, is gone
    };
    struct Saved
    {
        Outcome outcome = Outcome::Done;
        qint64 id = 0; // the new account's own id
    };
    enum class Removal {
        Deleted,
        DefaultAccount,    // ids up to 99 belong to the default chart
        GroupHasChildren,  // the group still has ledgers
        LedgerHasChildren, // the ledger still has detail accounts
        DetailHasLines,    // voucher lines were posted on the account
        Missing,
    };

    explicit ChartStore(TDatabase& db = TDatabase::instance());

    // Groups, ledgers and details of the tree, each level in id order, by one statement.
    QList<ChartRow> chartRows();
    std::optional<Account> account(qint64 id);
    // The names of a group and of a ledger by their numbers; empty when there is none.
    QString groupName(int grooh);
    QString ledgerName(int grooh, int moin);
    // The highest ledger number of a group and detail number of a ledger (0 when there is none): what
    // the group and ledger pickers hand the chart.
    int highestLedger(int grooh);
    int highestDetail(int grooh, int moin);
    // True when an account other than exceptId holds exactly this name.
    bool nameTaken(const QString& name, qint64 exceptId = 0);

    // New accounts, each numbered and name-tested under the books lock in one transaction, stamped now
    // with the logged-in user: a group MAX(grooh) + 10 (10 in an empty chart), a ledger MAX(moin) + 1 in
    // its group, a detail MAX(hesab) + 1 in its ledger. The group or ledger to add under must exist.
    Saved addGroup(const QString& name);
    Saved addLedger(int grooh, const QString& name);
    Saved addDetail(int grooh, int moin, const DetailFields& fields);
    // The columns the chart window edits, as its controls give them (empty texts included).
    static Row columns(const DetailFields& fields);
    // The clerk's changes (changedColumns of columns() as the window showed the account when loaded and
    // as it is now): a group's or ledger's name, a detail's name and person fields, where an emptied text
    // keeps what is stored; with an audit line; the numbers never change. The account's own name is no
    // duplicate. loaded is the account's fields as stored when the window loaded them: where another
    // workstation changed a changed field meanwhile, ChangedElsewhere is thrown and nothing is written.
    Outcome edit(qint64 id, const DetailFields& loaded, const Row& changes);
    // Deletes an account when nothing hangs on it, checked under the books lock first.
    Removal remove(qint64 id);

    // Inside a books transaction: the detail account of a contract party. Looks for each of names in order
    // (exact names, empty ones skipped) among the detail accounts of the contract parties' ledger (60-1);
    // when none is found, creates one there (numbered MAX + 1) from the person's register data, named
    // after the register name, or after the first of names when the person has none. Throws Refused,
    // naming the account, when a name is held by a detail account of another ledger (a bank, a fund, an
    // expense), and when the ledger is missing or the name is taken by a group or ledger. Returns the
    // account's id.
    qint64 partyAccount(BooksTransaction& transaction, const QStringList& names, qint64 personId);
    // The person data of the register as a detail account's fields.
    static DetailFields fieldsOf(const Person& person);

    // The account picker's list: detail accounts whose name contains text literally (all for an empty
    // text), in id order.
    static void setUpDetailSearch(PagedQueryModel& model, const QList<PagedColumn>& columns);
    static void setDetailSearchText(PagedQueryModel& model, const QString& text);
    // The group picker's list (groups) and the ledger picker's (ledgers of one group).
    static void setUpSearch(PagedQueryModel& model, const QList<PagedColumn>& columns);
    static void setGroupSearchText(PagedQueryModel& model, const QString& text);
    static void setLedgerSearchText(PagedQueryModel& model, int grooh, const QString& text);

private:
    qint64 insertAccount(Row row);
    Row detailColumns(const DetailFields& fields);
    // Of columns: those a save writes, the texts cut to their columns; empty texts left out.
    Row storedColumns(const Row& columns);

    TDatabase& m_db;

    // One attempt of each action that runs in a transaction; the action runs it again after a deadlock
    // or a lock wait time-out (TDatabase::retried).
    Saved addGroupOnce(const QString& name);
    Saved addLedgerOnce(int grooh, const QString& name);
    Saved addDetailOnce(int grooh, int moin, const DetailFields& fields);
    Outcome editOnce(qint64 id, const DetailFields& loaded, const Row& changes);
    Removal removeOnce(qint64 id);
};

} // namespace vrn
