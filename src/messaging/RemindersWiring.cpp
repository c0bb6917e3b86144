/*
 * Sets three callbacks in the shared services object, so that other parts can open the reminder
 * windows, or show today's or one day's, without including their headers.
 */
#include "messaging/RemindersWiring.h"

#include "common/Services.h"
#include "messaging/Yadavari.h"
#include "messaging/Yadavari_namayesh.h"
#include "messaging/Yadavari_namayesh_taghvim.h"

namespace vrn {

void wireReminders()
{
    Services& s = services();
    s.openReminders = [] { TF_Yadavari::openFresh(); };
    s.showTodaysReminders = [] { return TF_Yadavari_namayesh::showAfterLogin(); };
    s.showDayReminders = [](int year, int month, int day) {
        TF_Yadavari_namayesh_taghvim::showDay(year, month, day);
    };
}

} // namespace vrn
