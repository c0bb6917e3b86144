/*
 * Shows a menu with one button for each applicant deal and passes on to the property-type menu of
 * the deal clicked. requestDeals() sets the number, order and texts of the buttons. WindowRegistry
 * is asked for the current window before a fresh one is made.
 */
#include "applicants/Motaghaziyan.h"

#include <QShowEvent>

#include "applicants/MaKharid.h"
#include "applicants/RequestDeals.h"
#include "applicants/RequestStore.h"
#include "common/MenuWindow.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("ورود اطلاعات -> متقاضیان");
} // namespace Texts

} // namespace

TF_Motaghaziyan::TF_Motaghaziyan(QWidget* parent) : QWidget(parent)
{
    setUpMenuWindow(this, QStringLiteral("F_Motaghaziyan"), Texts::caption);
    QList<MenuButton> buttons;
    for (int i = 0; i < requestDeals().size(); ++i) {
        const QString deal = requestDeals().at(i);
        // Names count from 1, so the purchase at index 0 is BitBtn1. deal is captured by value
        // because the local ends with each pass.
        buttons.append({QStringLiteral("BitBtn%1").arg(i + 1), deal,
                        [this, deal] { passOn(this, TF_MaKharid::openFor(deal)); }});
    }
    addMenuButtons(this, buttons);
    installWindowKeys(this, EscKey::Close);
}

TF_Motaghaziyan* TF_Motaghaziyan::instance()
{
    auto* menu = WindowRegistry::current<TF_Motaghaziyan>();
    return menu ? menu : WindowRegistry::fresh<TF_Motaghaziyan>(WindowKind::Normal);
}

TF_Motaghaziyan* TF_Motaghaziyan::showMenu()
{
    TF_Motaghaziyan* menu = instance();
    menu->show();
    menu->raise();
    menu->activateWindow();
    return menu;
}

void TF_Motaghaziyan::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window, and
    // must not move it.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
}

} // namespace vrn
