// Cutting text to a column's length the way the server counts characters.
#include "TextCut.h"

namespace vrn {

QString cutToCharacters(const QString& text, int n)
{
    if (n <= 0)
        return {};
    qsizetype pos = 0;
    for (int count = 0; pos < text.size() && count < n; ++count) {
        if (text.at(pos).isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate())
            pos += 2;
        else
            ++pos;
    }
    return text.left(pos);
}

} // namespace vrn
