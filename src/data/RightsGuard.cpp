/*
 * Looks up the current user's right in the user store on each check and warns when it is missing;
 * window checks and guarded actions go through this same test.
 */
#include "data/RightsGuard.h"

#include <QWidget>

#include "common/AppState.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/WindowRights.h"
#include "data/Users.h"

namespace vrn::RightsGuard {

const QString refusal = QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!");

bool allows(const QString& right, QWidget* parent)
{
    if (right.isEmpty())
        return true;
    bool held = false;
    // A failed lookup also denies, but returns before the refusal message, because the right is
    // unknown.
    if (!guarded([&] { held = UserStore().hasRight(appState().username, right); }, parent))
        return false;
    if (!held)
        Messages::warning(refusal, parent);
    return held;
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
