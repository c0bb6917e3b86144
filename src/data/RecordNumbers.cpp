#include "data/RecordNumbers.h"

#include <QtGlobal>

namespace vrn {

qint64 nextRecordNumber(const QString& table, const QString& keyColumn, TDatabase& db)
{
    const QVariant counter = db.scalar(QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.TABLES "
                                                      "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                                       {table});
    // A server that keeps table statistics cached may show an older counter.
    const QVariant newest = db.scalar(QStringLiteral("SELECT MAX(`%1`) FROM `%2`").arg(keyColumn, table));
    return qMax(counter.isNull() ? 1 : counter.toLongLong(), newest.toLongLong() + 1);
}

} // namespace vrn
