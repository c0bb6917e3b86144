// The applicants' six deals and how each changes a request form: caption, price labels and hidden
// controls, as data.
#pragma once

#include <QString>
#include <QStringList>

#include "forms/DealAdaptation.h"

namespace vrn {

// The six deal words, top to bottom of the deal menu.
const QStringList& requestDeals();
// The property-type menu's caption for a deal.
QString requestMenuCaption(const QString& deal);
// What a deal changes on the form of className whose captions end in typeLabel; nothing for a
// purchase or a word outside the six.
forms::DealChanges requestDealChanges(const QString& className, const QString& typeLabel,
                                      const QString& deal);

} // namespace vrn
