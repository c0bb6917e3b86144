// What the tests of the wired program share: each keeps its settings and layouts in a folder of its own
// and leaves no window, service or fixed clock behind.
#pragma once

#include <QTemporaryDir>

#include "accounting/WindowTesting.h"
#include "common/Clock.h"
#include "common/GridLayouts.h"
#include "common/KeyboardLayout.h"
#include "common/Services.h"

namespace vrn::test {

// Settings, window states and grid layouts go to dir; the keyboard layout is left alone.
inline void keepOfficeStateIn(const QTemporaryDir& dir)
{
    qputenv("XDG_STATE_HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    KeyboardLayout::setSwitcher([](const QString&) {});
    GridLayouts::open(dir.filePath(QStringLiteral("config.Ini")));
}

// After each test: every window closed, no service wired, the real clock.
inline void endOfficeTest()
{
    closeWindows();
    services() = Services();
    Clock::setSource({});
}

} // namespace vrn::test
