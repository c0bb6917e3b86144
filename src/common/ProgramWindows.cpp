/*
 * Sets the transient hint through Xlib directly, because the root window is no QWindow to name as
 * a parent.
 */
#include "common/ProgramWindows.h"

#include <QGuiApplication>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vrn {

void keepAboveProgramWindows(QWidget* window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    XSetTransientForHint(display, window->winId(), DefaultRootWindow(display));
    // Xlib buffers requests; without this the hint could wait unsent.
    XFlush(display);
}

} // namespace vrn
