/*
 * Gives a window its shortcuts and lets Enter in chosen boxes press a button. Each shortcut is a
 * child of its window and works only while that window is active. What F3 and the change of user
 * run is looked up in services() at the key press, not at installation.
 */
#include "common/WindowKeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

#include "common/Messages.h"
#include "common/Services.h"

namespace vrn {
namespace {

bool changesUser(const QKeyEvent* key)
{
    return key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_U || key->key() == Qt::Key_F6);
}

// Keeps the change of user's keys from the boxes, so that the window's shortcut takes them.
class ChangeUserKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt first offers a key to the focused box as ShortcutOverride, and a box that accepts it
        // gets the key as typing. Swallowing the offer unaccepted leaves the key to the shortcut.
        if (event->type() == QEvent::ShortcutOverride && changesUser(static_cast<QKeyEvent*>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void installWindowKeys(QWidget* window, EscKey esc, const QString& question, bool quickSearchKey)
{
    installWindowKeys(window, esc, std::function<QString()>([question] { return question; }), quickSearchKey);
}

void installWindowKeys(QWidget* window, EscKey esc, const std::function<QString()>& question,
                       bool quickSearchKey)
{
    if (quickSearchKey) {
        auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), window);
        f3->setContext(Qt::WindowShortcut);
        QObject::connect(f3, &QShortcut::activated, window, [] { call(services().openQuickSearch); });
    }
    if (esc == EscKey::Nothing)
        return;
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, [window, esc, question] {
        // Close never calls question(); the asking choice words it anew at each press.
        if (esc == EscKey::Close || Messages::confirm(question(), window))
            window->close();
    });
}

void installChangeUserKeys(QWidget* window)
{
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_U), QKeySequence(Qt::CTRL | Qt::Key_F6)}) {
        auto* shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, [] { call(services().changeUser); });
    }
    auto* filter = new ChangeUserKeys(window);
    // Only controls that exist now get the filter, so call this once the window is built.
    for (QWidget* w : window->findChildren<QWidget*>())
        w->installEventFilter(filter);
}

void enterPresses(QPushButton* button, const QList<QLineEdit*>& boxes)
{
    for (QLineEdit* box : boxes)
        QObject::connect(box, &QLineEdit::returnPressed, button, [button] {
            // click() does nothing on a disabled button but works on a hidden one, hence the
            // visibility test.
            if (button->isVisible() && button->isEnabled())
                button->click();
        });
}

} // namespace vrn
