// The schema upgrade as the windows run it, its messages in boxes.
#pragma once

#include <functional>

#include "data/Database.h"

namespace vrn {

// Runs the schema upgrade, showing each of its messages in a box as the upgrade tells it. stepsDone
// and the result are runSchemaUpgrade's.
bool runSchemaUpgradeShown(TDatabase& db = TDatabase::instance(),
                           const std::function<void()>& stepsDone = {});

} // namespace vrn
