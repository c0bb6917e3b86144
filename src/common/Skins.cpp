/*
 * Reads a UTF-8 style sheet into the application and records its path only once the file has
 * opened, so current() keeps the previous skin on failure.
 */
#include "common/Skins.h"

#include <QApplication>
#include <QFile>

namespace vrn::Skins {
namespace {
QString& applied()
{
    static QString p;
    return p;
}
} // namespace

bool apply(const QString& path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    applied() = path;
    return true;
}

QString current()
{
    return applied();
}

} // namespace vrn::Skins
