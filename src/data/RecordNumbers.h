// The number the server gives the next record of a table.
#pragma once

#include <QString>

#include "data/Database.h"

namespace vrn {

// The id the next insert into table takes: the table's counter as the server keeps it (a newest record
// deleted leaves its number taken), never below the newest id plus one. Only a forecast: another
// workstation may save first.
qint64 nextRecordNumber(const QString& table, const QString& keyColumn,
                        TDatabase& db = TDatabase::instance());

} // namespace vrn
