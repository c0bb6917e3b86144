// A progress bar for a long rendering or export, shown after half a second.
#pragma once

#include <functional>

#include <QProgressDialog>

namespace vrn {

class Progress
{
public:
    // The box's title and text say what runs (by default, that the work is on its way).
    explicit Progress(QWidget* parent, const QString& title = {}, const QString& text = {});
    // (done, total) -> false once the user has cancelled.
    std::function<bool(int, int)> callback();
    // A wait of no count (an answer from another machine): the bar runs to and fro. Called while
    // waiting, it gives false once the user has cancelled.
    std::function<bool()> waiting();

private:
    QProgressDialog m_dialog;
};

} // namespace vrn
