// Appending audit lines to a row's log column so that the log always fits the column.
#pragma once

#include <QList>
#include <QString>

#include "data/Database.h"

namespace vrn {

// The assignment `column = ...` that appends one line to a log column, with the line to bind to its one
// placeholder. When the stored log and the line together would take more bytes than the column holds, the
// oldest whole lines (each ends with LF, as CR LF does) are dropped first: a full log never refuses an edit.
struct LogAppend
{
    QString sql;
    QString line;
};

LogAppend logAppend(TDatabase& db, const QString& table, const QString& line,
                    const QString& column = QStringLiteral("log"));

// Appends line to the log of the rows whose keyColumn is one of ids, by one UPDATE.
void appendToLog(TDatabase& db, const QString& table, const QString& keyColumn, const QList<qint64>& ids,
                 const QString& line);

} // namespace vrn
