/*
 * Builds the property-type menu from the table of request form types and opens the form chosen.
 * openFor makes the menu and stores the deal; a button then calls chooseType, which reads that
 * deal at the click. The deal therefore has to be set after construction but before a type is
 * chosen.
 */
#include "applicants/MaKharid.h"

#include <QPushButton>

#include "applicants/RequestDeals.h"
#include "applicants/RequestForm.h"
#include "applicants/RequestForms.h"
#include "common/AppState.h"
#include "common/MenuWindow.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "common/WindowRights.h"

namespace vrn {
namespace {

// Goodwill is offered for shops only.
const QString goodwill = QStringLiteral("سرقفلی");
// Must equal the shop's menuButton in requestFormTypes(), or goodwill would leave no button
// enabled.
const QString shopButton = QStringLiteral("BitBtn3");

} // namespace

TF_MaKharid::TF_MaKharid(QWidget* parent) : QWidget(parent)
{
    setUpMenuWindow(this, QStringLiteral("F_MaKharid"), requestMenuCaption(QString()));
    QList<MenuButton> buttons;
    for (const RequestFormType& type : requestFormTypes()) {
        const QString className = type.className;
        // Captures the class name by value, because the click comes long after the loop variable
        // is gone.
        buttons.append({type.menuButton, type.menuCaption, [this, className] { chooseType(className); }});
    }
    addMenuButtons(this, buttons);
    installWindowKeys(this, EscKey::Close);
}

TF_MaKharid* TF_MaKharid::openFor(const QString& deal)
{
    auto* menu = WindowRegistry::fresh<TF_MaKharid>(WindowKind::Normal);
    menu->m_deal = deal;
    appState().moameleType = deal;
    menu->setWindowTitle(requestMenuCaption(deal));
    if (deal == goodwill) {
        for (QPushButton* b : menu->findChildren<QPushButton*>())
            b->setEnabled(b->objectName() == shopButton);
    }
    centreOnScreen(menu);
    return menu;
}

RequestForm* TF_MaKharid::chooseType(const QString& className, bool readOnly)
{
    RequestForm* form = startRequestForm(className, m_deal);
    // Without a form the menu is not passed on, so another type can still be chosen.
    if (!form)
        return nullptr;
    // A stored request shown read-only is part of what found it, from its first show.
    WindowRights::setViewOnly(form, readOnly);
    passOn(this, form);
    return form;
}

} // namespace vrn
