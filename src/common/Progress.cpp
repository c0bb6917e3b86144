// The progress bar of long renderings and exports.
#include "common/Progress.h"

#include <QApplication>

namespace vrn {

Progress::Progress(QWidget* parent) : m_dialog(parent)
{
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(500);
}

std::function<bool(int, int)> Progress::callback()
{
    return [this](int done, int total) {
        m_dialog.setMaximum(std::max(total, 1));
        m_dialog.setValue(done);
        QApplication::processEvents();
        return !m_dialog.wasCanceled();
    };
}

} // namespace vrn
