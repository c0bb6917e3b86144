/*
 * Reads and changes the chart of accounts in the hesab table, where the numbers grooh, moin and
 * hesab make a row a group, a ledger or a detail account. Adding, editing and removing go through
 * m_db.retried to a method ending in Once, which does its checks and writes within one
 * BooksTransaction. partyAccount instead works inside its caller's transaction and leaves the
 * commit to it. Detail fields and edits pass through storedColumns, which fits them to the table.
 * The search functions at the end only configure a paged model and run outside this pattern.
 */
#include "accounting/ChartStore.h"

#include <QSqlQuery>

#include "accounting/Books.h"
#include "accounting/Ledger.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ShamsiDate.h"
#include "common/TextCut.h"
#include "data/LikePattern.h"
#include "data/PagedQueryModel.h"
#include "data/RecordEdit.h"
#include "persons/PersonStore.h"

namespace vrn {
namespace {

namespace Texts {
const QString duplicateName = QStringLiteral("این نام قبلا ثبت شده است!");
// Our own: the ledger of the contract parties is missing from the chart.
const QString noPartiesLedger = QStringLiteral("معین %1-%2 در جدول حساب ها وجود ندارد!");
// Our own: a party's name is held by a detail account outside the parties' ledger.
const QString notPartyAccount =
    QStringLiteral("نام «%1» متعلق به حساب %2 «%1» در معین «%3» است، نه حساب طرف قرارداد.\n"
                   "سند حسابداری کمیسیون صادر نشد؛ نام طرف قرارداد یا نام آن حساب را تغییر دهید.");
} // namespace Texts

// An exact name: the index finds what the collation deems equal, the binary test keeps the same text.
const QString exactName = QStringLiteral("name = ? AND CAST(name AS BINARY) = CAST(? AS BINARY)");

QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// Locks the group or ledger row to add under; false when there is none.
bool lockParent(TDatabase& db, int grooh, int moin)
{
    // Rows with grooh 0 are not part of the chart; chartRows leaves them out as well.
    if (grooh == 0)
        return false;
    // With moin 0 this finds the group's own row, otherwise the ledger's. The lock lasts until the
    // transaction ends, so two clerks adding under the same parent take turns and cannot both read
    // the same highest number.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT id_hesab FROM hesab WHERE grooh = ? AND moin = ? AND hesab = 0 "
                               "ORDER BY id_hesab LIMIT 1 FOR UPDATE"),
                {grooh, moin});
    return q.next();
}

} // namespace

// The deepest number other than 0 decides: 60-0-0 is a group, 60-1-0 a ledger and 60-1-7 a detail
// account.
AccountLevel Account::level() const
{
    if (hesab != 0)
        return AccountLevel::Detail;
    return moin != 0 ? AccountLevel::Ledger : AccountLevel::Group;
}

ChartStore::ChartStore(TDatabase& db) : m_db(db) {}

// The rows are read once from front to back, so a forward-only cursor is enough and the driver
// need not keep them for going back.
QList<ChartRow> ChartStore::chartRows()
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id_hesab, grooh, moin, hesab, name FROM hesab "
                                           "WHERE grooh <> 0 ORDER BY id_hesab"),
                            {}, TDatabase::Cursor::ForwardOnly);
    QList<ChartRow> rows;
    while (q.next())
        rows << ChartRow{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                         text(q.value(4))};
    return rows;
}

std::optional<Account> ChartStore::account(qint64 id)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id_hesab, grooh, moin, hesab, bed, bes, name, code_melli, "
                                           "sex, tell, address, maharat, emtiyaz, info FROM hesab "
                                           "WHERE id_hesab = ?"),
                            {id});
    if (!q.next())
        return std::nullopt;
    Account a;
    a.id = q.value(0).toLongLong();
    a.grooh = q.value(1).toInt();
    a.moin = q.value(2).toInt();
    a.hesab = q.value(3).toInt();
    a.bed = q.value(4).toLongLong();
    a.bes = q.value(5).toLongLong();
    // Filled by position: the order of the SELECT's columns from name to info must match the order
    // of the members of DetailFields.
    a.fields = {text(q.value(6)),  text(q.value(7)),  text(q.value(8)),  text(q.value(9)),
                text(q.value(10)), text(q.value(11)), text(q.value(12)), text(q.value(13))};
    return a;
}

