#include "common/WaitForm.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "common/ProgramWindows.h"

namespace vrn {
namespace {

const QString ownText = QStringLiteral("لطفا صبر کنید ...");

} // namespace

// Not kept on top of everything: the job's message boxes, centred where it stands, must come above it.
TF_WaitForm::TF_WaitForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_WaitForm"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(398, 202);
    setWindowOpacity(230.0 / 255.0);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setStyleSheet(QStringLiteral("QFrame#Panel1 { background: #87ceeb; }"));
    auto* label = new QLabel(ownText, panel);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPointSize(12);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    auto* inner = new QVBoxLayout(panel);
    inner->addWidget(label);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
}

void TF_WaitForm::setText(const QString& text)
{
    findChild<QLabel*>(QStringLiteral("Label1"))->setText(text.isEmpty() ? ownText : text);
}

TF_WaitForm* TF_WaitForm::showWait(const QString& message, std::function<void()> onCancel)
{
    auto* form = new TF_WaitForm;
    if (!message.isEmpty())
        form->setText(message);
    if (onCancel) {
        auto* panel = form->findChild<QFrame*>(QStringLiteral("Panel1"));
        auto* cancel = new QPushButton(QStringLiteral("انصراف"), panel);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        cancel->setFocusPolicy(Qt::NoFocus);
        static_cast<QVBoxLayout*>(panel->layout())->addWidget(cancel, 0, Qt::AlignHCenter);
        // Queued: the handler may free this window, which the click is still inside.
        connect(cancel, &QPushButton::clicked, form, [form, cancel, onCancel = std::move(onCancel)] {
            cancel->setEnabled(false);
            QMetaObject::invokeMethod(
                qApp,
                [form = QPointer<TF_WaitForm>(form), onCancel] {
                    if (form)
                        onCancel();
                },
                Qt::QueuedConnection);
        });
    }
    QWidget* over = QApplication::activeWindow();
    const QRect area = over ? over->frameGeometry() : QApplication::primaryScreen()->availableGeometry();
    form->move(area.center() - form->rect().center());
    form->winId();
    if (over && over->windowHandle())
        form->windowHandle()->setTransientParent(over->windowHandle());
    form->show();
    // Above every window of the program, however often one is clicked or raised.
    new KeepAbove(form);
    form->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return form;
}

KeepAbove::KeepAbove(QWidget* window) : QObject(window), m_window(window)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible())
            m_below << w;
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeepAbove::raiseAgain);
    keepAboveProgramWindows(window);
}

void KeepAbove::raiseAgain(QWindow* activated)
{
    if (!m_window || !activated || activated == m_window->windowHandle() || !m_window->isVisible())
        return;
    // A window manager raises what is activated, and with a box the window it belongs to: the window
    // goes back above the windows it covered, and what was shown after it above the window.
    m_window->raise();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != m_window && w->isVisible() && !m_below.contains(w))
            w->raise();
}

void TF_WaitForm::closeEvent(QCloseEvent* event)
{
    if (m_canClose)
        event->accept();
    else
        event->ignore();
}

WaitWindow::WaitWindow(const QString& message, std::function<void()> onCancel)
    : m_form(TF_WaitForm::showWait(message, std::move(onCancel)))
{
}

WaitWindow::~WaitWindow()
{
    if (m_form) {
        m_form->allowClose();
        m_form->close();
        delete m_form;
    }
}

namespace {

int runningJobs = 0;
std::atomic<bool> cancelRequested = false;
// On the GUI thread: the wait window of the innermost job runWithWaitWindow runs.
QPointer<TF_WaitForm> jobWaitForm;
// How long a cancelled job that does not end is waited for before it is left to end on its own.
constexpr int leaveCancelledAfterMs = 1000;

// Where a running job's progress goes: a receiver on the GUI thread and what it calls.
struct ProgressSink
{
    QObject receiver;
    std::function<void(qint64, qint64)> show;
};

// What a job's worker and the wait for it share; a job left to end on its own keeps it after its wait.
struct JobState
{
    std::function<void()> job;
    std::atomic<bool> cancelled = false;
    std::exception_ptr failure;
    std::mutex mutex;
    bool ended = false;
    ProgressSink* sink = nullptr; // null once the wait has ended
    QPointer<QEventLoop> loop;    // the wait's loop; null once it has ended
};
// On a job's worker thread: its job.
thread_local std::shared_ptr<JobState> ownJob;
// On the GUI thread: the innermost job waited for.
std::shared_ptr<JobState> waitedJob;

// The widget an event is for: the widget itself, or the window widget of a native window.
QWidget* widgetOf(QObject* target)
{
    if (auto* widget = qobject_cast<QWidget*>(target))
        return widget;
    if (auto* window = qobject_cast<QWindow*>(target))
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window)
                return w;
    return nullptr;
}

