// How a deal chosen in a deal menu changes an entry form: its caption, relabelled labels and hidden
// controls. Each family keeps its own tables; the applying is shared.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QWidget;

namespace vrn::forms {

struct DealChanges
{
    QString caption;                       // the window caption; empty: the design caption stays
    QList<QPair<QString, QString>> labels; // label objectName and its text
    QStringList hidden;                    // objectNames of the controls hidden
};

// Applies the changes to a form not shown yet, by objectName; a control the form lacks is skipped.
// Hidden controls are marked so that a toggle does not show them again. An entry form keeps the deal.
void applyDealChanges(QWidget* form, const QString& deal, const DealChanges& changes);

} // namespace vrn::forms
