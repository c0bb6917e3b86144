/*
 * Looks up each control's object name in a table of lengths and limits its text.
 */
#include "common/ColumnLengths.h"

#include <QComboBox>
#include <QLineEdit>

namespace vrn {

void applyColumnLengths(QWidget* root, const QHash<QString, int>& lengths)
{
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        // A name missing from the table gives 0, which leaves the control unbounded.
        const int n = lengths.value(edit->objectName());
        if (n > 0)
            edit->setMaxLength(n);
    }
    for (QComboBox* box : root->findChildren<QComboBox*>()) {
        const int n = lengths.value(box->objectName());
        if (n > 0 && box->lineEdit())
            box->lineEdit()->setMaxLength(n);
    }
}

} // namespace vrn