// What the clerk types or clicks: set aside while a job runs.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Drops what the clerk types or clicks while a job runs, and requests to close a window: replayed
// afterwards they would start the action again or act on a window the job has changed. A modal box
// opened meanwhile still takes its answer, else the job's end would wait for it forever; the modal
// window the job started from does not.
class InputDropper : public QObject
{
public:
    // jobWindow, besides the wait windows, takes its own input.
    explicit InputDropper(QWidget* jobWindow = nullptr)
        : m_startModal(QApplication::activeModalWidget()), m_jobWindow(jobWindow)
    {
        qApp->installEventFilter(this);
    }
    ~InputDropper() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isInput(event->type()) && event->type() != QEvent::Close)
            return false;
        QWidget* target = widgetOf(watched);
        // The wait window's own cancel button answers, and so does the job's own window.
        if (target && (qobject_cast<TF_WaitForm*>(target->window()) ||
                       (m_jobWindow && target->window() == m_jobWindow)))
            return false;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != m_startModal) {
            if (target && (target == modal || modal->isAncestorOf(target)))
                return false;
        }
        if (isInput(event->type()))
            return true;
        // A close the window system asks for is refused; the program's own closes go through.
        if (event->spontaneous()) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_startModal;
    QPointer<QWidget> m_jobWindow;
};

// Runs job on a worker thread while the GUI thread's loop runs with flags; input for windows other than
// window is set aside; progress receives what the job reports. A leavable job cancelled and still running
// a second later is left to end on its own: false then.
bool runOnWorker(const std::function<void()>& job, QWidget* window, QEventLoop::ProcessEventsFlags flags,
                 const std::function<void(qint64, qint64)>& progress, bool leavable)
{
    InputDropper dropper(window);
    ++runningJobs;
    auto state = std::make_shared<JobState>();
    state->job = job;
    ProgressSink sink;
    sink.show = progress;
    QEventLoop loop;
    state->sink = progress ? &sink : nullptr;
    state->loop = &loop;
    const std::shared_ptr<JobState> outer = std::exchange(waitedJob, state);
    const auto done = qScopeGuard([&] {
        --runningJobs;
        waitedJob = outer;
    });
    std::thread worker([state] {
        ownJob = state;
        try {
            state->job();
        } catch (...) {
            state->failure = std::current_exception();
        }
        std::lock_guard lock(state->mutex);
        state->ended = true;
        if (state->loop)
            QMetaObject::invokeMethod(state->loop.data(), &QEventLoop::quit, Qt::QueuedConnection);
    });
    // A cancelled job that does not end (a read the system holds) is waited for a second, no more.
    QTimer watch;
    QElapsedTimer sinceCancel;
    if (leavable) {
        QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
            if (!state->cancelled)
                return;
            if (!sinceCancel.isValid())
                sinceCancel.start();
            else if (sinceCancel.elapsed() >= leaveCancelledAfterMs)
                loop.quit();
        });
        watch.start(100);
    }
    loop.exec(flags);
    watch.stop();
    bool ended = false;
    {
        std::lock_guard lock(state->mutex);
        ended = state->ended;
        state->loop = nullptr;
        state->sink = nullptr;
    }
    if (ended)
        worker.join();
    else
        worker.detach();
    // Input held back by the loop is delivered now, to the dropper; so is progress reported last.
    QCoreApplication::processEvents();
    if (ended && state->failure)
        std::rethrow_exception(state->failure);
    return ended;
}

} // namespace

InputSetAside::InputSetAside() : m_filter(std::make_unique<InputDropper>()) {}

InputSetAside::~InputSetAside() = default;

void runWithWaitWindow(const std::function<void()>& job, const QString& message, bool cancellable)
{
    cancelRequested = false;
    WaitWindow wait(message, cancellable ? std::function<void()>(cancelJob) : nullptr);
    const QPointer<TF_WaitForm> outer = std::exchange(jobWaitForm, wait.form());
    const auto restore = qScopeGuard([&outer] { jobWaitForm = outer; });
    // The cancel button takes its click; the dropper sets aside what is meant for other windows.
    runOnWorker(job, nullptr, cancellable ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, {},
                false);
}

bool runJob(const std::function<void()>& job, QWidget* window,
            const std::function<void(qint64 done, qint64 total)>& progress)
{
    cancelRequested = false;
    // Above the program's windows while the job runs, as the wait window is.
    const QPointer<KeepAbove> above = window ? new KeepAbove(window) : nullptr;
    const auto done = qScopeGuard([&above] { delete above.data(); });
    return runOnWorker(job, window, QEventLoop::AllEvents, progress, true);
}

void reportJobProgress(qint64 done, qint64 total)
{
    const std::shared_ptr<JobState> state = ownJob;
    if (!state)
        return;
    std::lock_guard lock(state->mutex);
    if (!state->sink)
        return;
    QMetaObject::invokeMethod(
        &state->sink->receiver, [sink = state->sink, done, total] { sink->show(done, total); },
        Qt::QueuedConnection);
}

void cancelJob()
{
    cancelRequested = true;
    if (waitedJob)
        waitedJob->cancelled = true;
}

bool waitJobRunning()
{
    return runningJobs > 0;
}

void setWaitText(const QString& text)
{
    QMetaObject::invokeMethod(
        qApp,
        [text] {
            if (jobWaitForm)
                jobWaitForm->setText(text);
        },
        Qt::QueuedConnection);
}

bool waitJobCancelled()
{
    // A job's worker asks after its own job, which a later job's start never clears.
    if (const std::shared_ptr<JobState>& state = ownJob)
        return state->cancelled;
    return cancelRequested;
}

} // namespace vrn
