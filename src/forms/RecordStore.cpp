/*
 * Keeps contracts and the two record tables in step when a record is edited or deleted. Both sides
 * run through the same statements: a ContractSide is first turned into table and column names,
 * which are then placed in the SQL text, while values are bound. An edit locks the record, works
 * out its person, writes the row with that person's phones and only then carries a new name into
 * the contracts. A delete clears flags on the other side before the contracts that lead there are
 * removed.
 */
#include "forms/RecordStore.h"

#include <QSqlQuery>

#include "common/TextCut.h"
#include "data/RecordEdit.h"

namespace vrn::forms {
namespace {

// Names as seen from one side: for OwnerFile the "other" members point to motaghaziyan, for
// Request to malekin.
struct Columns
{
    QString key;        // the contract's link to this side's record
    QString name;       // this side's name in the contract
    QString person;     // this side's person in the contract
    QString otherKey;   // the contract's link to the other side's record
    QString otherTable; // the other side's table
    QString otherFlag;  // its under-contract flag
};

// These strings become SQL identifiers between backquotes, so they must stay fixed names and not
// come from input.
Columns columnsOf(ContractSide side)
{
    if (side == ContractSide::OwnerFile)
        return {QStringLiteral("id_malekin"),   QStringLiteral("name_malek"),
                QStringLiteral("id_malek"),     QStringLiteral("id_motaghaziyan"),
                QStringLiteral("motaghaziyan"), QStringLiteral("gharardad_motaghaziyan")};
    return {QStringLiteral("id_motaghaziyan"), QStringLiteral("name_motaghazi"),
            QStringLiteral("id_motaghazi"),    QStringLiteral("id_malekin"),
            QStringLiteral("malekin"),         QStringLiteral("gharardad_malekin")};
}

const QString personColumn = QStringLiteral("id_ashkhas");

struct Record
{
    QString table;
    QString key;
    QString name;
};

Record recordOf(ContractSide side)
{
    if (side == ContractSide::OwnerFile)
        return {QStringLiteral("malekin"), QStringLiteral("id_malekin"), QStringLiteral("name_malek")};
    return {QStringLiteral("motaghaziyan"), QStringLiteral("id_motaghaziyan"),
            QStringLiteral("name_motaghazi")};
}

// The pointer leads into row itself, so it is good only while that row lives unchanged; of
// duplicate columns the first one counts.
const QVariant* valueIn(const Row& row, const QString& column)
{
    for (const auto& [c, v] : row)
        if (c == column)
            return &v;
    return nullptr;
}

} // namespace

bool writeRecordEdit(TDatabase& db, ContractSide side, qint64 id, const Row& loaded, const Row& changes)
{
    const Record r = recordOf(side);
    // FOR UPDATE holds the row until the transaction ends, so the name and person compared below
    // cannot change before the writes.
    QSqlQuery stored = db.exec(QStringLiteral("SELECT `%1`, id_ashkhas FROM `%2` WHERE `%3` = ? FOR UPDATE")
                                   .arg(r.name, r.table, r.key),
                               {id});
    if (!stored.next())
        return false;
    const QVariant storedName = stored.value(0);
    QVariant person = stored.value(1);
    // With person 7 stored, a change to 9 copies the phones of 9; a change to null leaves no
    // person and so no phones; without a change, 7 is read again.
    if (const QVariant* chosen = valueIn(changes, personColumn))
        person = *chosen;
    const std::optional<qint64> personId =
        person.isNull() ? std::nullopt : std::optional<qint64>(person.toLongLong());

    // The copy of the phones follows the person the record holds, whoever chose it.
    Row row = changes;
    row.append({QStringLiteral("tell_ashkhas"), personPhones(db, personId)});
    // Comes before the rename, so a record that cannot be written leaves its contracts untouched.
    if (!writeChangedColumns(db, r.table, r.key, id, loaded, row))
        return false;
    // A stored null name differs from any text, so the contracts take the new one.
    if (const QVariant* name = valueIn(changes, r.name);
        name && (storedName.isNull() || storedName.toString() != name->toString()))
        renameInContracts(db, side, id, name->toString(), personId);
    return true;
}

QVariant personPhones(TDatabase& db, std::optional<qint64> personId)
{
    if (!personId)
        return {};
    return db.scalar(QStringLiteral("SELECT tell_ashkhas FROM ashkhas WHERE id_ashkhas = ?"), {*personId});
}

void renameInContracts(TDatabase& db, ContractSide side, qint64 id, const QString& name,
                       std::optional<qint64> personId)
{
    const Columns c = columnsOf(side);
    // A column without a known length gives 0, and the name then goes in whole. With a length of
    // 50, a name of 60 characters is cut to 50.
    const int length = db.columnLengths(QStringLiteral("gharardad")).value(c.name);
    db.exec(
        QStringLiteral("UPDATE gharardad SET `%1` = ?, `%2` = ? WHERE `%3` = ?").arg(c.name, c.person, c.key),
        {length > 0 ? cutToCharacters(name, length) : name, personId ? QVariant(*personId) : QVariant(), id});
}

void deleteContracts(TDatabase& db, ContractSide side, qint64 id)
{
    // The flags must be cleared while the contracts still exist, as both subqueries read them. If
    // owner file 5 has contracts with requests 8 and 9, and file 6 also has one with 9, only 8 is
    // freed. The IS NOT NULL in the second subquery matters: a single null in a NOT IN list would
    // keep any row from matching.
    const Columns c = columnsOf(side);
    // Only records that exist, are named by a contract of this one, and by no other contract.
    db.exec(QStringLiteral("UPDATE `%1` SET `%2` = NULL WHERE `%3` IN "
                           "(SELECT `%3` FROM gharardad WHERE `%4` = ? AND `%3` IS NOT NULL) "
                           "AND `%3` NOT IN (SELECT `%3` FROM gharardad "
                           "WHERE (`%4` IS NULL OR `%4` <> ?) AND `%3` IS NOT NULL)")
                .arg(c.otherTable, c.otherFlag, c.otherKey, c.key),
            {id, id});
    db.exec(QStringLiteral("DELETE FROM gharardad WHERE `%1` = ?").arg(c.key), {id});
}

QString recordLogText(const QString& head, qint64 id, const QString& name, const QString& deal,
                      const QString& type)
{
    const QString sep = QStringLiteral("---");
    return head + QString::number(id) + sep + name + sep + deal + sep + type;
}

QString captionSuffix(qint64 number)
{
    return QStringLiteral(" -> فایل شماره ") + QString::number(number);
}

} // namespace vrn::forms
