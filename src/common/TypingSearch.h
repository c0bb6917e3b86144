// Searching as one types without queuing searches behind the keys.
#pragma once

#include <functional>

#include <QObject>
#include <QTimer>

class QLineEdit;

namespace vrn {

// Runs a search for a line edit's text. Typed text is searched once the keys pause, so that keys
// typed while a search runs are read first and only their latest text is searched; a text set by
// code is searched at once. Enter, Return and Down run a waiting search before the edit's other
// handlers see them, so they act on the list of the latest text. A list loaded by another rule (a
// button, a pick) drops the waiting search, which would otherwise replace it.
class TypingSearch : public QObject
{
public:
    static constexpr int pauseMs = 150;

    // Owned by the edit.
    TypingSearch(QLineEdit* edit, std::function<void()> search);

    // Runs the search now; a search waiting for a pause is not run again.
    void runNow();
    // Forgets a search waiting for a pause, for a list loaded since by another rule.
    void drop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_search;
    QTimer m_pause;
    bool m_typed = false;
};

} // namespace vrn
