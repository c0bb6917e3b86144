/*
 * Runs a callable and turns a caught exception into a false result, told in a message box unless a
 * quiet refusal was asked for. guarded adds the window's right around the body and leaves the
 * catching to reportFailures; logOrAskForUpgrade has its own handling for log writes.
 */
#include "common/HandlerGuard.h"

#include <exception>

#include "common/Errors.h"
#include "common/Messages.h"
#include "common/RightsGuard.h"

namespace vrn {
namespace {
const QString upgradeRequest = QStringLiteral("لطفا از صفحه تنظیمات کلی، پایگاه داده را بروزرسانی کنید");
} // namespace

bool guarded(const std::function<void()>& body, QWidget* parent)
{
    return reportFailures(
        [&] {
            // Built inside the callable, so a refusal thrown on entering the scope is caught and
            // told too; it lasts until body returns or throws.
            const RightsGuard::HandlerScope scope(parent);
            body();
        },
        parent);
}

bool reportFailures(const std::function<void()>& body, QWidget* parent)
{
    try {
        body();
        return true;
    } catch (const RightsGuard::Refused& e) {
        // Told as the refusal at the click is.
        Messages::warning(e.text(), parent);
    } catch (const Error& e) {
        Messages::error(e.text(), parent);
    } catch (const std::exception& e) {
        Messages::error(QString::fromLocal8Bit(e.what()), parent);
    } catch (...) {
        Messages::error(QStringLiteral("Unknown error"), parent);
    }
    return false;
}

bool logOrAskForUpgrade(const std::function<void()>& log, QWidget* parent, bool quietRefusal)
{
    try {
        log();
        return true;
    } catch (const RightsGuard::Refused& e) {
        if (!quietRefusal)
            Messages::warning(e.text(), parent);
    } catch (const Error& e) {
        if (upgradeMends(e))
            Messages::warning(upgradeRequest, parent);
        else
            Messages::error(e.text(), parent);
    }
    return false;
}

} // namespace vrn
