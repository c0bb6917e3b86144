// Runs a handler's body so that no exception reaches the event loop.
#pragma once

#include <functional>

class QWidget;

namespace vrn {

// Runs body; a failure is shown in an error box with its own text and the handler stops there.
// Returns false when the body failed.
bool guarded(const std::function<void()>& body, QWidget* parent = nullptr);

} // namespace vrn
