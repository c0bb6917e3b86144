// The keyboard-layout switch: Persian for data entry, US for logins and settings.
#pragma once

#include <functional>

#include <QString>

namespace vrn::KeyboardLayout {

extern const QString persian; // "00000429"
extern const QString us;      // "00000409"

// Switches the desktop's layout where it offers a way (X11 with setxkbmap); does nothing elsewhere.
void activate(const QString& layoutId);
// The layout asked for last, for tests.
QString lastRequested();
// Tests replace the switch; an empty function restores it.
void setSwitcher(std::function<void(const QString&)> switcher);

} // namespace vrn::KeyboardLayout
