// The ten request forms: which class serves which property type, and how a fresh one is made.
#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QVariant>

namespace vrn {

class RequestForm;

struct RequestFormType
{
    QString className;   // "TF_MoAparteman"
    QString melkType;    // the stored word that opens this form; empty for the other-property form
    QString menuButton;  // its button on the property-type menu
    QString menuCaption; // the button's caption
    QString typeLabel;   // what the form's captions end with
    std::function<RequestForm*()> create = {};
};

// The ten forms in the order of the property-type menu.
const QList<RequestFormType>& requestFormTypes();
const RequestFormType* requestFormType(const QString& className);
// The caption of a form for a purchase.
QString requestDesignCaption(const QString& typeLabel);

// A fresh instance, not registered and not shown; nullptr for an unknown form.
RequestForm* createRequestForm(const QString& className);
// The form class that opens a stored melk_type: one of the nine words, else the other-property form.
QString requestFormClassFor(const QVariant& melkType);
// A fresh instance made the current one of its class and adapted to a deal; not shown.
RequestForm* startRequestForm(const QString& className, const QString& deal);

} // namespace vrn
