// Tells which tables the program's own statements have written, once their transaction is committed.
#pragma once

#include <QObject>
#include <QString>

namespace vrn {

class TableWrites : public QObject
{
    Q_OBJECT
public:
    static TableWrites& instance();

    // The table an INSERT, REPLACE, UPDATE or DELETE statement writes (its first one, lower case);
    // empty for any other statement.
    static QString tableWritten(const QString& sql);

signals:
    // A statement that wrote table has taken effect (sent once per table and transaction).
    void written(const QString& table);
};

} // namespace vrn
