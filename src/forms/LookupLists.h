// The learned lists of the entry forms: the non-null values of setting columns, in row order.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "data/Database.h"

namespace vrn::forms {

// Every non-null value of each column, row by row, read in one statement; a value held by several rows
// is listed once for each.
QHash<QString, QStringList> loadLookupLists(const QStringList& columns,
                                            TDatabase& db = TDatabase::instance());

} // namespace vrn::forms
