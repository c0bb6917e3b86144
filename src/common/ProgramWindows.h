// What the window manager is told of a window's place among the program's windows.
#pragma once

class QWidget;

namespace vrn {

// On X11 the window is made transient for the program as a whole (its window group, by naming the root
// window): window managers keep it above every window of the program however often one is clicked or
// raised, and below the windows transient for those or shown after it (a job's boxes). Call it once the
// window is shown; elsewhere it does nothing.
void keepAboveProgramWindows(QWidget* window);

} // namespace vrn
