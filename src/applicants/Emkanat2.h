// The request amenities dialog: the 23 amenities an applicant wants, as ticks read by its request
// form's save and edit. Each request form owns its own dialog.
#pragma once

#include <QStringList>

#include "forms/AmenityDialog.h"

namespace vrn {

class TF_Emkanat2 : public forms::AmenityDialog
{
    Q_OBJECT
public:
    // A window of its own that lives as long as the request form that owns it.
    explicit TF_Emkanat2(QWidget* owner = nullptr);

    // The dialog created last (F_Emkanat2); nullptr when it is gone.
    static TF_Emkanat2* latest();

    // The 23 columns in tab order; the two stored as the words True and False.
    static const QStringList& columns();
    static const QStringList& wordColumns();

    // Adds every amenity column.
    void collect(Row& row) const;
    // Ticks from a stored row: true, the word True or any non-zero number ticks.
    void fill(const QSqlRecord& row);
};

} // namespace vrn
