#include "common/YesNo.h"

#include <optional>

#include <QString>

namespace vrn {
namespace {

// true and false as themselves, the word True as true, null and other text as false; otherwise the
// number for the caller to judge.
std::optional<bool> yesNoWord(const QVariant& value, double* number)
{
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString t = value.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    *number = t.toDouble(&ok);
    if (!ok)
        return false;
    return std::nullopt;
}

} // namespace

bool isSet(const QVariant& value)
{
    double n = 0;
    const std::optional<bool> word = yesNoWord(value, &n);
    return word ? *word : (n == -1 || n == 1 || n == 255);
}

bool isTicked(const QVariant& value)
{
    double n = 0;
    const std::optional<bool> word = yesNoWord(value, &n);
    return word ? *word : n != 0;
}

} // namespace vrn
