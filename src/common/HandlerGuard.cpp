#include "common/HandlerGuard.h"

#include <exception>

#include "common/Errors.h"
#include "common/Messages.h"
#include "common/RightsGuard.h"

namespace vrn {

bool guarded(const std::function<void()>& body, QWidget* parent)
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

} // namespace vrn
