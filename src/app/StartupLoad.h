// The start-up load: settings from the table into the run-time store, the skin, and the
// connection rebuilt from the stored server keys.
#pragma once

#include <functional>
#include <optional>

#include "data/ConnectionSettings.h"

namespace vrn {

enum class StartupOutcome {
    Loaded,       // everything read, connected with the stored server keys
    NotConnected, // the stored server keys did not connect; the built-in connection is kept
    Failed        // the settings could not be read; only the settings stay usable
};

// Opens the program's connection with the built-in values at start. What to tell the clerk when the
// program cannot go on; none when it goes on, the server answering without the program's database
// included (the login then leads to the backup window).
std::optional<QString> openAtStart(const ConnectionSettings& builtIn);

// builtIn is the connection the program started with. onConnectFailure runs after the message
// when the stored server keys do not connect (the server settings window, modally).
StartupOutcome runStartupLoad(const ConnectionSettings& builtIn,
                              const std::function<void()>& onConnectFailure);

} // namespace vrn
