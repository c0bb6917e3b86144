// The schema upgrade: brings an older database to the tables and columns the program expects.
#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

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

// The tables the upgrade creates where an older database lacks them; it makes no other table.
QStringList tablesTheUpgradeCreates();

// One message of the upgrade: a step's success or failure, the end, or the error that kept the run
// from being logged.
struct UpgradeNote
{
    enum class Kind { Information, Warning, Error };
    Kind kind;
    QString text;
};
using UpgradeNotes = std::function<void(const UpgradeNote&)>;

// Runs every upgrade step on the connection's database, telling note the message of each step that did
// work or failed as the step ends (a step that found its work done says nothing), then logs the run,
// calls stepsDone (the caller frees its wait window there) and, when no step failed, tells that it ended.
// Returns true only when every step did its work or found it done and the run was logged: a step that failed
// leaves the upgrade to be run again. When the closing log entry could not be written, its error is told
// instead of the end. The steps wait longer for the locks of other sessions than a save does, and still
// within a bound.
bool runSchemaUpgrade(const UpgradeNotes& note, TDatabase& db = TDatabase::instance(),
                      const std::function<void()>& stepsDone = {});

} // namespace vrn
