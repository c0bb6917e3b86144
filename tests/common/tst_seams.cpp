// The handler guard, the message recorder, the window registry and the wait window.
#include <QLabel>
#include <QtTest>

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

class TestSeams : public QObject
{
    Q_OBJECT
private slots:
    void guardShowsTheErrorsOwnText()
    {
        test::MessageRecorder messages;
        bool after = false;
        QVERIFY(!guarded([&] {
            throw DbError(QStringLiteral("Table 'x' doesn't exist"));
            after = true;
        }));
        QVERIFY(!after);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Table 'x' doesn't exist")});
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QVERIFY(guarded([] {}));
        QCOMPARE(messages.shown().size(), 1);
    }

    void recorderAnswersQuestions()
    {
        test::MessageRecorder messages;
        QVERIFY(Messages::question(QStringLiteral("q1")));
        messages.answer(QMessageBox::Cancel);
        QVERIFY(!Messages::confirm(QStringLiteral("q2")));
        QCOMPARE(messages.shown().at(1).buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }

    void openingReplacesTheCurrentInstance()
    {
        QPointer<Probe> first = WindowRegistry::fresh<Probe>(WindowKind::Normal);
        QCOMPARE(WindowRegistry::current<Probe>(), first.data());
        QVERIFY(first->isWindow());
        QPointer<Probe> second = WindowRegistry::fresh<Probe>(WindowKind::Tool);
        QCOMPARE(WindowRegistry::current<Probe>(), second.data());
        QVERIFY(first); // deleted later, never inside its own handler
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(second->windowFlags().testFlag(Qt::Tool));
        delete second;
        QVERIFY(!WindowRegistry::current<Probe>());
    }

    void waitWindowCannotBeClosedAndIsFreedOnEveryPath()
    {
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
        QVERIFY(waitForms().isEmpty());

        bool thrown = false;
        try {
            WaitWindow wait;
            throw DbError(QStringLiteral("lost connection"));
        } catch (const DbError&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(waitForms().isEmpty());
    }

    void layoutSwitchLocksAGroupOfTheDesktopsList_data()
    {
        QTest::addColumn<QString>("layouts");
        QTest::addColumn<QString>("wanted");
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
        const QStringList list = layouts.isEmpty() ? QStringList() : layouts.split(QLatin1Char(','));
        QCOMPARE(KeyboardLayout::groupFor(wanted, list), group);

        QList<int> locked;
        KeyboardLayout::setDesktop({[&] { return list; }, [&](int g) { locked << g; }});
        auto restore = qScopeGuard([] { KeyboardLayout::setDesktop({}); });
        KeyboardLayout::activate(wanted);
        KeyboardLayout::activate(wanted); // asked again: no second lock
        QCOMPARE(locked, group < 0 ? QList<int>() : QList<int>{group});
        QCOMPARE(KeyboardLayout::lastRequested(), wanted);
    }
};

QTEST_MAIN(TestSeams)
#include "tst_seams.moc"
