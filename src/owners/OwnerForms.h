// The ten owners' listing forms: which class serves which property type, and how a fresh one is made.
#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QVariant>

#include "forms/FormDescription.h"

namespace vrn {

class OwnerForm;

struct OwnerFormType
{
    QString className;  // "TF_MaFoAparteman"
    QString melkType;   // the stored word that opens this form; empty for the other-property form
    QString menuButton; // its button on the property-type menu
    QString menuCaption;
    forms::DealGroup group;
    std::function<OwnerForm*()> create = {}; // empty while the form is not part of the program
};

// The ten forms in the order of the property-type menu.
const QList<OwnerFormType>& ownerFormTypes();
const OwnerFormType* ownerFormType(const QString& className);

// A fresh instance, not registered and not shown; nullptr for an unknown or missing form.
OwnerForm* createOwnerForm(const QString& className);
// The form class that opens a stored melk_type: one of the nine words, else the other-property form.
QString ownerFormClassFor(const QVariant& melkType);
// A fresh instance made the current one of its class and adapted to the deal in appState(); not shown.
OwnerForm* startOwnerForm(const QString& className);

} // namespace vrn
