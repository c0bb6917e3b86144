/*
 * Takes the program's messages for as long as it lives, notes each one, runs any waiting one-shot
 * action, then replies from the queued answers or by default.
 */
#include "support/MessageRecorder.h"

#include <utility>

namespace vrn::test {

MessageRecorder::MessageRecorder()
{
    Messages::setHandler(this);
}

MessageRecorder::~MessageRecorder()
{
    Messages::setHandler(nullptr);
}

QMessageBox::StandardButton MessageRecorder::show(MessageIcon icon, const QString& text,
                                                  QMessageBox::StandardButtons buttons, QWidget*)
{
    m_shown.append({icon, text, buttons});
    // Yes|No has two bits set, so b & (b - 1) is not 0; OK alone gives 0. The slot is emptied
    // before the action runs, so a box it raises cannot repeat it.
    if (const int b = buttons.toInt(); (b & (b - 1)) != 0 && m_whileAsking)
        std::exchange(m_whileAsking, {})();
    if (m_whileShowing.second && m_whileShowing.first == text)
        std::exchange(m_whileShowing, {}).second();
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::Ok})
        if (buttons.testFlag(b))
            return b;
    return QMessageBox::NoButton;
}

QStringList MessageRecorder::texts() const
{
    QStringList t;
    for (const Shown& s : m_shown)
        t << s.text;
    return t;
}

} // namespace vrn::test
