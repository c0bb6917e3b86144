// A progress bar for a long rendering or export, shown after half a second.
#pragma once

#include <functional>

#include <QProgressDialog>

namespace vrn {

class Progress
{
public:
    explicit Progress(QWidget* parent);
    // (done, total) -> false once the user has cancelled.
    std::function<bool(int, int)> callback();

private:
    QProgressDialog m_dialog;
};

} // namespace vrn
