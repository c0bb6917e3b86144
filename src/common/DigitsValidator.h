// Digits-only input: Persian and Arabic-Indic digits become ASCII, anything else is refused.
#pragma once

#include <QValidator>

namespace vrn {

class DigitsValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

} // namespace vrn
