#include "common/RightsGuard.h"

#include <QWidget>

#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/WindowRights.h"

namespace vrn::RightsGuard {

const QString refusal = QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!");

namespace {
std::function<bool(const QString&)>& rightReader()
{
    static std::function<bool(const QString&)> reader;
    return reader;
}
} // namespace

void setRightReader(std::function<bool(const QString& right)> reader)
{
    rightReader() = std::move(reader);
}

bool allows(const QString& right, QWidget* parent)
{
    if (right.isEmpty())
        return true;
    bool held = false;
    if (rightReader() && !guarded([&] { held = rightReader()(right); }, parent))
        return false;
    if (!held)
        Messages::warning(refusal, parent);
    return held;
}

bool holds(const QString& right)
{
    if (right.isEmpty())
        return true;
    try {
        return rightReader() && rightReader()(right);
    } catch (...) {
        return false;
    }
}

bool allowsWindow(const QString& windowClass, QWidget* parent)
{
    return allows(WindowRights::rightOf(windowClass), parent);
}

bool acting(const std::function<void()>& body, QWidget* window)
{
    return allows(WindowRights::rightOf(window->window()), window) && guarded(body, window);
}

} // namespace vrn::RightsGuard
