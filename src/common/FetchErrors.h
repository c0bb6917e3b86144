// Shows a paged list's fetch errors in error boxes over its window.
#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QAbstractItemModel;
class QWidget;

namespace vrn {

// Every error, or only the first of each listing (a list that fetches while scrolling would otherwise
// repeat the same error).
enum class FetchErrors { Each, First };

// What showFetchErrors connects to the model's fetchFailed: an error box over window.
std::function<void(const QString&)> fetchErrorBox(QAbstractItemModel* model, QWidget* window,
                                                  FetchErrors which);

// Shows the model's fetch errors (its fetchFailed signal) in an error box over window.
template <typename Model>
void showFetchErrors(Model* model, QWidget* window, FetchErrors which = FetchErrors::Each)
{
    QObject::connect(model, &Model::fetchFailed, window, fetchErrorBox(model, window, which));
}

} // namespace vrn
