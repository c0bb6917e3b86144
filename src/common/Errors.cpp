#include "common/Errors.h"

namespace vrn {

SchemaError::SchemaError(const QString& table, const QString& column)
    : DbError(QStringLiteral("Table '%1' has no column '%2'").arg(table, column)), m_table(table),
      m_column(column)
{
}

} // namespace vrn
