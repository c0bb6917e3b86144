/*
 * Switches the keyboard layout by locking an XKB group. activate drops a repeat of the last
 * request, then hands the id to the installed switcher or, without one, to switchDesktop, which
 * finds the group in the layout list and locks it. The last request, the switcher and the desktop
 * calls are static state, set through the functions below.
 */
#include "common/KeyboardLayout.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vrn::KeyboardLayout {

const QString persian = QStringLiteral("00000429");
const QString us = QStringLiteral("00000409");

namespace {
QString& last()
{
    static QString l;
    return l;
}

std::function<void(const QString&)>& switcher()
{
    static std::function<void(const QString&)> s;
    return s;
}

Display* xDisplay()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The layout field of the root window's _XKB_RULES_NAMES: rules, model, layouts, variants, options,
// each ended by a zero byte.
QStringList xLayouts()
{
    Display* display = xDisplay();
    if (!display)
        return {};
    // True looks the atom up without creating it, so None comes back when the server does not know
    // the name.
    const Atom names = XInternAtom(display, "_XKB_RULES_NAMES", True);
    if (names == None)
        return {};
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), names, 0, 1024, False, XA_STRING, &type,
                           &format, &count, &after, &data) != Success ||
        !data)
        return {};
    // The bytes are copied, so data can be freed next. Layouts stored as "us,ir" end up as the
    // list {"us", "ir"}.
    const QList<QByteArray> fields =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(count)).split('\0');
    XFree(data);
    if (fields.size() < 3 || fields.at(2).isEmpty())
        return {};
    return QString::fromLatin1(fields.at(2)).split(QLatin1Char(','));
}

void xLockGroup(int group)
{
    if (Display* display = xDisplay()) {
        // Xlib only queues this request; the flush sends it at once.
        XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(group));
        XFlush(display);
    }
}

Desktop& desktop()
{
    static Desktop d;
    return d;
}

void switchDesktop(const QString& layoutId)
{
    const Desktop& d = desktop();
    // Each call falls back to X on its own: a Desktop with only layouts set still locks through X.
    // With {"us", "ir"}, persian gives group 1.
    const int group = groupFor(layoutId, d.layouts ? d.layouts() : xLayouts());
    if (group < 0)
        return;
    d.lockGroup ? d.lockGroup(group) : xLockGroup(group);
}
} // namespace

int groupFor(const QString& layoutId, const QStringList& layouts)
{
    const QString wanted = layoutId == persian ? QStringLiteral("ir")
                           : layoutId == us    ? QStringLiteral("us")
                                               : QString();
    // An unknown id stops here, or its empty name would match an empty entry in the list.
    if (wanted.isEmpty())
        return -1;
    // XKB has at most four groups.
    for (int i = 0; i < layouts.size() && i < 4; ++i)
        if (layouts.at(i).trimmed() == wanted)
            return i;
    return -1;
}

void activate(const QString& layoutId)
{
    if (last() == layoutId)
        return;
    last() = layoutId;
    if (switcher())
        switcher()(layoutId);
    else
        switchDesktop(layoutId);
}

QString lastRequested()
{
    return last();
}

void setSwitcher(std::function<void(const QString&)> s)
{
    switcher() = std::move(s);
    // Forgotten so that the next activate reaches the new switcher even with the same id.
    last().clear();
}

void setDesktop(Desktop d)
{
    desktop() = std::move(d);
    last().clear();
}

} // namespace vrn::KeyboardLayout
