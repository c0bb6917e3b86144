// Records the messages a test causes and answers the questions among them.
#pragma once

#include <functional>
#include <utility>

#include <QList>
#include <QStringList>

#include "common/Messages.h"

namespace vrn::test {

class MessageRecorder : public MessageHandler
{
public:
    struct Shown
    {
        MessageIcon icon;
        QString text;
        QMessageBox::StandardButtons buttons;
    };

    MessageRecorder();
    ~MessageRecorder() override;

    QMessageBox::StandardButton show(MessageIcon icon, const QString& text,
                                     QMessageBox::StandardButtons buttons, QWidget* parent) override;

    // Answers for the next questions, in order; without one, Yes or OK is chosen.
    void answer(QMessageBox::StandardButton button) { m_answers << button; }
    // Runs action while the next question (a box of more than one button) stands open, before it is
    // answered: what another workstation does meanwhile.
    void whileAsking(std::function<void()> action) { m_whileAsking = std::move(action); }
    // Runs action while the next message of this text (a question or not) stands open, before it is
    // answered: the server gone or a right withdrawn while the clerk reads it.
    void whileShowing(const QString& text, std::function<void()> action)
    {
        m_whileShowing = {text, std::move(action)};
    }
    QStringList texts() const;
    void clear() { m_shown.clear(); }
    const QList<Shown>& shown() const { return m_shown; }

private:
    QList<Shown> m_shown;
    QList<QMessageBox::StandardButton> m_answers;
    std::function<void()> m_whileAsking;
    std::pair<QString, std::function<void()>> m_whileShowing;
};

} // namespace vrn::test
