/*
 * Turns setting column names into lists of their stored values with a single SELECT, after
 * checking each name against the known schema.
 */
#include "forms/LookupLists.h"

#include <QSqlQuery>

#include "common/Errors.h"
#include "data/SchemaColumns.h"

namespace vrn::forms {

QHash<QString, QStringList> loadLookupLists(const QStringList& columns, TDatabase& db)
{
    QHash<QString, QStringList> lists;
    if (columns.isEmpty())
        return lists;
    const QStringList known = schemaColumns(QStringLiteral("setting"));
    QStringList quoted;
    for (const QString& c : columns) {
        // Column names cannot be bound as parameters, so a name outside the schema throws before
        // any SQL runs.
        if (!known.contains(c))
            throw DbError(QStringLiteral("Unknown lookup list: %1").arg(c));
        quoted << QLatin1Char('`') + c + QLatin1Char('`');
        // Entered here so that a column holding null in every row still yields an empty list.
        lists.insert(c, {});
    }
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT %1 FROM setting ORDER BY id_Setting").arg(quoted.join(QLatin1Char(','))));
    while (q.next()) {
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = q.value(i);
            if (!v.isNull())
                lists[columns.at(i)] << v.toString();
        }
    }
    return lists;
}

} // namespace vrn::forms
