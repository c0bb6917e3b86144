/*
 * Adapts an entry form to a deal by finding its controls by objectName.
 */
#include "forms/DealAdaptation.h"

#include <QLabel>
#include <QWidget>

#include "forms/EntryForm.h"

namespace vrn::forms {

void applyDealChanges(QWidget* form, const QString& deal, const DealChanges& changes)
{
    if (auto* entry = qobject_cast<EntryForm*>(form))
        entry->setDeal(deal);
    if (!changes.caption.isEmpty())
        form->setWindowTitle(changes.caption);
    for (const auto& [name, text] : changes.labels)
        if (auto* label = form->findChild<QLabel*>(name))
            label->setText(text);
    for (const QString& name : changes.hidden) {
        if (QWidget* w = form->findChild<QWidget*>(name)) {
            w->hide();
            // Hiding alone would not last: EntryForm::applyToggle checks this mark before it shows
            // a control again.
            w->setProperty(hiddenByDealProperty, true);
        }
    }
}

} // namespace vrn::forms
