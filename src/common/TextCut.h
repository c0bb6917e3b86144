// Cutting text to a column's length the way the server counts characters.
#pragma once

#include <QString>

namespace vrn {

// The first n code points of text; a character made of two UTF-16 units is never split.
QString cutToCharacters(const QString& text, int n);

} // namespace vrn
