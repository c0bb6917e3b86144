// The handler guard, the message recorder, the window registry, the wait window and the dialogs' start.
#include <atomic>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/WaitForm.h"
#include "common/WindowRegistry.h"
#include "support/MessageRecorder.h"

using namespace vrn;

class Probe : public QWidget
{
    Q_OBJECT
};

// Answers every dialog with answer and lists the folders they were opened in.
class DialogAnswer : public DialogHandler
{
public:
    // Registers this object by address. The destructor sets no handler rather than the previous
    // one, so two instances must not overlap.
    DialogAnswer() { Dialogs::setHandler(this); }
    ~DialogAnswer() override { Dialogs::setHandler(nullptr); }
    // Returned as the user's choice by each dialog; empty stands for a cancel.
    QString answer;
    // One list for all four kinds of dialog, in call order, so a single comparison checks a whole
    // sequence.
    QStringList dirs;
    QString openFileName(QWidget*, const QString&, const QString& dir, const QString&) override
    {
        dirs << dir;
        return answer;
    }
    QStringList openFileNames(QWidget*, const QString&, const QString& dir, const QString&) override
    {
        dirs << dir;
        // A cancel has to give an empty list, not a list holding one empty name.
        return answer.isEmpty() ? QStringList() : QStringList{answer};
    }
    QString saveFileName(QWidget*, const QString&, const QString& dir, const QString&) override
    {
        dirs << dir;
        return answer;
    }
    QString existingDirectory(QWidget*, const QString&, const QString& dir) override
    {
        dirs << dir;
        return answer;
    }
};

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. A failed QVERIFY or QCOMPARE returns from the function it stands in, so whatever must
// be undone hangs on destructors and scope guards.
class TestSeams : public QObject
{
    Q_OBJECT
private slots:
    void guardShowsTheErrorsOwnText()
    {
        test::MessageRecorder messages;
        bool after = false;
        // The exception has to stop inside guarded, which turns it into a false result and one
        // message; the flag shows that the rest of the lambda was skipped.
        QVERIFY(!guarded([&] {
            throw DbError(QStringLiteral("Table 'x' doesn't exist"));
            after = true;
        }));
        QVERIFY(!after);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Table 'x' doesn't exist")});
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QVERIFY(guarded([] {}));
        // Still 1, the message from the failed call: a call that succeeds adds none.
        QCOMPARE(messages.shown().size(), 1);
    }

