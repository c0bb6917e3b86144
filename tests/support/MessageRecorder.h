// Records the messages a test causes and answers the questions among them.
#pragma once

#include <functional>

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
    QStringList texts() const;
    void clear() { m_shown.clear(); }
    const QList<Shown>& shown() const { return m_shown; }

private:
    QList<Shown> m_shown;
    QList<QMessageBox::StandardButton> m_answers;
    std::function<void()> m_whileAsking;
};

} // namespace vrn::test
