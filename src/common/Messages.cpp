#include "common/Messages.h"

#include <QApplication>

namespace vrn {
namespace {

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
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QMessageBox box(icons[static_cast<int>(icon)], QApplication::applicationDisplayName(), shown, buttons,
                        parent);
        box.setLayoutDirection(Qt::RightToLeft);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }
};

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
    return current()->show(icon, text, buttons, parent);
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

void setHandler(MessageHandler* handler)
{
    static BoxHandler boxes;
    current() = handler ? handler : &boxes;
}

} // namespace Messages
} // namespace vrn