    void recorderAnswersQuestions()
    {
        test::MessageRecorder messages;
        // With no answer set the recorder agrees; after Cancel is set, the next question gives
        // false.
        QVERIFY(Messages::question(QStringLiteral("q1")));
        messages.answer(QMessageBox::Cancel);
        QVERIFY(!Messages::confirm(QStringLiteral("q2")));
        QCOMPARE(messages.shown().at(1).buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }

    void openingReplacesTheCurrentInstance()
    {
        // QPointer turns null when its widget is deleted, so the test can tell a pending deletion
        // from a finished one without touching freed memory.
        QPointer<Probe> first = WindowRegistry::fresh<Probe>(WindowKind::Normal);
        QCOMPARE(WindowRegistry::current<Probe>(), first.data());
        QVERIFY(first->isWindow());
        QPointer<Probe> second = WindowRegistry::fresh<Probe>(WindowKind::Tool);
        QCOMPARE(WindowRegistry::current<Probe>(), second.data());
        QVERIFY(first); // deleted later, never inside its own handler
        // Deferred deletions wait for an event loop, and none runs here, so they are delivered by
        // hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(second->windowFlags().testFlag(Qt::Tool));
        // Deleted directly, not by opening another: the registry must notice this too, or current
        // would hand out a dangling pointer.
        delete second;
        QVERIFY(!WindowRegistry::current<Probe>());
    }

    void waitWindowCannotBeClosedAndIsFreedOnEveryPath()
    {
        // Counts hidden forms as well, so an empty result means the form is destroyed and not
        // merely out of sight.
        auto waitForms = [] {
            QList<TF_WaitForm*> forms;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TF_WaitForm*>(w))
                    forms << f;
            return forms;
        };
        {
            WaitWindow wait;
            QCOMPARE(waitForms().size(), 1);
            TF_WaitForm* form = waitForms().first();
            QVERIFY(form->isVisible());
            QCOMPARE(form->size(), QSize(398, 202));
            QCOMPARE(form->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                     QStringLiteral("لطفا صبر کنید ..."));
            // Alt+F4 asks to close; the request is refused while the job runs.
            QVERIFY(!form->close());
            QVERIFY(form->isVisible());
            // The job's message boxes come above it.
            QVERIFY(!form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        }
        // No events are processed between the end of the scope and this check, so the form must be
        // destroyed at once, not by a deferred delete.
        QVERIFY(waitForms().isEmpty());

        bool thrown = false;
        try {
            // Unwinding destroys wait before the catch block runs.
            WaitWindow wait;
            throw DbError(QStringLiteral("lost connection"));
        } catch (const DbError&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(waitForms().isEmpty());
    }

    // A click on a window of the program while a job runs activates that window: the wait window comes
    // back above it, below what the job itself opened.
    void waitWindowStaysAboveTheProgramsWindows()
    {
        QWidget main;
        main.setObjectName(QStringLiteral("main"));
        main.resize(800, 500);
        main.show();
        main.activateWindow();
        // The wait window is tied to the window it comes over, so main must really be active
        // before WaitWindow is built.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // Qt sends ZOrderChange to a widget that is raised, so the filter lists the raised windows
        // by object name, in order. It returns false to let each event go on to its receiver.
        struct Raises : QObject
        {
            QStringList order;
            bool eventFilter(QObject* watched, QEvent* e) override
            {
                if (e->type() == QEvent::ZOrderChange)
                    if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow())
                        order << w->objectName();
                return false;
            }
        } raises;
        qApp->installEventFilter(&raises);
        // Declared after raises, so the filter is removed before the object it points to is
        // destroyed.
        const auto restore = qScopeGuard([&raises] { qApp->removeEventFilter(&raises); });

        WaitWindow wait;
        TF_WaitForm* form = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TF_WaitForm*>(w))
                form = f;
        QVERIFY(form);
        // Stacked with the window it came over: a window manager keeps it above that one.
        QVERIFY(form->windowHandle());
        QCOMPARE(form->windowHandle()->transientParent(), main.windowHandle());

        // Activation comes back from the platform later: wait for it.
        const auto activate = [](QWidget* w) {
            w->activateWindow();
            return QTest::qWaitFor([w] { return QGuiApplication::focusWindow() == w->windowHandle(); });
        };
        QVERIFY(activate(form));
        // Activating the form first makes the next activation a real change of focus; clearing
        // drops whatever that step raised.
        raises.order.clear();
        QVERIFY(activate(&main));
        QCOMPARE(raises.order, QStringList{QStringLiteral("F_WaitForm")});

        // A box the job shows stays above the wait window, whichever of the two is activated.
        QDialog box;
        box.setObjectName(QStringLiteral("box"));
        box.show();
        QVERIFY(activate(&box));
        // Whether main or the box is activated, the expected raises are the same. The cast gives
        // both list entries one type.
        for (QWidget* w : {&main, static_cast<QWidget*>(&box)}) {
            QVERIFY(activate(form));
            raises.order.clear();
            QVERIFY(activate(w));
            // The order matters: the wait window first and the box second leaves the box on top.
            QCOMPARE(raises.order, (QStringList{QStringLiteral("F_WaitForm"), QStringLiteral("box")}));
        }
        // The wait window's own activation moves nothing.
        raises.order.clear();
        QVERIFY(activate(form));
        QVERIFY(raises.order.isEmpty());
    }

