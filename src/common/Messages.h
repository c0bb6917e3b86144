// The message seam: every message box of the program goes through here.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace vrn {

enum class MessageIcon { Information, Warning, Error, Question, None };

// Shows a message and returns the button chosen; tests install their own.
class MessageHandler
{
public:
    virtual ~MessageHandler() = default;
    virtual QMessageBox::StandardButton show(MessageIcon icon, const QString& text,
                                             QMessageBox::StandardButtons buttons, QWidget* parent) = 0;
};

namespace Messages {

QMessageBox::StandardButton show(MessageIcon icon, const QString& text,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                 QWidget* parent = nullptr);
void information(const QString& text, QWidget* parent = nullptr);
void warning(const QString& text, QWidget* parent = nullptr);
void error(const QString& text, QWidget* parent = nullptr);
// Yes/No question; true on Yes.
bool question(const QString& text, QWidget* parent = nullptr);
// Warning with OK/Cancel; true on OK.
bool confirm(const QString& text, QWidget* parent = nullptr);
// The title of every message box: the program's name.
void setTitle(const QString& text);
// Yes, No, OK and Cancel in Persian without mnemonics; every message box of the program uses them.
void applyButtonTexts(QMessageBox& box);
// nullptr restores the real message boxes. The handler is not owned.
void setHandler(MessageHandler* handler);

} // namespace Messages
} // namespace vrn
