// Runs a handler's body so that no exception reaches the event loop.
#pragma once

#include <functional>

class QWidget;

namespace vrn {

// Runs a handler's body; a failure is shown in an error box with its own text and the handler stops
// there. Where parent's window stands behind a right, the body runs under it (RightsGuard::HandlerScope):
// refused at once when the session may not act under it, and checked again after each question or file
// dialog and where a write starts. Returns false when the body failed or was refused.
bool guarded(const std::function<void()>& body, QWidget* parent = nullptr);
// The same without the window's right: a refusal or failure inside is shown all the same.
bool reportFailures(const std::function<void()>& body, QWidget* parent = nullptr);

// Runs log (a line of the user-action log) and tells its failure over parent: a table or column it needs
// missing asks for the database upgrade, a refusal is told as the refusal (not at all when quietRefusal),
// any other failure in its own words. False when nothing was logged.
bool logOrAskForUpgrade(const std::function<void()>& log, QWidget* parent, bool quietRefusal = false);

} // namespace vrn
