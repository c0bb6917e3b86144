/*
 * Reads and writes the setting table, where append adds a row and the older rows stay, so a key's
 * current value is the non-null cell with the highest id_Setting. Column names are put into the
 * SQL text, since a placeholder can stand only for a value; checkKey therefore tests the caller's
 * names against the schema first. Lookup terms are the exception to adding rows: firstRowHolding
 * finds and locks the row, and changeTerm rewrites it in place.
 */
#include "data/SettingsStore.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "common/Clock.h"
#include "common/Errors.h"
#include "common/ShamsiDate.h"
#include "data/AuditLog.h"
#include "data/SchemaColumns.h"

namespace vrn {

SettingsStore::SettingsStore(TDatabase& db) : m_db(db) {}

void SettingsStore::checkKey(const QString& key) const
{
    if (!schemaColumns(QStringLiteral("setting")).contains(key))
        throw DbError(QStringLiteral("Unknown setting: %1").arg(key));
}

std::optional<QString> SettingsStore::value(const QString& key)
{
    // values enters the key even when it found only nulls, so both that case and a missing entry
    // come back as nullopt.
    return values({key}).value(key);
}

QHash<QString, std::optional<QString>> SettingsStore::values(const QStringList& keys)
{
    QHash<QString, std::optional<QString>> result;
    // With no keys the statement would be a bare SELECT, which is a syntax error.
    if (keys.isEmpty())
        return result;
    QStringList parts;
    for (const QString& key : keys) {
        checkKey(key);
        parts << QStringLiteral(
                     "(SELECT `%1` FROM setting WHERE `%1` IS NOT NULL ORDER BY id_Setting DESC LIMIT 1)")
                     .arg(key);
    }
    // Each key is its own scalar subselect, so two keys give one row of two columns and column i
    // belongs to keys[i].
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")));
    if (q.next()) {
        for (int i = 0; i < keys.size(); ++i) {
            const QVariant v = q.value(i);
            result.insert(keys.at(i), v.isNull() ? std::nullopt : std::optional<QString>(v.toString()));
        }
    }
    return result;
}

QStringList SettingsStore::lookupList(const QString& column)
{
    checkKey(column);
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT `%1` FROM setting WHERE `%1` IS NOT NULL ORDER BY id_Setting").arg(column));
    QStringList list;
    while (q.next())
        list << q.value(0).toString();
    return list;
}

qint64 SettingsStore::append(const Row& keys, const QString& userName, const QString& dateText)
{
    return append(keys, Stamps::With, userName, dateText);
}

qint64 SettingsStore::append(const Row& keys, Stamps stamps, const QString& userName, const QString& dateText)
{
    Row row;
    for (const auto& [key, value] : keys) {
        // An unknown key throws here, before anything is inserted.
        checkKey(key);
        row.append({key, value});
    }
    // userName and dateText are ignored on this path.
    if (stamps == Stamps::Without)
        return m_db.insert(QStringLiteral("setting"), row);
    row.append({QStringLiteral("setting_date"), dateText.isEmpty() ? shamsiTodayText() : dateText});
    row.append({QStringLiteral("setting_time"), Clock::timeText()});
    row.append({QStringLiteral("user_name"), userName});
    return m_db.insert(QStringLiteral("setting"), row);
}

std::optional<QHash<QString, QVariant>> SettingsStore::lastRowWith(const QString& marker,
                                                                   const QStringList& columns)
{
    checkKey(marker);
    QStringList quoted;
    for (const QString& column : columns) {
        checkKey(column);
        quoted << QStringLiteral("`%1`").arg(column);
    }
    // Keeps the select list filled when no columns are asked for; the caller then gets an empty
    // hash if a row sets marker.
    if (quoted.isEmpty())
        quoted << QStringLiteral("id_Setting");
    // All columns come from this one row, so a null in it stays null, whereas values looks further
    // back for each key.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT %1 FROM setting WHERE `%2` IS NOT NULL ORDER BY id_Setting DESC LIMIT 1")
            .arg(quoted.join(QStringLiteral(", ")), marker));
    if (!q.next())
        return std::nullopt;
    QHash<QString, QVariant> row;
    for (int i = 0; i < columns.size(); ++i)
        row.insert(columns.at(i), q.value(i));
    return row;
}

std::optional<qint64> SettingsStore::firstRowHolding(const QString& column, const QString& term)
{
    checkKey(column);
    // The collation ignores case and trailing blanks; the exact comparison is made here.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT id_Setting, `%1` FROM setting WHERE `%1` = ? ORDER BY id_Setting FOR UPDATE")
            .arg(column),
        {term});
    // The row lock lasts only as long as the transaction, so changeTerm belongs in the same one.
    while (q.next())
        if (q.value(1).toString() == term)
            return q.value(0).toLongLong();
    return std::nullopt;
}

void SettingsStore::changeTerm(qint64 rowId, const QString& column, const QVariant& value,
                               const QString& userName)
{
    checkKey(column);
    const LogAppend log = logAppend(m_db, QStringLiteral("setting"), auditLine(userName));
    // log.sql carries a placeholder of its own, so log.line is bound between the value and the row
    // id.
    m_db.exec(QStringLiteral("UPDATE setting SET `%1` = ?, %2 WHERE id_Setting = ?").arg(column, log.sql),
              {value, log.line, rowId});
}

} // namespace vrn
