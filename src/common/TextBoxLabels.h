// The label of the box a long text is typed in, as its window shows it, by table and column.
#pragma once

#include <QString>

namespace vrn {

// The box's label for a column of a table (either in any case); the column's own name when no window
// types it.
QString textBoxLabel(const QString& table, const QString& column);

} // namespace vrn
