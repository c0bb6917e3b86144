// The progress bar of long renderings and exports.
#include "common/Progress.h"

#include <QApplication>

#include "common/WaitForm.h"

namespace vrn {

namespace {
const QString working = QStringLiteral("در حال انجام");
const QString waitText = QStringLiteral("لطفا صبر کنید...");
const QString cancel = QStringLiteral("انصراف");
} // namespace

Progress::Progress(QWidget* parent, const QString& title, const QString& text)
    : m_input(std::make_unique<InputSetAside>()), m_dialog(parent)
{
    m_dialog.setWindowTitle(title.isEmpty() ? working : title);
    m_dialog.setLabelText(text.isEmpty() ? waitText : text);
    m_dialog.setCancelButtonText(cancel);
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(500);
}

Progress::~Progress()
{
    // Input that came in since the last look is set aside too.
    QApplication::processEvents();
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

std::function<bool()> Progress::waiting()
{
    m_dialog.setRange(0, 0);
    // Starts the box's minimum duration: without a value it comes up only at Qt's default of 4 s.
    m_dialog.setValue(0);
    return [this] {
        QApplication::processEvents();
        return !m_dialog.wasCanceled();
    };
}

} // namespace vrn
