// The wait window among the program's windows as a real X server and window manager stack them: the test
// runs on a private Xvfb display with openbox, which raises a window the way a click on it does.
#include <atomic>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtTest>
#include <QMessageBox>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "common/WaitForm.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace vrn;

namespace {

Display* display()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The windows of the root's list as the window manager stacks them, bottom first.
QList<WId> stacking()
{
    Display* d = display();
    const Atom list = XInternAtom(d, "_NET_CLIENT_LIST_STACKING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    QList<WId> windows;
    XSync(d, False);
    if (XGetWindowProperty(d, DefaultRootWindow(d), list, 0, 4096, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            windows << WId(ids[i]);
        XFree(data);
    }
    return windows;
}

// The place of a window in the stack, -1 when the window manager does not list it.
qsizetype place(const QWidget* w)
{
    return stacking().indexOf(w->winId());
}

// The window manager has started and manages windows: it has published its list of them, empty or not.
bool windowManagerRuns()
{
    Display* d = display();
    if (!d)
        return false;
    const Atom list = XInternAtom(d, "_NET_CLIENT_LIST", False);
    Atom type = None;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const bool listed = XGetWindowProperty(d, DefaultRootWindow(d), list, 0, 1, False, XA_WINDOW, &type,
                                           &format, &count, &after, &data) == Success &&
                        type == XA_WINDOW;
    if (data)
        XFree(data);
    return listed;
}

QWidget* waitForm()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TF_WaitForm*>(w) && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

class TestWaitStacking : public QObject
{
    Q_OBJECT

    // Raises w as a click on it does, and returns once the window manager has handled it: a probe
    // window raised after it comes above it.
    static bool raiseAsAClick(QWidget* w, QWidget* probe)
    {
        w->activateWindow();
        w->raise();
        probe->raise();
        return QTest::qWaitFor([&] { return place(probe) > place(w); }, 20000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QTest::qWaitFor(windowManagerRuns, 20000));
        // The window manager publishes its list before it has started up whole, and a window mapped in
        // between is never managed: a first window is shown again until it is.
        QWidget first;
        first.setGeometry(0, 0, 50, 50);
        bool managed = false;
        for (int attempt = 0; attempt < 20 && !managed; ++attempt) {
            first.show();
            managed = QTest::qWaitFor([&] { return place(&first) >= 0; }, 1000);
            first.hide();
        }
        QVERIFY(managed);
    }

    // The wait came over one window (the update window); the main window is clicked again and again,
    // the second time while it is already the active window; a box shown meanwhile stays above the wait.
    void waitStaysAboveHoweverOftenAWindowIsClicked()
    {
        QWidget main, update, probe;
        main.setWindowTitle(QStringLiteral("main"));
        main.setGeometry(0, 0, 900, 650);
        update.setWindowTitle(QStringLiteral("update"));
        update.setGeometry(450, 150, 500, 400);
        probe.setWindowTitle(QStringLiteral("probe"));
        probe.setGeometry(1100, 600, 100, 80);
        for (QWidget* w : {&main, &update, &probe})
            w->show();
        QVERIFY(QTest::qWaitFor(
            [&] { return place(&main) >= 0 && place(&update) >= 0 && place(&probe) >= 0; }, 20000));
        update.activateWindow();
        update.raise();
        QVERIFY(
            QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == update.windowHandle(); }, 20000));

        WaitWindow wait;
        QWidget* form = waitForm();
        QVERIFY(form);
        QVERIFY(QTest::qWaitFor([&] { return place(form) > place(&update); }, 20000));

        for (int click = 1; click <= 3; ++click) {
            QVERIFY(raiseAsAClick(&main, &probe));
            QTest::qWait(50); // a raise of the wait window's own, after the click, has its turn
            QVERIFY2(place(form) > place(&main), qPrintable(QStringLiteral("click %1").arg(click)));
        }

        QMessageBox box(QMessageBox::Information, QStringLiteral("box"), QStringLiteral("box"),
                        QMessageBox::Ok, &main);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        QVERIFY(QTest::qWaitFor([&] { return place(&box) > place(form); }, 20000));
        // A click on the window behind the box: the window manager raises it, the program hands the focus
        // on to the box, the box comes back on top.
        for (int click = 1; click <= 2; ++click) {
            main.activateWindow();
            main.raise();
            QVERIFY(QTest::qWaitFor([&] { return place(&box) > place(form) && place(form) > place(&main); },
                                    20000));
        }
    }

    // A job shown in a progress window of the caller's own (an attach's copy, with its cancel button): a
    // click on another of the program's windows, whose input waits for the job, leaves the progress window
    // on top, where its cancel can be reached.
    void jobsOwnWindowStaysAboveWhenAWindowIsClicked()
    {
        QWidget main, progress, probe;
        main.setWindowTitle(QStringLiteral("main"));
        main.setGeometry(0, 0, 1300, 700);
        progress.setWindowTitle(QStringLiteral("progress"));
        progress.setGeometry(500, 300, 380, 120);
        probe.setWindowTitle(QStringLiteral("probe"));
        probe.setGeometry(1200, 650, 100, 80);
        for (QWidget* w : {&main, &probe})
            w->show();
        QVERIFY(QTest::qWaitFor([&] { return place(&main) >= 0 && place(&probe) >= 0; }, 20000));
        progress.show();
        QVERIFY(QTest::qWaitFor([&] { return place(&progress) > place(&main); }, 20000));

        std::atomic<bool> clicked = false;
        QList<bool> above;
        QTimer::singleShot(0, [&] {
            for (int click = 1; click <= 3; ++click) {
                above << raiseAsAClick(&main, &probe);
                QTest::qWait(50); // a raise of the progress window's own, after the click, has its turn
                above << (place(&progress) > place(&main));
            }
            clicked = true;
        });
        runJob(
            [&] {
                while (!clicked)
                    QThread::msleep(10);
            },
            &progress);
        QCOMPARE(above, QList<bool>(6, true));
    }
};

// A display and window manager of the test's own, ended with it.
class XSession
{
public:
    bool start()
    {
        // Xvfb picks a display no other server holds and writes its number to the pipe, so that test runs
        // side by side never share one.
        int number[2];
        if (::pipe(number) != 0)
            return false;
        m_server = ::fork();
        if (m_server == 0) {
            ::dup2(number[1], 3);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1366x768x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(number[1]);
        QByteArray display;
        pollfd ready{number[0], POLLIN, 0};
        char c = 0;
        while (m_server > 0 && !display.endsWith('\n') && ::poll(&ready, 1, 20000) == 1 &&
               ::read(number[0], &c, 1) == 1)
            display += c;
        ::close(number[0]);
        display = display.trimmed();
        if (display.isEmpty())
            return false;
        qputenv("DISPLAY", ':' + display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        return QProcess::startDetached(QStringLiteral("openbox"), {}, {}, &m_windowManager);
    }
    ~XSession()
    {
        for (qint64 pid : {m_windowManager, qint64(m_server)})
            if (pid > 0)
                ::kill(pid_t(pid), SIGTERM);
        if (m_server > 0)
            ::waitpid(m_server, nullptr, 0);
    }

private:
    pid_t m_server = 0;
    qint64 m_windowManager = 0;
};

int main(int argc, char** argv)
{
    XSession session;
    if (!session.start()) {
        qCritical("Xvfb or openbox did not start");
        return 1;
    }
    QApplication app(argc, argv);
    TestWaitStacking test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wait_stacking.moc"
