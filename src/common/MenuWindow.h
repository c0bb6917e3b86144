// Menus of big buttons, one under the other.
#pragma once

#include <functional>

#include <QList>
#include <QString>

class QWidget;

namespace vrn {

struct MenuButton
{
    QString name;
    QString caption;
    std::function<void()> action;
};

// Adds the buttons top to bottom, in this order of tabbing unless tabOrder names another.
void addMenuButtons(QWidget* menu, const QList<MenuButton>& buttons, const QStringList& tabOrder = {});

// A menu window of its own: objectName, the window habits, a fixed border with system menu, minimise and
// close, and its caption; it stays wide enough for its caption, whatever caption it is given later.
void setUpMenuWindow(QWidget* menu, const QString& objectName, const QString& caption);

// The width a title bar needs to show a caption whole, beside the window's icon and buttons.
int titleBarWidth(const QString& caption);

// A menu's choice made: the menu hides, the next window shows, the menu closes.
void passOn(QWidget* menu, QWidget* next);

} // namespace vrn
