// Small helpers of the accounting window tests: named controls and windows deleted later.
#pragma once

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include "accounting/AccountHandBack.h"
#include "common/AppState.h"
#include "common/TokenRouter.h"
#include "common/WindowRegistry.h"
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
    // Closing one window may delete another.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows << w;
    for (const QPointer<QWidget>& w : windows)
        if (w)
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

// What a line edit, memo or label of a window shows.
inline QString text(QWidget* window, const QString& name)
{
    if (auto* edit = window->findChild<QLineEdit*>(name))
        return edit->text();
    if (auto* memo = window->findChild<QPlainTextEdit*>(name))
        return memo->toPlainText();
    return child<QLabel>(window, name)->text();
}

// Chooses an item of a window's list by its text.
inline void choose(QWidget* window, const QString& list, const QString& item)
{
    auto* box = child<QComboBox>(window, list);
    box->setCurrentIndex(box->findText(item));
}

// Runs body on the window of type W once a modal loop shows it.
template <typename W> void whenShown(std::function<void(W*)> body)
{
    QTimer::singleShot(0, [body] {
        QPointer<W> w = WindowRegistry::current<W>();
        // A failed check inside body returns early: closing ends the modal loop all the same.
        const auto closeAfter = qScopeGuard([w] {
            if (w)
                w->close();
        });
        QVERIFY(w && w->isVisible());
        body(w);
    });
}

// The account a picker (or the chart) hands to the window waiting under token.
inline void hand(const QString& token, qint64 id, AccountChoice::From from = AccountChoice::From::Picker)
{
    const QString name =
        db().scalar(QStringLiteral("SELECT name FROM hesab WHERE id_hesab = ?"), {id}).toString();
    QVERIFY(AccountHandBack::deliverTo(token, {name, id, 0, 0, from}));
}

} // namespace vrn::test