    void waitJobKeepsTheWindowDrawnAndSetsInputAside()
    {
        // The job starts from a modal window, as the SMS window sends; a box opened during the job still
        // takes its answer.
        QDialog owner;
        owner.setModal(true);
        auto* button = new QPushButton(QStringLiteral("x"), &owner);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        int clicks = 0;
        // Counts clicks behind the job: 0 while it runs, 1 after the click that follows it, which
        // also proves the button works.
        connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        QDialog box;
        box.setModal(true);
        auto* answer = new QPushButton(QStringLiteral("y"), &box);
        int answers = 0;
        connect(answer, &QPushButton::clicked, [&answers] { ++answers; });

        // Counts the wait window's paints while the job runs.
        struct PaintCounter : QObject
        {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                // The comparison adds 1 for a paint event and 0 for others.
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } counter;
        const QString message = QStringLiteral("پشتیبان گیری");
        // Set on the GUI thread and polled by the job's thread, hence atomic.
        std::atomic<bool> release = false;
        bool jobRunningSeen = false;
        QPointer<TF_WaitForm> form;
        int ticks = 0;
        // Fires only if the GUI thread keeps handling events while runWithWaitWindow waits, so the
        // timer is itself part of the check.
        QTimer gui;
        gui.setInterval(10);
        connect(&gui, &QTimer::timeout, [&] {
            ++ticks;
            jobRunningSeen = waitJobRunning();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TF_WaitForm*>(w); f && f->isVisible() && !form) {
                    form = f;
                    f->installEventFilter(&counter);
                }
            if (!form)
                return;
            // Asks for a repaint on each tick; the counter grows only if the paint is really
            // delivered.
            form->update();
            // Happens once. The mouse click and the key press on the owner's button must be lost,
            // while the box opened during the job gets its click.
            if (ticks == 3) {
                QTest::mouseClick(button, Qt::LeftButton);
                QTest::keyClick(button, Qt::Key_Space);
                box.show();
                QTest::mouseClick(answer, Qt::LeftButton);
                box.hide();
            }
            // Lets two more ticks pass after the clicks of tick 3 and needs at least one paint
            // before the job may end.
            if (ticks >= 5 && counter.paints > 0)
                release = true;
        });
        gui.start();
        bool jobEnded = false;
        runWithWaitWindow(
            [&] {
                // If the GUI thread stands still, the job gives up after five seconds with release
                // still false, so the test fails with a message instead of hanging.
                QDeadlineTimer deadline(5000);
                while (!release && !deadline.hasExpired())
                    QThread::msleep(5);
                jobEnded = true;
            },
            message);
        gui.stop();

