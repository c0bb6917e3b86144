#include "common/MenuWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "common/RightsGuard.h"
#include "common/WindowRegistry.h"

namespace vrn {
namespace {

// Keeps a menu at a fixed size, at least as wide as its title bar needs for the whole caption: the
// window manager would otherwise cut the deal or family it names.
class CaptionWidth : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Also when polished, just before it shows: it is centred at its final size.
        if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::Polish ||
            event->type() == QEvent::Show)
            fit(static_cast<QWidget*>(watched));
        return false;
    }

private:
    // A fixed size: as the buttons ask, and wide enough for the caption.
    static void fit(QWidget* menu)
    {
        if (!menu->layout())
            return;
        int need = titleBarWidth(menu->windowTitle());
        if (const QScreen* s = menu->screen())
            need = qMin(need, s->availableGeometry().width());
        const int frame = menu->frameGeometry().width() - menu->width();
        const QSize hint = menu->sizeHint();
        menu->setFixedSize(qMax(hint.width(), need - frame), hint.height());
    }
};

} // namespace

int titleBarWidth(const QString& caption)
{
    // A bold title font, and room for the icon and the minimise, maximise and close buttons.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) + 4 * 28 + 16;
}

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
        // A menu left open checks its right again at each button, as the main window does.
        QObject::connect(button, &QPushButton::clicked, menu, [menu, action] {
            if (action)
                RightsGuard::acting(action, menu);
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
    menu->installEventFilter(new CaptionWidth(menu));
}

void passOn(QWidget* menu, QWidget* next)
{
    menu->hide();
    next->show();
    menu->close();
}

} // namespace vrn
