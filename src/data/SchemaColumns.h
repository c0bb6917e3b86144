// Column lists of every table the program uses.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vrn {

struct TableColumns
{
    QString table;
    QStringList columns;
};

// Every table of the program with the columns the program needs, in schema order.
const QList<TableColumns>& schemaTables();
// The needed columns of one table; empty for an unknown table.
QStringList schemaColumns(const QString& table);

} // namespace vrn
