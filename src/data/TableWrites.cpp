/*
 * Extracts the target table from the opening words of a write statement, and provides the shared
 * object that carries the written signal.
 */
#include "data/TableWrites.h"

#include <QRegularExpression>

namespace vrn {

TableWrites& TableWrites::instance()
{
    static TableWrites writes;
    return writes;
}

QString TableWrites::tableWritten(const QString& sql)
{
    // UPDATE `User` SET gives user; a SELECT gives an empty string.
    static const QRegularExpression write(
        QStringLiteral("^\\s*(?:INSERT(?:\\s+IGNORE)?\\s+INTO|REPLACE\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+"
                       "`?([A-Za-z_][A-Za-z0-9_]*)`?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = write.match(sql);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

} // namespace vrn
