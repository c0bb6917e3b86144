/*
 * Rewrites the input in place through asciiDigits, then accepts it, even empty, or refuses it.
 */
#include "common/DigitsValidator.h"

#include "common/NumberEdit.h"

namespace vrn {

QValidator::State DigitsValidator::validate(QString& input, int&) const
{
    input = NumberEdit::asciiDigits(input);
    for (QChar c : input)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
    return Acceptable;
}

} // namespace vrn
