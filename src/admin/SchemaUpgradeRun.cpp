/*
 * Turns each note the schema upgrade reports into a message box matching its kind, and hands the
 * upgrade's result back unchanged.
 */
#include "admin/SchemaUpgradeRun.h"

#include "common/Messages.h"
#include "data/SchemaUpgrade.h"

namespace vrn {

bool runSchemaUpgradeShown(TDatabase& db, const std::function<void()>& stepsDone)
{
    const auto show = [](const UpgradeNote& note) {
        // There is no default: a kind without its own case would pass without any box.
        switch (note.kind) {
        case UpgradeNote::Kind::Information:
            Messages::information(note.text);
            break;
        case UpgradeNote::Kind::Warning:
            Messages::warning(note.text);
            break;
        case UpgradeNote::Kind::Error:
            Messages::error(note.text);
            break;
        }
    };
    return runSchemaUpgrade(show, db, stepsDone);
}

} // namespace vrn