// Empty when the group has no row of its own; with several, the lowest id wins.
QString ChartStore::groupName(int grooh)
{
    return text(
        m_db.scalar(QStringLiteral("SELECT name FROM hesab WHERE grooh = ? AND moin = 0 AND hesab = 0 "
                                   "ORDER BY id_hesab LIMIT 1"),
                    {grooh}));
}

QString ChartStore::ledgerName(int grooh, int moin)
{
    return text(
        m_db.scalar(QStringLiteral("SELECT name FROM hesab WHERE grooh = ? AND moin = ? AND hesab = 0 "
                                   "ORDER BY id_hesab LIMIT 1"),
                    {grooh, moin}));
}

// 0 when the group has no ledgers yet, so the first one added gets number 1.
int ChartStore::highestLedger(int grooh)
{
    return m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(moin), 0) FROM hesab WHERE grooh = ?"), {grooh})
        .toInt();
}

// The ledger's own row carries hesab 0, so a ledger without detail accounts gives 0 and its first
// one becomes 1.
int ChartStore::highestDetail(int grooh, int moin)
{
    return m_db
        .scalar(QStringLiteral("SELECT COALESCE(MAX(hesab), 0) FROM hesab WHERE grooh = ? AND moin = ?"),
                {grooh, moin})
        .toInt();
}

// Looks through groups, ledgers and detail accounts alike, so a name is taken whatever its level.
// exceptId lets an edited row keep its own name. The name is bound twice because exactName has two
// placeholders.
bool ChartStore::nameTaken(const QString& name, qint64 exceptId)
{
    return m_db.scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM hesab WHERE %1 AND id_hesab <> ?)")
                           .arg(exactName),
                       {name, name, exceptId})
               .toInt() != 0;
}

// Takes the row by value and adds the date, time and user, so callers give just the account's own
// columns. The result is the new row's id.
qint64 ChartStore::insertAccount(Row row)
{
    row << qMakePair(QStringLiteral("date_eft"), QVariant(shamsiTodayText()))
        << qMakePair(QStringLiteral("time_eft"), QVariant(Clock::timeText()))
        << qMakePair(QStringLiteral("user_name"), QVariant(appState().username));
    return m_db.insert(QStringLiteral("hesab"), row);
}

// The fields as they are, neither cut nor left out. editOnce uses this form for the loaded values,
// while detailColumns sends it through storedColumns for writing.
Row ChartStore::columns(const DetailFields& f)
{
    return {{QStringLiteral("name"), f.name},       {QStringLiteral("code_melli"), f.code_melli},
            {QStringLiteral("sex"), f.sex},         {QStringLiteral("tell"), f.tell},
            {QStringLiteral("address"), f.address}, {QStringLiteral("maharat"), f.maharat},
            {QStringLiteral("emtiyaz"), f.emtiyaz}, {QStringLiteral("info"), f.info}};
}

Row ChartStore::storedColumns(const Row& columns)
{
    // Person data from the register may be longer than the account's columns.
    const QHash<QString, int> lengths = m_db.columnLengths(QStringLiteral("hesab"));
    Row row;
    for (const auto& [column, value] : columns) {
        const QString text = value.toString();
        // An empty text is left out of the row, so an insert leaves that column to the table's
        // default.
        if (text.isEmpty())
            continue;
        // This column takes a number: "12" is stored as 12, while "12a" does not convert and the
        // column is left out.
        if (column == QStringLiteral("emtiyaz")) {
            bool ok = false;
            const int emtiyaz = text.toInt(&ok);
            if (ok)
                row.append({column, emtiyaz});
            continue;
        }
        // A length of 0 means no limit is known, and the text goes in whole. With a limit of 50, a
        // text of 60 characters keeps its first 50.
        const int length = lengths.value(column, 0);
        row.append({column, length > 0 ? cutToCharacters(text, length) : text});
    }
    return row;
}

