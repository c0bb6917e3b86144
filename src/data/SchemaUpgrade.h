// The schema upgrade: brings an older database to the tables and columns the program expects.
#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "data/Database.h"

namespace vrn {

struct SmsTemplate
{
    int id = 0;
    QString title;
    QString text;
};

// The key SMS templates as schema.sql seeds them, in their order (ids 1 to 10).
QList<SmsTemplate> keySmsTemplates();

// Runs every upgrade step on the active connection's database, each with its own message, then
// logs the run, calls stepsDone (the caller frees its wait window there) and says that it ended.
// Returns false when the closing log entry could not be written; its error has been shown then.
bool runSchemaUpgrade(TDatabase& db = TDatabase::instance(), const std::function<void()>& stepsDone = {});

} // namespace vrn
