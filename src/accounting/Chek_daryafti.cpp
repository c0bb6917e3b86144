/*
 * Shows the cheque register for the Received kind; open() takes a fresh window from the registry,
 * then raises and activates it so it comes to the front.
 */
#include "accounting/Chek_daryafti.h"

#include "common/WindowRegistry.h"

namespace vrn {

TF_Chek_daryafti::TF_Chek_daryafti(QWidget* parent)
    : ChequeRegister(QStringLiteral("F_Chek_daryafti"), QStringLiteral("چک های دریافتی"),
                     Books::ChequeKind::Received, parent)
{
}

TF_Chek_daryafti* TF_Chek_daryafti::open()
{
    auto* w = WindowRegistry::fresh<TF_Chek_daryafti>(WindowKind::Normal);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace vrn
