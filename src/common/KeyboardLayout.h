// The keyboard-layout switch: Persian for data entry, US for logins and settings.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

namespace vrn::KeyboardLayout {

extern const QString persian; // "00000429"
extern const QString us;      // "00000409"

// Switches among the layouts the desktop already has: locks the group of the wanted layout when the
// desktop's list holds it, and changes nothing otherwise (no X server, or the layout is not there).
void activate(const QString& layoutId);
// The layout asked for last, for tests.
QString lastRequested();
// Tests replace the switch; an empty function restores it.
void setSwitcher(std::function<void(const QString&)> switcher);

// The group of the desktop's layout list ("us,ir" as {"us", "ir"}) that holds the wanted layout;
// -1 when it holds none.
int groupFor(const QString& layoutId, const QStringList& layouts);

// The desktop behind the switch: its layout list in group order, and the lock of a group.
struct Desktop
{
    std::function<QStringList()> layouts;
    std::function<void(int group)> lockGroup;
};
// Tests replace the X server's calls; an empty desktop restores them.
void setDesktop(Desktop desktop);

} // namespace vrn::KeyboardLayout
