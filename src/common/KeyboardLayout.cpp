#include "common/KeyboardLayout.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace vrn::KeyboardLayout {

const QString persian = QStringLiteral("00000429");
const QString us = QStringLiteral("00000409");

namespace {
QString& last()
{
    static QString l;
    return l;
}

std::function<void(const QString&)>& switcher()
{
    static std::function<void(const QString&)> s;
    return s;
}

void setxkbmap(const QString& id)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
    if (tool.isEmpty())
        return;
    const QString layout = id == persian ? QStringLiteral("ir") : QStringLiteral("us");
    QProcess::startDetached(tool, {layout});
}
} // namespace

void activate(const QString& layoutId)
{
    if (last() == layoutId)
        return;
    last() = layoutId;
    if (switcher())
        switcher()(layoutId);
    else
        setxkbmap(layoutId);
}

QString lastRequested()
{
    return last();
}

void setSwitcher(std::function<void(const QString&)> s)
{
    switcher() = std::move(s);
    last().clear();
}

} // namespace vrn::KeyboardLayout
