/*
 * Builds the function that shows a list's fetch errors, able to keep quiet after the first one
 * until the model is reset.
 */
#include "common/FetchErrors.h"

#include <memory>

#include <QAbstractItemModel>
#include <QWidget>

#include "common/Messages.h"

namespace vrn {

std::function<void(const QString&)> fetchErrorBox(QAbstractItemModel* model, QWidget* window,
                                                  FetchErrors which)
{
    // Shared by pointer, because the reset handler and each copy of the returned function must see
    // the same flag.
    auto shown = std::make_shared<bool>(false);
    // Each new listing may show its first error again.
    if (which == FetchErrors::First)
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, window,
                         [shown] { *shown = false; });
    return [window, which, shown](const QString& e) {
        if (which == FetchErrors::First && *shown)
            return;
        *shown = true;
        Messages::error(e, window);
    };
}

} // namespace vrn
