/*
 * Shows the first owners' menu, one button for each deal word, and leads on to the property-type
 * menu. showMenu reuses the current window or makes a fresh one, and a button passes its word
 * through chooseDeal to TF_MaForoosh::openFor, whose menu then takes over by passOn.
 */
#include "owners/Malekin.h"

#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "common/MenuWindow.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "owners/MaForoosh.h"
#include "owners/OwnerFileStore.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("ورود اطلاعات -> مالکین");
} // namespace Texts

} // namespace

const QStringList& TF_Malekin::deals()
{
    // The order matters beyond this menu: the captions of TF_MaForoosh are looked up by the same
    // index, and the button names below are numbered from it.
    static const QStringList words = {QStringLiteral("فروش"),   QStringLiteral("رهن"),
                                      QStringLiteral("اجاره"),  QStringLiteral("رهن و اجاره"),
                                      QStringLiteral("سرقفلی"), QStringLiteral("پیش فروش")};
    return words;
}

TF_Malekin::TF_Malekin(QWidget* parent) : QWidget(parent)
{
    setUpMenuWindow(this, QStringLiteral("F_Malekin"), Texts::caption);
    QList<MenuButton> buttons;
    for (int i = 0; i < deals().size(); ++i) {
        const QString deal = deals().at(i);
        // Names count from 1 while the list counts from 0, so the last word, at index 5, gets
        // BitBtn6. The lambda holds its own copy of the word, since the loop variable is gone when
        // the button is pressed.
        buttons.append({QStringLiteral("BitBtn%1").arg(i + 1), deal, [this, deal] { chooseDeal(deal); }});
    }
    addMenuButtons(this, buttons);
    installWindowKeys(this, EscKey::Close);
}

TF_Malekin* TF_Malekin::showMenu()
{
    auto* menu = WindowRegistry::current<TF_Malekin>();
    if (!menu)
        menu = WindowRegistry::fresh<TF_Malekin>(WindowKind::Normal);
    menu->show();
    menu->raise();
    menu->activateWindow();
    return menu;
}

void TF_Malekin::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Leaving here keeps the place the user gave the window.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
}

void TF_Malekin::chooseDeal(const QString& deal)
{
    TF_MaForoosh* menu = TF_MaForoosh::openFor(deal);
    passOn(this, menu);
}

} // namespace vrn
