// Showing a window modally and waiting until it is hidden, closed or deleted.
#include "Modal.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace vrn {
namespace {

// Ends the loop when the watched window is hidden.
class HideWatcher : public QObject
{
public:
    HideWatcher(QWidget* window, QEventLoop* loop) : QObject(window), m_loop(loop)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched == parent())
            m_loop->quit();
        return false;
    }

private:
    QEventLoop* m_loop;
};

} // namespace

void execModal(QWidget* window)
{
    if (!window)
        return;
    QPointer<QWidget> self(window);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    auto* watcher = new HideWatcher(window, &loop);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    if (self && window->isVisible())
        loop.exec();
    if (self) {
        delete watcher;
        window->setWindowModality(Qt::NonModal);
    }
}

} // namespace vrn
