/*
 * Shows the reminders of one chosen day in a ReminderSpanWindow set to OneDay, reusing the current
 * instance if there is one.
 */
#include "messaging/Yadavari_namayesh_taghvim.h"

#include "common/HandlerGuard.h"
#include "common/WindowRegistry.h"

namespace vrn {

TF_Yadavari_namayesh_taghvim::TF_Yadavari_namayesh_taghvim(QWidget* parent)
    : ReminderSpanWindow(Span::OneDay, QStringLiteral("لیست یادآوری های تاریخ:"), parent)
{
    setObjectName(QStringLiteral("F_Yadavari_namayesh_taghvim"));
}

TF_Yadavari_namayesh_taghvim* TF_Yadavari_namayesh_taghvim::showDay(int year, int month, int day)
{
    auto* w = WindowRegistry::current<TF_Yadavari_namayesh_taghvim>();
    if (!w)
        w = WindowRegistry::fresh<TF_Yadavari_namayesh_taghvim>(WindowKind::Normal);
    // Has to precede both branches, as the search reads this day. A hidden window is not searched
    // here because its showEvent does that.
    w->setDay({year, month, day});
    // A click while the window is open shows the new day too.
    if (w->isVisible())
        guarded([w] { w->yaftan_yadavari_emrooz(); }, w);
    else
        w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace vrn
