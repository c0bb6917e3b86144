#include "data/RecordEdit.h"

#include <QSqlQuery>

#include "common/Errors.h"

namespace vrn {
namespace {

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isEmpty(const QVariant& v)
{
    return v.isNull() || (!isNumber(v) && v.toString().isEmpty());
}

const QVariant* valueIn(const Row& row, const QString& column)
{
    for (const auto& [c, v] : row)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

} // namespace

bool sameStoredValue(const QVariant& a, const QVariant& b)
{
    if (isEmpty(a) || isEmpty(b))
        return isEmpty(a) && isEmpty(b);
    if (isNumber(a) || isNumber(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB)
            return x == y;
    }
    return a.toString() == b.toString();
}

Row changedColumns(const Row& before, const Row& now)
{
    Row changed;
    for (const auto& [column, value] : now) {
        const QVariant* old = valueIn(before, column);
        if (!old || !sameStoredValue(*old, value))
            changed.append({column, value});
    }
    return changed;
}

bool writeChangedColumns(TDatabase& db, const QString& table, const QString& keyColumn, const QVariant& id,
                         const Row& loaded, const Row& changes)
{
    db.checkIdentifier(table);
    db.checkIdentifier(keyColumn);
    QStringList columns{QStringLiteral("`%1`").arg(keyColumn)};
    for (const auto& [column, value] : changes) {
        db.checkIdentifier(column);
        columns << QStringLiteral("`%1`").arg(column);
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM `%2` WHERE `%3` = ? FOR UPDATE")
                              .arg(columns.join(QLatin1Char(',')), table, keyColumn),
                          {id});
    if (!q.next())
        return false;
    Row write;
    for (int i = 0; i < changes.size(); ++i) {
        const auto& [column, value] = changes.at(i);
        const QVariant stored = q.value(i + 1);
        if (sameStoredValue(stored, value))
            continue; // already stored, by this edit's twin at another workstation or by nobody
        const QVariant* before = valueIn(loaded, column);
        if (before && !sameStoredValue(stored, *before))
            throw ChangedElsewhere();
        write.append({column, value});
    }
    if (!write.isEmpty())
        db.update(table, write, keyColumn, id);
    return true;
}

} // namespace vrn
