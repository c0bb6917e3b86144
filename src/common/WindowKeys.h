// Window keys shared by most windows: Esc (close, ask first, or nothing), F3 (quick search) and the change
// of user's keys.
#pragma once

#include <functional>

#include <QList>
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace vrn {

enum class EscKey { Nothing, Close, AskThenClose };

namespace CloseQuestion {
// Written with the Persian yeh (most windows) and with the Arabic yeh (a few windows).
inline const QString persian = QStringLiteral("آیا از بستن پنجره مطمئن هستید؟");
inline const QString arabic = QStringLiteral("آيا از بستن پنجره مطمئن هستيد؟");
} // namespace CloseQuestion

// Esc and F3 work whatever control of the window has the focus. The question is a warning
// with OK and Cancel; OK closes the window.
// Without quickSearchKey the window leaves F3 to its controls.
void installWindowKeys(QWidget* window, EscKey esc, const QString& question = CloseQuestion::persian,
                       bool quickSearchKey = true);
// The same with a question the window words at the moment it asks.
void installWindowKeys(QWidget* window, EscKey esc, const std::function<QString()>& question,
                       bool quickSearchKey = true);

// Ctrl+U and Ctrl+F6 change the user, as in the main window, whatever control of the window has the
// focus (a box would take Ctrl+U for itself on some desktops).
void installChangeUserKeys(QWidget* window);

// Enter in one of the boxes presses the button, as a dialog's default button does (these windows are
// not dialogs); a hidden or disabled button is left alone.
void enterPresses(QPushButton* button, const QList<QLineEdit*>& boxes);

} // namespace vrn
