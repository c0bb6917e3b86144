/*
 * Shows a small menu of three buttons, each of which hides the menu, opens its window and then
 * closes the menu.
 */
#include "app/InfoImport1.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "common/MenuWindow.h"
#include "common/Services.h"
#include "common/WindowKeys.h"

namespace vrn {

TF_InfoImport1::TF_InfoImport1(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("ورود اطلاعات"));
    setFixedSize(457, 359);
    installWindowKeys(this, EscKey::Close);
    // Each button opens its window and closes the menu.
    auto openAndClose = [this](const std::function<void()>& open) {
        // Held by copy, because the click comes long after the constructor has returned; the
        // service is the one registered when the menu was built.
        return [this, open] {
            hide();
            // Calling an empty std::function would throw; an unset service just closes the menu.
            if (open)
                open();
            close();
        };
    };
    addMenuButtons(
        this,
        {
            {QStringLiteral("BitBtn1"), QStringLiteral("مالکین"), openAndClose(services().openOwnersMenu)},
            {QStringLiteral("BitBtn2"), QStringLiteral("متقاضیان"),
             openAndClose(services().openApplicantsMenu)},
            {QStringLiteral("BitBtn3"), QStringLiteral("اشخاص"), openAndClose(services().openPersons)},
        });
}

} // namespace vrn