Row ChartStore::detailColumns(const DetailFields& f)
{
    return storedColumns(columns(f));
}

ChartStore::Saved ChartStore::addGroup(const QString& name)
{
    // The whole unit of work is passed on, so a further attempt begins with a new transaction and
    // new checks.
    return m_db.retried([&] { return addGroupOnce(name); });
}

ChartStore::Saved ChartStore::addGroupOnce(const QString& name)
{
    BooksTransaction tx(m_db);
    if (nameTaken(name))
        return {Outcome::DuplicateName, 0};
    // After the highest number any row carries, so a new group never joins another's rows.
    const int grooh = m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(grooh), 0) + 10 FROM hesab")).toInt();
    const qint64 id = insertAccount({{QStringLiteral("grooh"), grooh}, {QStringLiteral("name"), name}});
    tx.commit();
    return {Outcome::Done, id};
}

ChartStore::Saved ChartStore::addLedger(int grooh, const QString& name)
{
    return m_db.retried([&] { return addLedgerOnce(grooh, name); });
}

ChartStore::Saved ChartStore::addLedgerOnce(int grooh, const QString& name)
{
    BooksTransaction tx(m_db);
    // The parent is locked before the name and number are read, so the highest number stays valid
    // until the commit.
    if (!lockParent(m_db, grooh, 0))
        return {Outcome::Missing, 0};
    if (nameTaken(name))
        return {Outcome::DuplicateName, 0};
    // Gaps are not filled: with ledgers 1, 2 and 5 the next one is 6.
    const int moin = highestLedger(grooh) + 1;
    const qint64 id = insertAccount(
        {{QStringLiteral("grooh"), grooh}, {QStringLiteral("moin"), moin}, {QStringLiteral("name"), name}});
    tx.commit();
    return {Outcome::Done, id};
}

ChartStore::Saved ChartStore::addDetail(int grooh, int moin, const DetailFields& fields)
{
    return m_db.retried([&] { return addDetailOnce(grooh, moin, fields); });
}

ChartStore::Saved ChartStore::addDetailOnce(int grooh, int moin, const DetailFields& fields)
{
    BooksTransaction tx(m_db);
    // moin 0 is refused first, because lockParent would then accept the group's row and the detail
    // account would stand under no ledger.
    if (moin == 0 || !lockParent(m_db, grooh, moin))
        return {Outcome::Missing, 0};
    if (nameTaken(fields.name))
        return {Outcome::DuplicateName, 0};
    Row row = {{QStringLiteral("grooh"), grooh},
               {QStringLiteral("moin"), moin},
               {QStringLiteral("hesab"), highestDetail(grooh, moin) + 1}};
    row << detailColumns(fields);
    const qint64 id = insertAccount(row);
    tx.commit();
    return {Outcome::Done, id};
}

ChartStore::Outcome ChartStore::edit(qint64 id, const DetailFields& loaded, const Row& changes)
{
    return m_db.retried([&] { return editOnce(id, loaded, changes); });
}

