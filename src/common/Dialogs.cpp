#include "common/Dialogs.h"

#include <QFileDialog>

namespace vrn {
namespace {

class RealDialogs : public DialogHandler
{
public:
    QString openFileName(QWidget* p, const QString& c, const QString& d, const QString& f) override
    {
        return QFileDialog::getOpenFileName(p, c, d, f);
    }
    QStringList openFileNames(QWidget* p, const QString& c, const QString& d, const QString& f) override
    {
        return QFileDialog::getOpenFileNames(p, c, d, f);
    }
    QString saveFileName(QWidget* p, const QString& c, const QString& d, const QString& f) override
    {
        return QFileDialog::getSaveFileName(p, c, d, f);
    }
    QString existingDirectory(QWidget* p, const QString& c, const QString& d) override
    {
        return QFileDialog::getExistingDirectory(p, c, d);
    }
};

RealDialogs& real()
{
    static RealDialogs r;
    return r;
}

DialogHandler*& current()
{
    static DialogHandler* h = &real();
    return h;
}

} // namespace

namespace Dialogs {

QString openFileName(QWidget* p, const QString& c, const QString& d, const QString& f)
{
    return current()->openFileName(p, c, d, f);
}

QStringList openFileNames(QWidget* p, const QString& c, const QString& d, const QString& f)
{
    return current()->openFileNames(p, c, d, f);
}

QString saveFileName(QWidget* p, const QString& c, const QString& d, const QString& f)
{
    return current()->saveFileName(p, c, d, f);
}

QString existingDirectory(QWidget* p, const QString& c, const QString& d)
{
    return current()->existingDirectory(p, c, d);
}

void setHandler(DialogHandler* handler)
{
    current() = handler ? handler : &real();
}

} // namespace Dialogs
} // namespace vrn
