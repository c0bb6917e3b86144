// Showing a window modally and waiting until it is hidden, closed or deleted.
#pragma once

class QWidget;

namespace vrn {

// Shows window application-modal and runs a local event loop until it is hidden or destroyed;
// a window that survives gets its modality back to non-modal.
void execModal(QWidget* window);

} // namespace vrn