        QVERIFY(jobEnded);
        QVERIFY2(release, "the GUI thread's timers stood still or the wait window was not drawn");
        QVERIFY(jobRunningSeen);
        QVERIFY(!waitJobRunning());
        QVERIFY(!form); // freed
        QCOMPARE(clicks, 0);
        QCOMPARE(answers, 1);
        // Input reaches the program again once the job is done.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    // A job with a progress window of its own: the window's cancel button takes its click and ends the
    // job early, other windows' clicks are set aside, and the job's progress arrives on the GUI thread
    // in the order it was reported.
    void jobWithItsOwnWindowReportsProgressAndCancels()
    {
        QWidget other;
        auto* otherButton = new QPushButton(QStringLiteral("x"), &other);
        int otherClicks = 0;
        connect(otherButton, &QPushButton::clicked, [&otherClicks] { ++otherClicks; });
        other.show();
        QWidget window;
        auto* cancel = new QPushButton(QStringLiteral("انصراف"), &window);
        // Cancelling only sets a state: the job ends because its loop asks waitJobCancelled at
        // each step.
        connect(cancel, &QPushButton::clicked, [] { cancelJob(); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QList<qint64> seen;
        bool onGuiThread = true;
        std::atomic<qint64> reported = 0;
        QTimer gui;
        gui.setInterval(5);
        connect(&gui, &QTimer::timeout, [&] {
            // Waits for three steps, so there is progress to check before the cancel. The other
            // window is clicked first, while this tick has not yet cancelled anything.
            if (reported < 3)
                return;
            QTest::mouseClick(otherButton, Qt::LeftButton);
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        gui.start();
        bool cancelled = false;
        runJob(
            [&] {
                // Uncancelled, 100000 steps of at least 200 microseconds would take 20 seconds or
                // more, so the cancel arrives well before the end.
                for (qint64 i = 1; i <= 100000 && !waitJobCancelled(); ++i) {
                    reportJobProgress(i, 100000);
                    // Stored after the report, so once the job has ended it holds the last value
                    // handed over.
                    reported = i;
                    QThread::usleep(200);
                }
                cancelled = waitJobCancelled();
            },
            &window,
            [&](qint64 done, qint64 total) {
                onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
                // A failure here returns from the callback only: the test is marked as failed, but
                // the job runs on.
                QCOMPARE(total, 100000);
                seen << done;
            });
        gui.stop();

        QVERIFY(cancelled);
        QVERIFY(onGuiThread);
        QVERIFY(!seen.isEmpty());
        // The last report must have been delivered by the time runJob returns, although it crossed
        // threads.
        QCOMPARE(seen.last(), qint64(reported));
        // Index 0 holds 1, index 1 holds 2 and so on: no report lost, doubled or out of order.
        for (qsizetype i = 0; i < seen.size(); ++i)
            QCOMPARE(seen.at(i), i + 1);
        QCOMPARE(otherClicks, 0);
        QVERIFY(!waitJobRunning());
        // The next job starts uncancelled.
        runJob([&] { cancelled = waitJobCancelled(); }, &window);
        // The variable was still true from the first job, so false shows that the second job ran
        // and saw no cancel.
        QVERIFY(!cancelled);
    }

    void waitJobShowsItsMessageAndRethrowsOnTheGuiThread()
    {
        QString shown;
        QThread* thrownOn = nullptr;
        bool caught = false;
        try {
            runWithWaitWindow(
                [&] {
                    thrownOn = QThread::currentThread();
                    // Widgets may be read on the GUI thread only, so the job hands the lookup over
                    // and blocks until shown is filled. This works because the GUI thread goes on
                    // handling events during the job; otherwise each would wait for the other.
                    QMetaObject::invokeMethod(
                        qApp,
                        [&shown] {
                            for (QWidget* w : QApplication::topLevelWidgets())
                                if (qobject_cast<TF_WaitForm*>(w) && w->isVisible())
                                    shown = w->findChild<QLabel*>(QStringLiteral("Label1"))->text();
                        },
                        Qt::BlockingQueuedConnection);
                    throw DbError(QStringLiteral("lost connection"));
                },
                QStringLiteral("بازگردانی"));
        } catch (const DbError& e) {
            caught = true;
            QCOMPARE(e.text(), QStringLiteral("lost connection"));
        }
        QVERIFY(caught);
        // The pointer is compared but never followed, as that thread may have ended.
        QVERIFY(thrownOn && thrownOn != QThread::currentThread());
        QCOMPARE(shown, QStringLiteral("بازگردانی"));
        QVERIFY(!waitJobRunning());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TF_WaitForm*>(w));
    }

    void userFileDialogsStartInTheFolderLastChosenElseHome()
    {
        QTemporaryDir home, state, working, files;
        const QByteArray oldHome = qgetenv("HOME"), oldState = qgetenv("XDG_STATE_HOME");
        const QString oldWorking = QDir::currentPath();
        // Declared after the temporary folders, so it runs before they are deleted and the process
        // has left the working folder by then.
        auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            qputenv("XDG_STATE_HOME", oldState);
            QDir::setCurrent(oldWorking);
        });
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_STATE_HOME", state.path().toUtf8());
        // Different from home, so a dialog that fell back to the current folder would show up in
        // the list.
        QVERIFY(QDir::setCurrent(working.path()));
        const QString out = files.filePath(QStringLiteral("out"));
        const QString photos = files.filePath(QStringLiteral("photos"));
        QVERIFY(QDir().mkpath(out) && QDir().mkpath(photos));
        DialogAnswer dialog;

        // Nothing chosen yet: the home folder.
        Dialogs::saveFileName(nullptr, {}, {}, {});
        // A cancel remembers nothing.
        Dialogs::openFileName(nullptr, {}, {}, {});
        dialog.answer = out + QStringLiteral("/owners.xlsx");
        Dialogs::saveFileName(nullptr, {}, {}, {});
        // The folder of the file saved, also for a bare name offered in it.
        Dialogs::openFileNames(nullptr, {}, {}, {});
        // The answer is still the file in out, so the remembered folder stays the same.
        Dialogs::saveFileName(nullptr, {}, QStringLiteral("report.pdf"), {});
        // A folder chosen is remembered itself.
        dialog.answer = photos;
        Dialogs::existingDirectory(nullptr, {}, {});
        // A dialog given its own folder opens there and leaves the remembered one alone.
        dialog.answer = home.filePath(QStringLiteral("skin.qss"));
        Dialogs::openFileName(nullptr, {}, out, {});
        dialog.answer.clear();
        Dialogs::openFileName(nullptr, {}, {}, {});
        // A remembered folder that is gone: the home folder again.
        QVERIFY(QDir(photos).removeRecursively());
        Dialogs::openFileName(nullptr, {}, {}, {});

        // One entry per call: three in home until a file is chosen, out for the open, out with the
        // bare name, out for the folder choice, out as given, photos for the cancelled one, and
        // home once photos is gone.
        QCOMPARE(dialog.dirs,
                 (QStringList{home.path(), home.path(), home.path(), out, out + QStringLiteral("/report.pdf"),
                              out, out, photos, home.path()}));
        QVERIFY(!dialog.dirs.contains(working.path()));
        // Remembered across runs, in the user's state file.
        QVERIFY(QFile::exists(state.filePath(QStringLiteral("varnik/state.ini"))));
    }

    void layoutSwitchLocksAGroupOfTheDesktopsList_data()
    {
        QTest::addColumn<QString>("layouts");
        QTest::addColumn<QString>("wanted");
        // Position in the comma-separated list, counted from 0; -1 when nothing may be locked.
        QTest::addColumn<int>("group");
        QTest::newRow("persian second") << "us,ir" << KeyboardLayout::persian << 1;
        QTest::newRow("us first") << "us,ir" << KeyboardLayout::us << 0;
        QTest::newRow("persian first") << "ir,us" << KeyboardLayout::persian << 0;
        QTest::newRow("us after two others") << "de,ir,us" << KeyboardLayout::us << 2;
        QTest::newRow("no persian: nothing") << "us,de" << KeyboardLayout::persian << -1;
        QTest::newRow("persian alone, no us: nothing") << "ir" << KeyboardLayout::us << -1;
        QTest::newRow("a variant's name is not the layout") << "us,af" << KeyboardLayout::persian << -1;
        QTest::newRow("no list (no X server)") << "" << KeyboardLayout::persian << -1;
    }
    void layoutSwitchLocksAGroupOfTheDesktopsList()
    {
        QFETCH(QString, layouts);
        QFETCH(QString, wanted);
        QFETCH(int, group);
        // Splitting an empty text would give a list with one empty entry, not an empty list.
        const QStringList list = layouts.isEmpty() ? QStringList() : layouts.split(QLatin1Char(','));
        QCOMPARE(KeyboardLayout::groupFor(wanted, list), group);

        QList<int> locked;
        // The first function supplies the layouts, the second records the group locked. Both refer
        // to locals, so the guard below must take them out before those go.
        KeyboardLayout::setDesktop({[&] { return list; }, [&](int g) { locked << g; }});
        auto restore = qScopeGuard([] { KeyboardLayout::setDesktop({}); });
        KeyboardLayout::activate(wanted);
        KeyboardLayout::activate(wanted); // asked again: no second lock
        QCOMPARE(locked, group < 0 ? QList<int>() : QList<int>{group});
        // The request is remembered even when no group matched and nothing was locked.
        QCOMPARE(KeyboardLayout::lastRequested(), wanted);
    }
};

QTEST_MAIN(TestSeams)
#include "tst_seams.moc"