ChartStore::Outcome ChartStore::editOnce(qint64 id, const DetailFields& loaded, const Row& changes)
{
    BooksTransaction tx(m_db);
    // Locks the row for the rest of the transaction, so it cannot be deleted or changed between
    // these checks and the write.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT hesab FROM hesab WHERE id_hesab = ? FOR UPDATE"), {id});
    if (!q.next())
        return Outcome::Missing;
    // A group or ledger has a name only.
    const bool detail = q.value(0).toInt() != 0;
    Row row;
    for (const auto& [column, value] : storedColumns(changes)) {
        if (!detail && column != QStringLiteral("name"))
            continue;
        // The name tested is the one already cut to the column's length, the same text that would
        // be stored. Returning from inside the loop leaves nothing half done, since the row is
        // only being collected here.
        if (column == QStringLiteral("name") && nameTaken(value.toString(), id))
            return Outcome::DuplicateName;
        row.append({column, value});
    }
    writeChangedColumns(m_db, QStringLiteral("hesab"), QStringLiteral("id_hesab"), id, columns(loaded), row);
    Ledger ledger(tx);
    // Written after the change and before the commit, so the edit and its audit entry are stored
    // together.
    ledger.appendAudit(AuditedTable::Hesab, {id});
    tx.commit();
    return Outcome::Done;
}

ChartStore::Removal ChartStore::remove(qint64 id)
{
    return m_db.retried([&] { return removeOnce(id); });
}

ChartStore::Removal ChartStore::removeOnce(qint64 id)
{
    // Ids up to 99 belong to the default chart and are refused before the database is asked; 100
    // is the first that can be deleted.
    if (id <= 99)
        return Removal::DefaultAccount;
    BooksTransaction tx(m_db);
    QSqlQuery q =
        m_db.exec(QStringLiteral("SELECT grooh, moin, hesab FROM hesab WHERE id_hesab = ? FOR UPDATE"), {id});
    if (!q.next())
        return Removal::Missing;
    const int grooh = q.value(0).toInt();
    const int moin = q.value(1).toInt();
    const int hesab = q.value(2).toInt();
    if (hesab != 0) {
        // A single voucher line on the account is enough to keep it.
        if (m_db.scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM asnad WHERE id_hesab = ?)"), {id})
                .toInt() != 0)
            return Removal::DetailHasLines;
    } else if (moin != 0) {
        // The count includes the ledger's own row, so 1 means it is empty and 2 means it still has
        // a detail account.
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM hesab WHERE grooh = ? AND moin = ?"),
                        {grooh, moin})
                .toInt() >= 2)
            return Removal::LedgerHasChildren;
    } else if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM hesab WHERE grooh = ?"), {grooh}).toInt() >=
               2) {
        // Counted over the whole group, so either a ledger or a detail account in it blocks the
        // deletion.
        return Removal::GroupHasChildren;
    }
    m_db.exec(QStringLiteral("DELETE FROM hesab WHERE id_hesab = ?"), {id});
    tx.commit();
    return Removal::Deleted;
}

// Filled by position, in the order of DetailFields. A missing sex or emtiyaz becomes an empty
// text, which storedColumns later leaves out.
DetailFields ChartStore::fieldsOf(const Person& person)
{
    const PersonFields& p = person.fields;
    return {p.name_ashkhas,    p.code_melli,      person.sex.value_or(QString()),     p.tell_ashkhas,
            p.address_ashkhas, p.maharat_ashkhas, person.emtiyaz.value_or(QString()), p.info_ashkhas};
}

