/*
 * Delays the search for typed text with a single-shot timer and runs it at once for text set by
 * code. The m_typed flag, set by textEdited and cleared by the following textChanged, tells the
 * two apart.
 */
#include "common/TypingSearch.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace vrn {

TypingSearch::TypingSearch(QLineEdit* edit, std::function<void()> search)
    : QObject(edit), m_search(std::move(search))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseMs);
    connect(&m_pause, &QTimer::timeout, this, [this] { m_search(); });
    // A typed change comes as textEdited, then textChanged; a change by code as textChanged only.
    connect(edit, &QLineEdit::textEdited, this, [this] {
        m_typed = true;
        // Each edit restarts the timer: keys at 0, 100 and 200 ms give one search at about 350 ms.
        m_pause.start();
    });
    connect(edit, &QLineEdit::textChanged, this, [this] {
        if (m_typed)
            m_typed = false;
        else
            runNow();
    });
    edit->installEventFilter(this);
}

void TypingSearch::runNow()
{
    m_pause.stop();
    m_search();
}

void TypingSearch::drop()
{
    m_pause.stop();
}

bool TypingSearch::eventFilter(QObject* watched, QEvent* event)
{
    // The key is not consumed; it goes on to the edit after the search.
    if (event->type() == QEvent::KeyPress && m_pause.isActive()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)
            runNow();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vrn
