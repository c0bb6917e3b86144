// Builders of the fields the ten request forms share; each takes the places that differ.
#pragma once

#include "forms/EntryFields.h"
#include "forms/FormDescription.h"

namespace vrn {

// The applicant strip, with the names of the date's caption label and its two "/" labels.
QList<forms::Field> requestStrip(const QString& dateLabel, const QString& firstSlash,
                                 const QString& secondSlash);

// The wanted ranges, minimum then maximum from col on.
QList<forms::Field> landAreaRange(int row, int col);  // min_s_zamin, max_s_zamin
QList<forms::Field> floorAreaRange(int row, int col); // min_zirbana, max_zirbana
QList<forms::Field> ageRange(int row, int col);       // min_omre_bana, max_omre_bana
// The total and per-metre price rows (row and the one after); the land form's minimum total also
// takes ".".
QList<forms::Field> priceRanges(int row, bool minTotalTakesPoint = false);

forms::Field minBedroomsField(int row, int col); // khab, digits only

// The wait and visit rows from row on, the notes below them with the record buttons at their left
// (save first on the apartment form, last on the others) and the hidden key label.
QList<forms::Field> closingRows(int row, bool saveFirst = false);

// The property box of the garden, workshop, warehouse, greenhouse, livestock-farm and other forms:
// region and position (and the extra fields on row 0 from col 2), use, deed and stage, the three
// ranges, the prices and the closing rows; the amenities button after the age range, or after the
// built-area range.
// The whole description of the garden, workshop, warehouse, greenhouse and livestock-farm forms:
// class TF_<token>, its stored type word and the type label its captions end with.
forms::FormDescription gardenDescription(const QString& token, const QString& word, const QString& typeLabel,
                                         bool amenitiesBesideFloorArea = false);

QList<forms::Field> gardenPropertyBox(bool amenitiesBesideFloorArea,
                                      const QList<forms::Field>& firstRowExtras = {});

} // namespace vrn