// Returns the detail account to post a contract party to, creating it when none of the names has
// one. It does not commit, so a new account is kept or dropped with the caller's posting. When no
// account can be used it throws Refused with a text for the user.
qint64 ChartStore::partyAccount(BooksTransaction& transaction, const QStringList& names, qint64 personId)
{
    TDatabase& db = transaction.db();
    const int grooh = Books::partiesGroup;
    const int moin = Books::partiesLedger;
    // The names are tried in order, and the first that any detail account bears decides: it is
    // returned or refused, and later names are not looked at.
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        // A party's own account first; a bank, fund or expense of that name is never debited instead.
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT d.id_hesab, d.grooh, d.moin, d.hesab, l.name FROM hesab d "
                           "LEFT JOIN hesab l ON l.grooh = d.grooh AND l.moin = d.moin AND l.hesab = 0 "
                           "WHERE d.hesab <> 0 AND d.name = ? AND CAST(d.name AS BINARY) = CAST(? AS BINARY) "
                           "ORDER BY (d.grooh = ? AND d.moin = ?) DESC, d.id_hesab, l.id_hesab LIMIT 1"),
            {name, name, grooh, moin});
        if (!q.next())
            continue;
        // The sort puts accounts of the parties' ledger first, so a row from elsewhere means that
        // this ledger has none of that name.
        if (q.value(1).toInt() == grooh && q.value(2).toInt() == moin)
            return q.value(0).toLongLong();
        const QString number = QStringLiteral("%1-%2-%3")
                                   .arg(q.value(1).toInt())
                                   .arg(q.value(2).toInt())
                                   .arg(q.value(3).toInt());
        // An account numbered 10-2-3, for example, is named in the message with its ledger;
        // posting to it would book the commission to something other than the party.
        throw Refused(Texts::notPartyAccount.arg(name, number, text(q.value(4))));
    }
    if (!lockParent(db, grooh, moin))
        throw Refused(Texts::noPartiesLedger.arg(grooh).arg(moin));

    DetailFields fields;
    // The register's data comes first. If the person is not found or has no name there, the first
    // given name that is not empty is used and the other fields stay as they are.
    if (const std::optional<Person> person = PersonStore(db).find(personId))
        fields = fieldsOf(*person);
    if (fields.name.isEmpty()) {
        for (const QString& name : names) {
            if (!name.isEmpty()) {
                fields.name = name;
                break;
            }
        }
    }
    // Still needed after the search above, which covered detail accounts under the given names: a
    // group or ledger may bear the name, or the register's name may differ from those given.
    if (fields.name.isEmpty() || nameTaken(fields.name))
        throw Refused(Texts::duplicateName);
    // The number is taken under the lock on the parties' ledger, as in addDetailOnce.
    Row row = {{QStringLiteral("grooh"), grooh},
               {QStringLiteral("moin"), moin},
               {QStringLiteral("hesab"), highestDetail(grooh, moin) + 1}};
    row << detailColumns(fields);
    return insertAccount(row);
}

void ChartStore::setUpDetailSearch(PagedQueryModel& model, const QList<PagedColumn>& columns)
{
    setUpSearch(model, columns);
    // Starts with an empty search text, so the model is limited to detail accounts from the
    // beginning.
    setDetailSearchText(model, {});
}

void ChartStore::setDetailSearchText(PagedQueryModel& model, const QString& text)
{
    // The escape sign named here must be the one containsPattern puts before wildcards in the
    // typed text.
    model.setFilter(QStringLiteral("hesab <> 0 AND name LIKE ? ESCAPE '!'"), {containsPattern(text)});
}

// Sets no filter, so a group or ledger search has to set its own before the rows are read.
void ChartStore::setUpSearch(PagedQueryModel& model, const QList<PagedColumn>& columns)
{
    model.setSource(QStringLiteral("hesab"), QStringLiteral("id_hesab"));
    model.setColumns(columns);
}

void ChartStore::setGroupSearchText(PagedQueryModel& model, const QString& text)
{
    model.setFilter(QStringLiteral("moin = 0 AND hesab = 0 AND name LIKE ? ESCAPE '!'"),
                    {containsPattern(text)});
}

void ChartStore::setLedgerSearchText(PagedQueryModel& model, int grooh, const QString& text)
{
    // Leaves out the group's own row by moin <> 0 and detail accounts by hesab = 0. The values are
    // bound in the order of the placeholders: group first, then pattern.
    model.setFilter(QStringLiteral("hesab = 0 AND moin <> 0 AND grooh = ? AND name LIKE ? ESCAPE '!'"),
                    {grooh, containsPattern(text)});
}

} // namespace vrn
