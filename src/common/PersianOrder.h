// Persian alphabetical order for the lists the user picks from, whatever the desktop's locale.
#pragma once

#include <QStringList>

namespace vrn {

// Sorts in Persian alphabetical order; equal texts keep their order.
void sortPersian(QStringList& texts);

} // namespace vrn
