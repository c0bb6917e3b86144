// Builders of the fields and toggles the owners' listing forms share; each takes the places that differ.
#pragma once

#include <initializer_list>

#include "forms/EntryFields.h"
#include "forms/FormDescription.h"

namespace vrn {

using forms::amenitiesButton;
using forms::deedField;
using forms::GridPlace;
using forms::joinFields;
using forms::positionField;
using forms::progressField;
using forms::usageField;

// The owner group: name, person buttons, date (its caption label named dateLabelName), hidden record labels.
QList<forms::Field> ownerGroupFields(const QString& dateLabelName);
// The address on row 0, spanning addressSpan; post code, plate and area on row 1.
QList<forms::Field> addressFields(int addressSpan, bool areaSorted = true);

// Single property fields, by objectName.
forms::Field wallField(int row, int col);          // divar_keshi
forms::Field landAreaField(int row, int col);      // s_zamin
forms::Field floorAreaField(int row, int col);     // zirbana
forms::Field bedroomsField(int row, int col);      // khab
forms::Field kitchenField(int row, int col);       // ashpazkhane
forms::Field openKitchenField(int row, int col);   // open_ash
forms::Field flooringField(int row, int col);      // kafpoosh
forms::Field windowsField(int row, int col);       // panjereh
forms::Field facadeField(int row, int col);        // nama
forms::Field phoneLinesField(int row, int col);    // tell_melk
forms::Field buildingAgeField(int row, int col);   // omre_bana
forms::Field renovatedField(int row, int col);     // bazsazi_shode
forms::Field uninhabitableField(int row, int col); // gheir_ghabele_sokoonat
forms::Field occupancyField(int row, int col);     // vazeeyat_sokoonat

// Wide fields at column 0.
forms::Field buildingStateField(int row, int span); // vaziyat_sakhtemani
forms::Field produceField(int row, int span);       // mahsool_type
forms::Field waterSupplyField(int row, int span);   // vaziyat_abresani
forms::Field gasSupplyField(int row, int span);     // vaziyat_gazresani
forms::Field powerSupplyField(int row, int span);   // vaziyat_barghresani

// Frontage, passage width and correction, from col on.
QList<forms::Field> frontageFields(int row, int col);
// The permit check box at col and the permit type after it, shown by permitToggle.
QList<forms::Field> permitFields(int row, int col, const QString& typeLabelName, int typeSpan);
forms::Toggle permitToggle(const QString& typeLabelName);
// The total and per-metre prices.
QList<forms::Field> priceFields(int row);
// The appraisal check box, the appraiser and the amount, shown by appraisalToggle.
QList<forms::Field> appraisalFields(int row);
forms::Toggle appraisalToggle();
// Discount and haste on row, the notes at notes, the source of the listing on the row after the notes.
QList<forms::Field> closingFields(int row, GridPlace notes);
// Picture, delete, edit and save; edit and save share saveCol.
QList<forms::Field> actionButtons(int row, int firstCol, int saveCol);
// The hidden picture and record labels.
QList<forms::Field> stateLabels(int row, int col);

} // namespace vrn
