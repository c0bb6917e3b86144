// Controls made with the object names the windows' descriptions give them.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace vrn {

QLineEdit* namedEdit(const QString& name, QWidget* parent);
// A memo, lines high (0: as high as its layout makes it), in which Tab moves on.
QPlainTextEdit* namedMemo(const QString& name, QWidget* parent, int lines = 3);
// Right to left and right-aligned whatever the first letters typed.
void alignPersian(QPlainTextEdit* memo);
// A drop-down list of fixed items, the first one chosen.
QComboBox* namedList(const QString& name, const QStringList& items, QWidget* parent);
// A button that Enter in an edit does not press.
QPushButton* namedButton(const QString& name, const QString& caption, QWidget* parent);
QLabel* namedLabel(const QString& name, const QString& caption, QWidget* parent);
// Every box, list and tick of window and of its child windows shows what it holds and takes no input:
// texts read-only, lists and ticks disabled. Buttons are left as they are.
void takeNoInput(QWidget* window);

} // namespace vrn
