/*
 * Shows the cheque register for the Issued kind; open() takes a fresh window from the registry,
 * then raises and activates it so it comes to the front.
 */
#include "accounting/Chek_pardakhti.h"

#include "common/WindowRegistry.h"

namespace vrn {

TF_Chek_pardakhti::TF_Chek_pardakhti(QWidget* parent)
    : ChequeRegister(QStringLiteral("F_Chek_pardakhti"), QStringLiteral("چکهای پرداختی"),
                     Books::ChequeKind::Issued, parent)
{
}

TF_Chek_pardakhti* TF_Chek_pardakhti::open()
{
    auto* w = WindowRegistry::fresh<TF_Chek_pardakhti>(WindowKind::Normal);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace vrn
