#include "common/WindowKeys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

#include "common/Messages.h"
#include "common/Services.h"

namespace vrn {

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
        if (esc == EscKey::Close || Messages::confirm(question(), window))
            window->close();
    });
}

void enterPresses(QPushButton* button, const QList<QLineEdit*>& boxes)
{
    for (QLineEdit* box : boxes)
        QObject::connect(box, &QLineEdit::returnPressed, button, [button] {
            if (button->isVisible() && button->isEnabled())
                button->click();
        });
}

} // namespace vrn
