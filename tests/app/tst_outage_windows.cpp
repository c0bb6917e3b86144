// The clerk's acts while the database server is away or does not answer, and once it is back: a proxy
// between the program and the test server is cut, stalled and mended.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

#include "app/Main.h"
#include "common/AppState.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "persons/Ashkhas.h"
#include "persons/PersonsWiring.h"
#include "support/MessageRecorder.h"
#include "support/ServerAway.h"
#include "support/TcpProxy.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::TcpProxy;
using test::TestDatabase;

namespace {

namespace Texts {
const QString unreachable = test::ServerAway::unreachable;
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
} // namespace Texts

constexpr int bound = test::ServerAway::waitSeconds;

qint64 people(const TestDatabase& t)
{
    return test::ServerAway::rowsOf(t.admin(), QStringLiteral("ashkhas"));
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The server is away in the way named: "restart" refuses, "stall" takes connections and never answers.
void breakOff(TcpProxy& proxy, const QString& how)
{
    if (how == QStringLiteral("restart"))
        proxy.cut();
    else
        proxy.stall();
}

} // namespace

class TestOutageWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::ServerAway::shortenTheWait();
        appState().username = QStringLiteral("1");
        services() = Services();
        wirePersons();
    }
    void cleanup()
    {
        if (QWidget* w = WindowRegistry::current<TF_Ashkhas>())
            w->close();
        flushDeletes();
    }

    // ثبت while the server is away says so in Persian and stores nothing; ثبت again once the server is
    // back saves, with no restart and no wait for a timer.
    void aSaveWorksOnceTheServerIsBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("server restarted") << QStringLiteral("restart");
        QTest::newRow("server not answering") << QStringLiteral("stall");
    }
    void aSaveWorksOnceTheServerIsBack()
    {
        QFETCH(QString, how);
        TestDatabase t;
        TestDatabase::actAs(QStringLiteral("1"));
        TcpProxy proxy(t.settings());
        TDatabase::instance().open(proxy.route(t.settings()));
        MessageRecorder messages;
        auto* w = TF_Ashkhas::openNew();
        w->findChild<QLineEdit*>(QStringLiteral("name_ashkhas"))->setText(QStringLiteral("مریم احمدی"));
        w->findChild<QPlainTextEdit*>(QStringLiteral("tell_ashkhas"))
            ->setPlainText(QStringLiteral("09125550187"));
        breakOff(proxy, how);
        QElapsedTimer clock;
        clock.start();
        w->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        QVERIFY2(clock.elapsed() < (3 * bound + 2) * 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QVERIFY2(messages.texts().first().startsWith(Texts::unreachable + QLatin1Char('\n')),
                 qPrintable(messages.texts().first()));
        proxy.mend();
        QTest::qWait(300);
        QCOMPARE(people(t), 0);

        messages.clear();
        w->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        QCOMPARE(people(t), 1);
    }

    // The keep-alive of an idle program tells a server that is away with the same Persian sentence, and
    // its next tick finds the server back.
    void theKeepAliveTellsTheServerAwayInPersian_data() { aSaveWorksOnceTheServerIsBack_data(); }
    void theKeepAliveTellsTheServerAwayInPersian()
    {
        QFETCH(QString, how);
        TestDatabase t;
        TcpProxy proxy(t.settings());
        TDatabase::instance().open(proxy.route(t.settings()));
        MessageRecorder messages;
        services().checkForUpdates = [] {};
        TF_Main main;
        breakOff(proxy, how);
        QElapsedTimer clock;
        clock.start();
        main.timerStep();
        QVERIFY2(clock.elapsed() < (2 * bound + 2) * 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(messages.shown().size(), 1);
        const QString text = messages.texts().first();
        QVERIFY2(text.startsWith(Texts::unreachable + QLatin1Char('\n')), qPrintable(text));
        // The server's own words follow on their line, without the driver's words mixed in.
        QVERIFY2(!text.contains(QStringLiteral("QMYSQL")), qPrintable(text));
        proxy.mend();
        messages.clear();
        main.timerStep();
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM user")).toInt(), 1);
        services().checkForUpdates = {};
    }
};

QTEST_MAIN(TestOutageWindows)
#include "tst_outage_windows.moc"
