// Reading stored yes/no values: true and false, the word True, or a number.
#pragma once

#include <QVariant>

namespace vrn {

// A yes/no value reads as set when it is true, -1, 1, 255 or the word True.
bool isSet(const QVariant& value);
// A wanted amenity reads as ticked when it is true, the word True or any non-zero number.
bool isTicked(const QVariant& value);

} // namespace vrn
