// The settings table: one column per key, a new row per save, the last non-null value wins.
#pragma once

#include <optional>

#include <QHash>
#include <QString>
#include <QStringList>

#include "data/Database.h"

namespace vrn {

class SettingsStore
{
public:
    explicit SettingsStore(TDatabase& db = TDatabase::instance());

    // The last non-null value of a key over all rows; nothing when every row holds null.
    std::optional<QString> value(const QString& key);
    // The same for several keys in one statement.
    QHash<QString, std::optional<QString>> values(const QStringList& keys);
    // The non-null values of a lookup-list column, in row order.
    QStringList lookupList(const QString& column);
    // Adds one row holding the given keys (empty texts stay empty, not null) with the
    // date, time and user stamps; returns its id. The date is today's Shamsi date unless given.
    qint64 append(const Row& keys, const QString& userName, const QString& dateText = {});
    enum class Stamps { With, Without };
    // The same; Stamps::Without adds a row holding only the given keys (no date, time or user).
    qint64 append(const Row& keys, Stamps stamps, const QString& userName = {}, const QString& dateText = {});
    // The given columns of the last row whose column marker is not null (a null column stays a
    // null QVariant); nothing when no row sets marker.
    std::optional<QHash<QString, QVariant>> lastRowWith(const QString& marker, const QStringList& columns);
    // Changes (or with a null value clears) one lookup term in the row that holds it and
    // appends an audit line to that row's log.
    // The oldest row whose column holds exactly term, locked for the running transaction.
    std::optional<qint64> firstRowHolding(const QString& column, const QString& term);
    void changeTerm(qint64 rowId, const QString& column, const QVariant& value, const QString& userName);

private:
    void checkKey(const QString& key) const;
    TDatabase& m_db;
};

} // namespace vrn
