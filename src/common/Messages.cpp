#include "common/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QLayout>
#include <QShowEvent>

#include "common/MenuWindow.h"
#include "common/RightsGuard.h"
#include "common/WindowRegistry.h"

namespace vrn {
namespace {

QString& title()
{
    static QString t;
    return t;
}

// A message box sizes itself to its text in its own show step, after the window habits have centred
// it at its earlier size: it is centred again at its real size.
class CentredBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        centreOnScreen(this);
    }
};

// A left-to-right isolate (a path, a figure) kept whole on one line: a line broken inside it would show
// its parts out of order, with the quotes around it out of place.
QString unbrokenIsolates(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QChar(0x2069) && depth > 0)
            --depth;
        else if (depth > 0 && i > 0 && text.at(i - 1) != QChar(0x2066) && !c.isLowSurrogate())
            out += QChar(0x2060); // word joiner
        if (c == QChar(0x2066))
            ++depth;
        out += c;
    }
    return out;
}

class BoxHandler : public MessageHandler
{
public:
    QMessageBox::StandardButton show(MessageIcon icon, const QString& text,
                                     QMessageBox::StandardButtons buttons, QWidget* parent) override
    {
        static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning,
                                                  QMessageBox::Critical, QMessageBox::Question,
                                                  QMessageBox::NoIcon};
        // A lone carriage return breaks a line in the texts but not in Qt's labels.
        QString shown = unbrokenIsolates(text);
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        CentredBox box(icons[static_cast<int>(icon)], title(), shown, buttons, parent);
        box.setLayoutDirection(Qt::RightToLeft);
        Messages::applyButtonTexts(box);
        // Wide enough for its caption: a short text would leave the window manager cutting the title.
        if (QWidget* buttons = box.findChild<QWidget*>(QStringLiteral("qt_msgbox_buttonbox"))) {
            const QMargins m = box.layout()->contentsMargins();
            buttons->setMinimumWidth(titleBarWidth(title()) - m.left() - m.right());
        }
        // Room around the text.
        box.setStyleSheet(QStringLiteral("QMessageBox QLabel#qt_msgbox_label { margin: 8px 12px; }"));
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }
};

// The answer that leads nowhere further.
QMessageBox::StandardButton declining(QMessageBox::StandardButtons buttons)
{
    for (const QMessageBox::StandardButton b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort})
        if (buttons.testFlag(b))
            return b;
    return QMessageBox::NoButton;
}

MessageHandler*& current()
{
    static BoxHandler boxes;
    static MessageHandler* handler = &boxes;
    return handler;
}

} // namespace

namespace Messages {

QMessageBox::StandardButton show(MessageIcon icon, const QString& text, QMessageBox::StandardButtons buttons,
                                 QWidget* parent)
{
    const QMessageBox::StandardButton chosen = current()->show(icon, text, buttons, parent);
    // A question (more than one button) may have stood open for long: an act goes on only while its right
    // still holds. After the act stored its work, a lost right declines what the question leads to.
    if (const int b = buttons.toInt(); (b & (b - 1)) != 0 && !RightsGuard::checkStillActing())
        return declining(buttons);
    return chosen;
}

void information(const QString& text, QWidget* parent)
{
    show(MessageIcon::Information, text, QMessageBox::Ok, parent);
}

void warning(const QString& text, QWidget* parent)
{
    show(MessageIcon::Warning, text, QMessageBox::Ok, parent);
}

void error(const QString& text, QWidget* parent)
{
    show(MessageIcon::Error, text, QMessageBox::Ok, parent);
}

bool question(const QString& text, QWidget* parent)
{
    return show(MessageIcon::Question, text, QMessageBox::Yes | QMessageBox::No, parent) == QMessageBox::Yes;
}

bool confirm(const QString& text, QWidget* parent)
{
    return show(MessageIcon::Warning, text, QMessageBox::Ok | QMessageBox::Cancel, parent) == QMessageBox::Ok;
}

void setTitle(const QString& text)
{
    title() = text;
}

void applyButtonTexts(QMessageBox& box)
{
    // No mnemonics: an underline breaks the joining of the letters.
    static const QList<QPair<QMessageBox::StandardButton, QString>> texts = {
        {QMessageBox::Yes, QStringLiteral("بله")},
        {QMessageBox::No, QStringLiteral("خیر")},
        {QMessageBox::Ok, QStringLiteral("تأیید")},
        {QMessageBox::Cancel, QStringLiteral("انصراف")},
    };
    for (const auto& [button, text] : texts)
        if (QAbstractButton* b = box.button(button))
            b->setText(text);
    // The other buttons keep Qt's words without their mnemonic ("&&" stays a plain "&").
    for (QAbstractButton* b : box.buttons()) {
        const QString text = b->text();
        QString plain;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('&') && ++i == text.size())
                break;
            plain += text.at(i);
        }
        b->setText(plain);
        // Beside an icon, a right-to-left button's text is drawn over its edge.
        b->setIcon(QIcon());
    }
}

void setHandler(MessageHandler* handler)
{
    static BoxHandler boxes;
    current() = handler ? handler : &boxes;
}

} // namespace Messages
} // namespace vrn
