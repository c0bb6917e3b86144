// Small helpers of the accounting window tests: named controls and windows deleted later.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "common/AppState.h"
#include "common/TokenRouter.h"
#include "data/Database.h"

namespace vrn::test {

inline TDatabase& db()
{
    return TDatabase::instance();
}

// Deletes the windows whose deletion waits for the event loop.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes every window a test left open, deletes them, and forgets the waiting tokens.
inline void closeWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    flushDeletes();
    TokenRouter::clearWaiting();
    appState().focusedForm.clear();
}

// The control of a window by its object name; the test stops when there is none.
template <typename T> T* child(QWidget* window, const QString& name)
{
    T* c = window->findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

} // namespace vrn::test
