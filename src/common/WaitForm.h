// The wait window shown while a long job (schema upgrade, restore, a download) runs; it cannot be closed.
// A wait on the network has a cancel button.
#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QPointer>
#include <QWidget>

class QWindow;

namespace vrn {

class TF_WaitForm : public QWidget
{
    Q_OBJECT
public:
    explicit TF_WaitForm(QWidget* parent = nullptr);
    // Creates, shows and paints a fresh wait window at once, with its own text unless a message is given.
    // It stays above the program's windows shown before it: a click on one of them brings it back on
    // top, below the windows shown after it (the job's own message boxes).
    // With onCancel, the window has the button "انصراف": a click calls onCancel once, after the click's
    // own handling, so that onCancel may free the window.
    static TF_WaitForm* showWait(const QString& message = {}, std::function<void()> onCancel = {});
    void allowClose() { m_canClose = true; }
    // Shows text, or the window's own text when text is empty.
    void setText(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_canClose = false;
};

// Keeps window, once shown, above the program's windows shown before it for its own lifetime: a click on
// one of them brings it back on top, below the windows shown after it (a job's message boxes).
class KeepAbove : public QObject
{
public:
    explicit KeepAbove(QWidget* window);

private:
    void raiseAgain(QWindow* activated);

    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_below; // the program's windows shown when it began
};

// Shows a wait window for its lifetime and frees it on every path, failures included.
class WaitWindow
{
public:
    explicit WaitWindow(const QString& message = {}, std::function<void()> onCancel = {});
    ~WaitWindow();
    WaitWindow(const WaitWindow&) = delete;
    WaitWindow& operator=(const WaitWindow&) = delete;
    TF_WaitForm* form() const { return m_form; }

private:
    QPointer<TF_WaitForm> m_form;
};

// Sets aside what the clerk types or clicks for its lifetime, as runWithWaitWindow does, for work that
// runs on the GUI thread's own event loop (network replies, processes). The wait window itself still
// takes its clicks (its cancel button).
class InputSetAside
{
public:
    InputSetAside();
    ~InputSetAside();
    InputSetAside(const InputSetAside&) = delete;
    InputSetAside& operator=(const InputSetAside&) = delete;

private:
    std::unique_ptr<QObject> m_filter;
};

// Runs job on a worker thread while the wait window (message, or its own text) is shown and kept drawn;
// user input is set aside until it ends; rethrows the job's exception on the GUI thread.
// The job must not use the GUI thread's database connection: it opens its own when it needs one.
// A cancellable job (one that waits on the network) gets the wait window's cancel button and ends its
// work early once waitJobCancelled() says so.
void runWithWaitWindow(const std::function<void()>& job, const QString& message = {},
                       bool cancellable = false);
// Runs job on a worker thread as runWithWaitWindow does, with window (the caller's own progress window,
// already shown) in place of the wait window: it stays drawn, above the program's other windows as the
// wait window does, and takes its own clicks (a cancel button of its own calls cancelJob()), while what is
// meant for the program's other windows is set aside until the job ends. progress, when given, receives
// on the GUI thread, in order, what the job reports through reportJobProgress.
// A cancelled job that has not ended a second later (a read the system holds on a source that stopped
// sending) is left to end on its own, with no progress told: runJob returns false then, at once. A job
// that may be left so owns what it uses (no reference to the caller's locals) and cleans up after itself;
// its waitJobCancelled() stays true.
bool runJob(const std::function<void()>& job, QWidget* window,
            const std::function<void(qint64 done, qint64 total)>& progress = {});
// From the running job's thread: how far it is, in units of its own (bytes, rows); total 0 when unknown.
void reportJobProgress(qint64 done, qint64 total);
// Asks the running job to end early: waitJobCancelled() says so from then on.
void cancelJob();
// True once the clerk has pressed the cancel button of the cancellable job running; any thread may ask. On
// a job's worker thread, whether that job was cancelled.
bool waitJobCancelled();
// True while runWithWaitWindow runs a job: the program's timers keep off the database meanwhile.
bool waitJobRunning();
// From the job's thread or the GUI thread: the wait window of the job runWithWaitWindow runs says text (its
// own text when text is empty), as soon as the GUI thread looks.
void setWaitText(const QString& text);

} // namespace vrn
