/*
 * Builds the property-type menu from the list of owner form types and turns a choice into an open
 * form. openFor stores the deal in the application state before it hands the menu back, so the
 * deal is set by the time a button calls chooseType. Captions are found by position in
 * TF_Malekin::deals(), which ties the order of the two lists together.
 */
#include "owners/MaForoosh.h"

#include <QPushButton>
#include <QScreen>

#include "common/AppState.h"
#include "common/MenuWindow.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "owners/Malekin.h"
#include "owners/OwnerForm.h"
#include "owners/OwnerForms.h"

namespace vrn {
namespace {

// The menu's caption for each deal, in the order of the deal menu.
const QStringList& captions()
{
    static const QStringList texts = {
        QStringLiteral("ورود اطلاعات -> مالکین -> فروش"),
        QStringLiteral("ورود اطلاعات -> مالکین -> رهن"),
        QStringLiteral("ورود اطلاعات -> مالکین -> اجاره"),
        QStringLiteral("ورود اطلاعات -> مالکین -> رهن و اجاره"),
        QStringLiteral("ورود اطلاعات -> مالکین -> سرقفلی"),
        QStringLiteral("ورود اطلاعات -> مالکین -> پیش فروش"),
    };
    return texts;
}

// Goodwill is offered for shops only.
const QString goodwill = QStringLiteral("سرقفلی");
// Compared with objectName, so it has to equal the menuButton of the shop's entry in
// ownerFormTypes().
const QString shopButton = QStringLiteral("BitBtn3");

} // namespace

QString TF_MaForoosh::captionFor(const QString& deal)
{
    // An unknown deal gives -1 and falls back to the first caption, the one for a sale. The fourth
    // deal has index 3 and takes the fourth caption, so captions() needs an entry for each deal:
    // at() does not accept an index past the end.
    const qsizetype i = TF_Malekin::deals().indexOf(deal);
    return i >= 0 ? captions().at(i) : captions().first();
}

TF_MaForoosh::TF_MaForoosh(QWidget* parent) : QWidget(parent)
{
    setUpMenuWindow(this, QStringLiteral("F_MaForoosh"), captions().first());
    QList<MenuButton> buttons;
    for (const OwnerFormType& type : ownerFormTypes()) {
        const QString className = type.className;
        buttons.append({type.menuButton, type.menuCaption, [this, className] { chooseType(className); }});
    }
    // Has to come before the loop below, which looks the buttons up by name and uses each result
    // at once.
    addMenuButtons(this, buttons);
    // A form that is not part of the program yet cannot be chosen.
    for (const OwnerFormType& type : ownerFormTypes())
        findChild<QPushButton*>(type.menuButton)->setEnabled(bool(type.create));
    installWindowKeys(this, EscKey::Close);
}

TF_MaForoosh* TF_MaForoosh::openFor(const QString& deal)
{
    auto* menu = WindowRegistry::fresh<TF_MaForoosh>(WindowKind::Normal);
    appState().moameleType = deal;
    menu->setWindowTitle(captionFor(deal));
    if (deal == goodwill) {
        // The button's present state is part of the test, so a shop form that cannot be created
        // stays disabled for goodwill too.
        for (QPushButton* b : menu->findChildren<QPushButton*>())
            b->setEnabled(b->isEnabled() && b->objectName() == shopButton);
    }
    if (QScreen* s = menu->screen()) {
        QRect r = menu->frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        menu->move(r.topLeft());
    }
    return menu;
}

OwnerForm* TF_MaForoosh::chooseType(const QString& className)
{
    OwnerForm* form = startOwnerForm(className);
    // Without a form the menu is left as it is, and another type can still be chosen.
    if (!form)
        return nullptr;
    passOn(this, form);
    return form;
}

} // namespace vrn
