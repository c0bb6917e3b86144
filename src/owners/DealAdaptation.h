// How the deal chosen in the owners' deal menu changes a listing form: its window caption, relabelled
// price labels and hidden controls, by form and deal.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "forms/DealAdaptation.h"
#include "forms/FormDescription.h"

class QWidget;

namespace vrn {

using forms::DealChanges;

// What a deal changes; nothing for a sale or a word outside the six deals.
DealChanges dealChanges(const QString& className, forms::DealGroup group, const QString& deal);

// Applies dealChanges to a form not shown yet, by objectName; a control the form lacks is skipped.
// Hidden controls are marked so that a toggle does not show them again.
void adaptToDeal(QWidget* form, const QString& className, forms::DealGroup group, const QString& deal);

} // namespace vrn
