// Builders of the fields both families of entry forms share; each takes the places that differ.
#pragma once

#include <initializer_list>

#include "forms/FormDescription.h"

namespace vrn::forms {

// A place in a group's grid.
struct GridPlace
{
    int row = 0;
    int col = 0;
    int span = 1;
};

// The runs of fields, one after the other.
QList<Field> joinFields(std::initializer_list<QList<Field>> runs);

// The person strip: the person field, the person buttons, the date (its caption label named
// dateLabelName, its two "/" labels separatorNames) and the hidden stamp and person labels.
QList<Field> personStrip(const QString& personField, const QString& dateField, const QString& dateLabelName,
                         const QStringList& separatorNames = {});

// Single fields, by objectName.
Field regionField(int row, int col, bool sorted = true); // mantaghe_melk
Field positionField(int row, int col);                   // position_melk
Field usageField(int row, int col);                      // karbari_melk
Field deedField(int row, int col);                       // sanad_type, caption label Label42
Field progressField(int row, int col);                   // pishraft, caption label Label43
Field amenitiesButton(int row, int col);                 // BitBtn1, opens the amenities dialog

// Delete, edit and save, each at its column of row.
QList<Field> recordButtons(int row, int saveCol, int removeCol, int editCol);

// A minimum and a maximum of one column ("min_" and "max_" before it), the maximum beside the minimum.
struct Range
{
    QString column;     // "s_zamin": the fields min_s_zamin and max_s_zamin
    QString minCaption; // caption label texts
    QString maxCaption;
    FieldKind kind = FieldKind::Edit;
    QString unit = {};
    QString minLabel = {}; // caption label names, when the form names them
    QString maxLabel = {};
    bool namedUnits = false; // the unit labels named "Label_min_<column>" and "Label_max_<column>"
    bool minTakesPoint = false;
};
QList<Field> rangeFields(const Range& range, int row, int col, int span = 1);

} // namespace vrn::forms
