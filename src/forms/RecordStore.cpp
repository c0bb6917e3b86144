#include "forms/RecordStore.h"

#include "common/AppState.h"
#include "common/TextCut.h"

namespace vrn::forms {
namespace {

struct Columns
{
    QString key;        // the contract's link to this side's record
    QString name;       // this side's name in the contract
    QString person;     // this side's person in the contract
    QString otherKey;   // the contract's link to the other side's record
    QString otherTable; // the other side's table
    QString otherFlag;  // its under-contract flag
};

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

} // namespace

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
    const int length = db.columnLengths(QStringLiteral("gharardad")).value(c.name);
    db.exec(
        QStringLiteral("UPDATE gharardad SET `%1` = ?, `%2` = ? WHERE `%3` = ?").arg(c.name, c.person, c.key),
        {length > 0 ? cutToCharacters(name, length) : name, personId ? QVariant(*personId) : QVariant(), id});
}

void deleteContracts(TDatabase& db, ContractSide side, qint64 id)
{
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

void forecastNextNumber(std::optional<qint64> newest)
{
    if (newest)
        appState().captionForm = captionSuffix(*newest + 1);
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
