/*
 * Sets up the shared treasury window for receipts; open() shows, raises and activates the fresh
 * window that create() returns still hidden.
 */
#include "accounting/Daryaft.h"

#include "common/WindowRegistry.h"

namespace vrn {
TF_Daryaft::TF_Daryaft(QWidget* parent) : TreasuryWindow(TreasuryKind::receipts(), parent) {}

TF_Daryaft* TF_Daryaft::create()
{
    return WindowRegistry::fresh<TF_Daryaft>(WindowKind::Normal);
}

TF_Daryaft* TF_Daryaft::open()
{
    auto* w = create();
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace vrn
