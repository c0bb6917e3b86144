// The reminders of one day of the main window's calendar.
#pragma once

#include "messaging/Yadavari_namayesh.h"

namespace vrn {

// The reminders of one day clicked on the main window's calendar; the one instance is reused.
class TF_Yadavari_namayesh_taghvim : public ReminderSpanWindow
{
    Q_OBJECT
public:
    explicit TF_Yadavari_namayesh_taghvim(QWidget* parent = nullptr);

    // Shows the day in the current instance, searching again on every click.
    static TF_Yadavari_namayesh_taghvim* showDay(int year, int month, int day);
};

} // namespace vrn
