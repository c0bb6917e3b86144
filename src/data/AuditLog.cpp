// Appending audit lines within what a log column holds.
#include "data/AuditLog.h"

#include <QStringList>

namespace vrn {

LogAppend logAppend(TDatabase& db, const QString& table, const QString& line, const QString& column)
{
    const QString stored = QStringLiteral("COALESCE(`%1`, '')").arg(column);
    const qint64 capacity = db.cachedTextCapacity(table, column);
    if (capacity <= 0)
        return {QStringLiteral("`%1` = CONCAT(%2, ?)").arg(column, stored), line};
    // What the stored log may keep beside the line, in bytes; the server counts the column so.
    const qint64 room = qMax<qint64>(0, capacity - line.toUtf8().size());
    // Past the room, the log keeps what follows the first LF that ends at or after the excess; a log
    // with no such LF is dropped whole (the LF added behind it is found instead). The cut is made on the
    // bytes, which need no collation, and always falls between characters.
    const QString bytes = QStringLiteral("CAST(%1 AS BINARY)").arg(stored);
    const QString kept = QStringLiteral("IF(OCTET_LENGTH(%1) <= %2, %1, SUBSTRING(%1, LOCATE(CHAR(10), "
                                        "CONCAT(%1, CHAR(10)), OCTET_LENGTH(%1) - %2) + 1))")
                             .arg(bytes, QString::number(room));
    return {QStringLiteral("`%1` = CONVERT(CONCAT(%2, ?) USING utf8mb4)").arg(column, kept), line};
}

void appendToLog(TDatabase& db, const QString& table, const QString& keyColumn, const QList<qint64>& ids,
                 const QString& line)
{
    if (ids.isEmpty())
        return;
    const LogAppend log = logAppend(db, table, line);
    QVariantList values{log.line};
    QStringList marks;
    for (qint64 id : ids) {
        marks << QStringLiteral("?");
        values << id;
    }
    db.exec(QStringLiteral("UPDATE `%1` SET %2 WHERE `%3` IN (%4)")
                .arg(table, log.sql, keyColumn, marks.join(QLatin1Char(','))),
            values);
}

} // namespace vrn
