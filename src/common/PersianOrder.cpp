/*
 * Compares through a QCollator, since plain code point order would put پ (U+067E) after ن
 * (U+0646).
 */
#include "common/PersianOrder.h"

#include <algorithm>

#include <QCollator>

namespace vrn {

void sortPersian(QStringList& texts)
{
    const QCollator collator(QLocale(QLocale::Persian, QLocale::Iran));
    std::stable_sort(texts.begin(), texts.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

} // namespace vrn
