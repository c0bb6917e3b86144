#include "common/MenuWindow.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "common/HandlerGuard.h"
#include "common/WindowRegistry.h"

namespace vrn {

void addMenuButtons(QWidget* menu, const QList<MenuButton>& buttons, const QStringList& tabOrder)
{
    auto* layout = new QVBoxLayout(menu);
    layout->setContentsMargins(40, 24, 40, 24);
    layout->setSpacing(12);
    QFont big = menu->font();
    big.setPointSize(14);
    big.setBold(true);
    for (const MenuButton& b : buttons) {
        auto* button = new QPushButton(b.caption, menu);
        button->setObjectName(b.name);
        button->setFont(big);
        button->setMinimumHeight(48);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        const auto action = b.action;
        QObject::connect(button, &QPushButton::clicked, menu, [menu, action] {
            if (action)
                guarded(action, menu);
        });
        layout->addWidget(button);
    }
    QWidget* previous = nullptr;
    for (const QString& name : tabOrder) {
        QWidget* w = menu->findChild<QPushButton*>(name);
        if (previous && w)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void setUpMenuWindow(QWidget* menu, const QString& objectName, const QString& caption)
{
    menu->setObjectName(objectName);
    applyWindowHabits(menu, WindowKind::Normal);
    menu->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    menu->setWindowTitle(caption);
}

void passOn(QWidget* menu, QWidget* next)
{
    menu->hide();
    next->show();
    menu->close();
}

} // namespace vrn
