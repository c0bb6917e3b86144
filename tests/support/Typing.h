// Typing into a search box as a user does, and counting the SELECT statements the program sends
// meanwhile, to tell how many searches ran.
#pragma once

#include <functional>

#include <QApplication>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QtTest>

#include "common/TypingSearch.h"
#include "data/Database.h"

namespace vrn::test {

// Types the text key by key, Persian letters too (QTest::keyClicks knows only ASCII).
inline void typeKeys(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// The SELECTs of the program's connection during act, pages fetched for the shown rows included.
// What a window still fetches for an earlier search is let through first, and a search waiting for the
// keys to pause is waited for.
inline qint64 selectsDuring(const std::function<void()>& act)
{
    const auto selects = [] {
        QSqlQuery q = TDatabase::instance().exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_select'"));
        q.next();
        return q.value(1).toLongLong();
    };
    QTest::qWait(3 * TypingSearch::pauseMs);
    const qint64 before = selects();
    act();
    QTest::qWait(3 * TypingSearch::pauseMs);
    return selects() - before;
}

} // namespace vrn::test
