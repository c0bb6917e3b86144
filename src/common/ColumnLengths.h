// Bounds text controls by the length of the column they fill.
#pragma once

#include <QHash>
#include <QString>

class QWidget;

namespace vrn {

// Every line edit (and editable drop-down) under root whose object name is a key of lengths
// gets that maximum length, so that the server never has to refuse a too long text.
void applyColumnLengths(QWidget* root, const QHash<QString, int>& lengths);

} // namespace vrn
