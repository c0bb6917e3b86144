/*
 * Makes controls that already carry their object name and a few shared habits, and can turn a
 * whole window into a display. The parent given to each maker owns the control.
 */
#include "common/Controls.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextEdit>

namespace vrn {

QLineEdit* namedEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QPlainTextEdit* namedMemo(const QString& name, QWidget* parent, int lines)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setTabChangesFocus(true);
    // With a line spacing of 16, three lines give 16 * 3 + 12 = 60 pixels.
    if (lines > 0)
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * lines + 12);
    return memo;
}

void alignPersian(QPlainTextEdit* memo)
{
    memo->setLayoutDirection(Qt::RightToLeft);
    // Starts from the document's own option, so that its other settings, such as wrapping, stay.
    QTextOption option = memo->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    // Without AlignAbsolute Qt mirrors AlignRight in right-to-left text and puts it on the left.
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    memo->document()->setDefaultTextOption(option);
}

QComboBox* namedList(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

QPushButton* namedButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Inside a QDialog a push button is auto-default unless told otherwise.
    button->setAutoDefault(false);
    return button;
}

QLabel* namedLabel(const QString& name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

void takeNoInput(QWidget* window)
{
    // The search reaches nested children but not window itself; a control added later is not
    // covered.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Read-only text can still be selected and copied, which disabling would prevent; lists
        // and ticks have no read-only state, so they are disabled.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(true);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->setReadOnly(true);
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            t->setReadOnly(true);
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
            s->setReadOnly(true);
        else if (qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            w->setEnabled(false);
    }
}

} // namespace vrn
