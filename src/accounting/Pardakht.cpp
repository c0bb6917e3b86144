/*
 * Sets the shared treasury window up for payments and opens a fresh one in front, with the focus.
 */
#include "accounting/Pardakht.h"

#include "common/WindowRegistry.h"

namespace vrn {
TF_Pardakht::TF_Pardakht(QWidget* parent) : TreasuryWindow(TreasuryKind::payments(), parent) {}

TF_Pardakht* TF_Pardakht::open()
{
    auto* w = WindowRegistry::fresh<TF_Pardakht>(WindowKind::Normal);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace vrn
