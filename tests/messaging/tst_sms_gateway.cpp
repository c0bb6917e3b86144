// The compose window's send and balance through the live gateway, against a local HTTP server: batches,
// each batch recorded by its own reply, a send that went in part and the press after it, a request that
// got no answer, the error messages, the encoding of the request, the time-out, a recording that fails,
// a name lookup that never ends, the wait while a gateway hangs, and an older table.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <dlfcn.h>
#include <netdb.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

#include "SmsFixture.h"
#include "messaging/SmsDelivery.h"
#include "messaging/SmsGateway.h"
#include "messaging/SmsStore.h"
#include "messaging/Sms_ersal.h"
#include "data/SaveMarks.h"
#include "support/ServerAway.h"
#include "support/SmallFileSystem.h"
#include "support/TcpProxy.h"

using namespace vrn;
using namespace vrn::test;
using vrn::test::ServerAway::rowsOf;

namespace {

// An office whose name server does not answer: the lookup of this one name hangs for 20 s, or until the
// test lets it go.
const char hangingName[] = "lookup-hangs.invalid";
std::atomic<bool> lookupReleased{false};
std::atomic<int> lookupsStarted{0};
std::atomic<int> lookupsHanging{0};

} // namespace

// The resolver thread of libcurl calls this one (the executable exports it); every other name goes on to
// the C library's.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res)
{
    if (node && std::strcmp(node, hangingName) == 0) {
        ++lookupsStarted;
        ++lookupsHanging;
        for (int i = 0; i < 2000 && !lookupReleased; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        --lookupsHanging;
        return EAI_AGAIN;
    }
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto next = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(node, service, hints, res);
}

namespace {

// Every address of the senders names the hanging host. Going, it lets the lookups go and waits for them,
// so that no thread of the test is left sleeping in them at exit.
struct HangingLookup
{
    HangingLookup()
    {
        lookupReleased = false;
        qputenv("VRN_SMS_URL", QByteArray("http://") + hangingName + "/v1/");
        qputenv("VRN_SMS_SOAP_URL", QByteArray("http://") + hangingName + "/services/SMSBox/service");
        qputenv("VRN_SMS_REST_URL", QByteArray("http://") + hangingName + "/rest_sms_boxs/Send.json");
    }
    ~HangingLookup()
    {
        lookupReleased = true;
        QElapsedTimer waited;
        waited.start();
        while (lookupsHanging > 0 && waited.elapsed() < 30000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
};

const QString upgradeRequest = QStringLiteral("لطفا از صفحه تنظیمات کلی، پایگاه داده را بروزرسانی کنید");
const QString message401 = QStringLiteral("اعتبار کافی نیست") + QLatin1Char('\r') + QStringLiteral("یا") +
                           QLatin1Char('\r') + QStringLiteral("کد شناسه وب سرویس نامعتبر است");

// The compose window driven through its controls.
struct Compose
{
    TF_Sms_ersal w;

    QPlainTextEdit* memo(const char* name) { return w.findChild<QPlainTextEdit*>(QString::fromLatin1(name)); }
    QLabel* label(const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name)); }
    void click(const char* name) { w.findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    void fill(const QStringList& numbers, const QString& text)
    {
        memo("telephone")->setPlainText(numbers.join(QLatin1Char('\n')));
        memo("matn_payamak")->setPlainText(text);
    }
    bool empty()
    {
        return memo("telephone")->toPlainText().isEmpty() && memo("matn_payamak")->toPlainText().isEmpty();
    }
    // The numbers the next press sends to.
    QStringList recipients() { return w.recipients(); }
};

QList<int> repeated(int n, int value)
{
    return QList<int>(n, value);
}

} // namespace

class TestSmsGateway : public QObject
{
    Q_OBJECT

private slots:
    void sendsInBatchesOfFifty_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("50") << 50 << QList<int>{50};
        QTest::newRow("51") << 51 << QList<int>{50, 1};
        QTest::newRow("100") << 100 << QList<int>{50, 50};
        QTest::newRow("120") << 120 << QList<int>{50, 50, 20};
    }
    void sendsInBatchesOfFifty()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, sizes);
        SmsFixture f;
        Compose c;
        const QStringList numbers = SmsFixture::numbers(count);
        c.fill(numbers, QStringLiteral("سلام"));
        QCOMPARE(c.label("tedad_tell")->text(), QString::number(count));
        f.accept(int(sizes.size()));
        f.balance();
        c.click("BitBtn1");

        const QList<QStringList> batches = f.sentBatches();
        QCOMPARE(batches.size(), sizes.size());
        QStringList sentTo;
        for (int i = 0; i < batches.size(); ++i) {
            QCOMPARE(batches[i].size(), sizes[i] + 1);
            QCOMPARE(batches[i].last(), QString()); // every number is followed by a comma
            sentTo << batches[i].mid(0, sizes[i]);
        }
        QCOMPARE(sentTo, numbers);
        QCOMPARE(f.server.paths().last(), QStringLiteral("/v1/k#y/1/account/balance.json"));
        QCOMPARE(f.results(), repeated(count, -1));
        QCOMPARE(f.logLines().size(), count);
        QCOMPARE(f.logLines().first(), SmsTexts::sentLog + numbers.first());
        const QStringList shown = f.messages.texts();
        QCOMPARE(shown.size(), 3); // the question, the success, the balance
        QCOMPARE(shown.at(1), SmsTexts::sent);
        QCOMPARE(f.messages.shown().at(1).icon, MessageIcon::Information);
        QVERIFY(c.empty());
        QCOMPARE(c.label("tedad_tell")->text(), QStringLiteral("0"));
        QCOMPARE(c.label("mande_sharj")->text(), QStringLiteral("12500,00"));
    }

    void askFirstAndCancelSendsNothing()
    {
        SmsFixture f;
        Compose c;
        c.fill(SmsFixture::numbers(2), QStringLiteral("خط اول\nخط دوم"));
        f.messages.answer(QMessageBox::Cancel);
        c.click("BitBtn1");
        QCOMPARE(f.messages.texts(),
                 QStringList{QStringLiteral(
                     "آیا از ارسال متن زیر به 2 شماره تلفن مطمئن هستید؟\r\nخط اول\r\nخط دوم")});
        QCOMPARE(f.messages.shown().first().icon, MessageIcon::Warning);
        QVERIFY(f.server.requests().isEmpty());
        QVERIFY(f.rows().isEmpty());
        QVERIFY(!c.empty());
    }

    // A batch is recorded by its own reply; the first failure ends the send. The text stays, and so do the
    // numbers that did not go: those the gateway took, or may have taken (an answer that does not say the
    // batch was refused), leave the box and the message counts each kind.
    void eachBatchIsRecordedByItsOwnReply_data()
    {
        QTest::addColumn<QList<QByteArray>>("replies"); // "status:body"
        QTest::addColumn<int>("requests");
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<QString>("message");
        const QList<int> firstAccepted = repeated(50, -1) + repeated(70, 0);
        const QList<int> firstUnclear = repeated(50, 2) + repeated(70, 0);
        const QString unclearSummary = QStringLiteral(
            "\r\rتایید نشده: 50 شماره (از فهرست برداشته شد)\rارسال نشد: 70 شماره (در فهرست ماند)");
        QTest::newRow("401 on the second request")
            << QList<QByteArray>{"200:" + SmsFixture::status("200"), "401:no"} << 2 << firstAccepted
            << message401 + QStringLiteral("\r\rارسال شد: 50 شماره\rارسال نشد: 70 شماره (در فهرست ماند)");
        QTest::newRow("status.code 500 first")
            << QList<QByteArray>{"200:" + SmsFixture::status("500"), "200:" + SmsFixture::status("200")} << 1
            << repeated(120, 0)
            << SmsTexts::connectionStart + QStringLiteral("کد پاسخ سرور: \u2066500\u2069");
        QTest::newRow("status.code as text")
            << QList<QByteArray>{"200:" + SmsFixture::status("\"200\""),
                                 "200:" + SmsFixture::status("\"422\"")}
            << 2 << firstAccepted
            << QStringLiteral("درگاه ارسالی نامعتبر است") +
                   QStringLiteral("\r\rارسال شد: 50 شماره\rارسال نشد: 70 شماره (در فهرست ماند)");
        QTest::newRow("not JSON") << QList<QByteArray>{"200:<html>ok</html>"} << 1 << firstUnclear
                                  << SmsTexts::unclearStart +
                                         QStringLiteral("پاسخ سرور در قالب مورد انتظار نبود") +
                                         unclearSummary;
        QTest::newRow("no status.code")
            << QList<QByteArray>{"200:{\"status\":{\"message\":\"ok\"}}"} << 1 << firstUnclear
            << SmsTexts::unclearStart + QStringLiteral("پاسخ سرور \u2066status.code\u2069 را نداشت") +
                   unclearSummary;
        QTest::newRow("HTTP 500") << QList<QByteArray>{"500:oops"} << 1 << firstUnclear
                                  << SmsTexts::unclearStart +
                                         QStringLiteral(
                                             "سرور با خطای 500 پاسخ داد: \u2066Internal Server Error\u2069") +
                                         unclearSummary;
    }
    void eachBatchIsRecordedByItsOwnReply()
    {
        QFETCH(QList<QByteArray>, replies);
        QFETCH(int, requests);
        QFETCH(QList<int>, results);
        QFETCH(QString, message);
        SmsFixture f;
        Compose c;
        for (const QByteArray& r : replies)
            f.server.script(r.left(r.indexOf(':')).toInt(), r.mid(r.indexOf(':') + 1));
        c.fill(SmsFixture::numbers(120), QStringLiteral("متن"));
        c.click("BitBtn1");
        QCOMPARE(f.server.requests().size(), requests); // nothing sent again, no balance
        QCOMPARE(f.results(), results);
        QCOMPARE(f.messages.texts().mid(1), QStringList{message});
        QCOMPARE(f.messages.shown().at(1).icon, MessageIcon::Error);
        QCOMPARE(f.logLines().count(SmsTexts::notSentLog + SmsFixture::numbers(1, 119).first()), 1);
        QCOMPARE(c.memo("matn_payamak")->toPlainText(), QStringLiteral("متن"));
        const int left = int(results.count(0));
        QCOMPARE(c.recipients(), SmsFixture::numbers(left, 120 - left));
        QCOMPARE(c.label("tedad_tell")->text(), QString::number(left));
    }

    // Credit runs out after the first batch; after topping up, the second press sends only what did not
    // go, and no number is paid for twice.
    void partialAcceptanceThenSecondPress()
    {
        SmsFixture f;
        Compose c;
        const QStringList numbers = SmsFixture::numbers(120);
        c.fill(numbers, QStringLiteral("متن"));
        f.accept();
        f.server.script(401, "{}");
        c.click("BitBtn1");
        QCOMPARE(f.messages.texts().mid(1),
                 QStringList{message401 +
                             QStringLiteral("\r\rارسال شد: 50 شماره\rارسال نشد: 70 شماره (در فهرست ماند)")});
        QCOMPARE(c.recipients(), numbers.mid(50));
        QCOMPARE(c.memo("matn_payamak")->toPlainText(), QStringLiteral("متن"));

        f.messages.clear();
        f.server.clear();
        f.accept(2);
        f.balance();
        c.click("BitBtn1");
        QVERIFY(f.messages.texts().first().contains(QStringLiteral(" 70 ")));
        const QList<QStringList> batches = f.sentBatches();
        QCOMPARE(batches.size(), 2);
        QCOMPARE(batches.at(0).mid(0, 50) + batches.at(1).mid(0, 20), numbers.mid(50));
        QCOMPARE(f.results(), repeated(50, -1) + repeated(70, 0) + repeated(70, -1));
        QCOMPARE(f.messages.texts().at(1), SmsTexts::sent);
        QVERIFY(c.empty());
    }

    // The gateway closes the connection once it has read a batch's request: the request arrives once,
    // the batch is not confirmed (neither sent nor refused), the send stops, and only the numbers that
    // were never asked for stay in the box.
    void unansweredBatchIsNotConfirmed_data()
    {
        QTest::addColumn<int>("dropped"); // the batch whose connection closes, from 0
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("summary");
        QTest::newRow("the only batch") << 0 << 30 << repeated(30, 2) << 0
                                        << QStringLiteral("\r\rتایید نشده: 30 شماره (از فهرست برداشته شد)");
        QTest::newRow("the first batch of two")
            << 0 << 60 << repeated(50, 2) + repeated(10, 0) << 10
            << QStringLiteral(
                   "\r\rتایید نشده: 50 شماره (از فهرست برداشته شد)\rارسال نشد: 10 شماره (در فهرست ماند)");
        QTest::newRow("the second batch of three")
            << 1 << 120 << repeated(50, -1) + repeated(50, 2) + repeated(20, 0) << 20
            << QStringLiteral(
                   "\r\rارسال شد: 50 شماره\rتایید نشده: 50 شماره (از فهرست برداشته شد)\rارسال نشد: 20 شماره (در فهرست ماند)");
    }
    void unansweredBatchIsNotConfirmed()
    {
        QFETCH(int, dropped);
        QFETCH(int, count);
        QFETCH(QList<int>, results);
        QFETCH(int, left);
        QFETCH(QString, summary);
        SmsFixture f;
        Compose c;
        const QStringList numbers = SmsFixture::numbers(count);
        c.fill(numbers, QStringLiteral("متن"));
        f.accept(dropped);
        f.server.scriptDrop();
        c.click("BitBtn1");
        QCOMPARE(f.server.requests().size(), dropped + 1);
        QCOMPARE(f.results(), results);
        const QStringList shown = f.messages.texts();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1), SmsTexts::unconfirmedStart +
                                  QStringLiteral("ارتباط با سرور پیش از رسیدن پاسخ قطع شد") + summary);
        QCOMPARE(f.logLines().count(SmsTexts::unconfirmedLog + numbers.at(dropped * 50)), 1);
        QCOMPARE(c.recipients(), numbers.mid(count - left));
        QCOMPARE(c.memo("matn_payamak")->toPlainText(), QStringLiteral("متن"));
    }

    void httpStatusesOfTheTable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("400") << 400 << QStringLiteral("پارامترها ناقص هستند");
        QTest::newRow("401") << 401 << message401;
        QTest::newRow("403") << 403 << QStringLiteral("آدرس IP غیر مجاز");
        QTest::newRow("411") << 411 << QStringLiteral("گیرنده نامعتبر");
        QTest::newRow("413") << 413 << QStringLiteral("تعداد گیرندگان بیش از ۱۰۰ شماره است.");
        QTest::newRow("422") << 422 << QStringLiteral("درگاه ارسالی نامعتبر است");
    }
    void httpStatusesOfTheTable()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        SmsFixture f;
        Compose c;
        // A line number that holds "400" must not pass for a status.
        runtimeSettings().sms.sms_line_no = QStringLiteral("30004001");
        f.server.script(status, "{}");
        c.fill({QStringLiteral("09124000187")}, QStringLiteral("x"));
        c.click("BitBtn1");
        QCOMPARE(f.messages.texts().mid(1), QStringList{message});
        QCOMPARE(f.results(), QList<int>{0});
    }

    // A proxy or load balancer in front of the gateway got no whole answer from it, or the gateway answered
    // with a server error: it may have sent the batch, so it is not confirmed and leaves the box. A refusal
    // (503, 400, 429) is not sent. The next press sends only what is left, never a number twice.
    void lostAnswerIsNotConfirmed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<QString>("message");
        const QString lost = QStringLiteral(
            "\r\rتایید نشده: 50 شماره (از فهرست برداشته شد)\rارسال نشد: 10 شماره (در فهرست ماند)");
        const QList<std::pair<int, QString>> lostOnTheWay = {
            {502, QStringLiteral("Bad Gateway")},
            {504, QStringLiteral("Gateway Timeout")},
            {520, QStringLiteral("Web Server Returned an Unknown Error")},
            {521, QStringLiteral("Web Server Is Down")},
            {522, QStringLiteral("Connection Timed Out")},
            {523, QStringLiteral("Origin Is Unreachable")},
            {524, QStringLiteral("A Timeout Occurred")}};
        for (const auto& [status, reason] : lostOnTheWay)
            QTest::addRow("%d", status)
                << status << repeated(50, 2) + repeated(10, 0)
                << SmsTexts::unconfirmedStart +
                       QStringLiteral("سرور با خطای %1 پاسخ داد: \u2066").arg(status) + reason +
                       QStringLiteral("\u2069") + lost;
        for (const auto& [status, reason] : {std::pair{500, QStringLiteral("Internal Server Error")},
                                             std::pair{501, QStringLiteral("Not Implemented")}})
            QTest::addRow("%d", status)
                << status << repeated(50, 2) + repeated(10, 0)
                << SmsTexts::unclearStart + QStringLiteral("سرور با خطای %1 پاسخ داد: \u2066").arg(status) +
                       reason + QStringLiteral("\u2069") + lost;
        QTest::newRow("503") << 503 << repeated(60, 0)
                             << SmsTexts::connectionStart +
                                    QStringLiteral(
                                        "سرور با خطای 503 پاسخ داد: \u2066Service Unavailable\u2069");
        QTest::newRow("400") << 400 << repeated(60, 0) << QStringLiteral("پارامترها ناقص هستند");
        QTest::newRow("429") << 429 << repeated(60, 0)
                             << SmsTexts::connectionStart +
                                    QStringLiteral(
                                        "سرور با خطای 429 پاسخ داد: \u2066Too Many Requests\u2069");
    }
    void lostAnswerIsNotConfirmed()
    {
        QFETCH(int, status);
        QFETCH(QList<int>, results);
        QFETCH(QString, message);
        SmsFixture f;
        Compose c;
        const QStringList numbers = SmsFixture::numbers(60);
        c.fill(numbers, QStringLiteral("متن"));
        f.server.script(HttpServer::Reply{status, "<html>error</html>", "text/html"});
        c.click("BitBtn1");
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.results(), results);
        QCOMPARE(f.messages.texts().mid(1), QStringList{message});
        const QStringList left = numbers.mid(60 - int(results.count(0)));
        QCOMPARE(c.recipients(), left);
        QCOMPARE(c.memo("matn_payamak")->toPlainText(), QStringLiteral("متن"));

        f.server.clear();
        f.accept(int(left.size() + 49) / 50);
        f.balance();
        c.click("BitBtn1");
        QStringList sentAgain;
        for (const QStringList& batch : f.sentBatches())
            sentAgain << batch.mid(0, batch.size() - 1); // each list ends with a comma
        QCOMPARE(sentAgain, left);
    }

    // A message of nothing but blanks is refused before the question, by either sender.
    void emptyTextIsRefusedBeforeAsking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        for (const char* button : {"BitBtn1", "ersal"}) {
            QTest::addRow("empty, %s", button) << QString() << button;
            QTest::addRow("blanks and lines, %s", button) << QStringLiteral(" \n\t \n") << button;
        }
    }
    void emptyTextIsRefusedBeforeAsking()
    {
        QFETCH(QString, text);
        QFETCH(QString, button);
        SmsFixture f;
        Compose c;
        c.fill(SmsFixture::numbers(2), text);
        f.accept();
        c.w.findChild<QPushButton*>(button)->click();
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("متن پیامک وارد نشده است")});
        QCOMPARE(f.messages.shown().first().icon, MessageIcon::Warning);
        QVERIFY(f.server.requests().isEmpty());
        QVERIFY(f.rows().isEmpty());
        QCOMPARE(c.recipients().size(), 2);
    }

    // The send checks the right again once its question is answered: meanwhile another workstation
    // withdrew the right or deleted the account. Nothing goes to the gateway and nothing is recorded.
    void rightLostWhileAskingSendsNothing_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("right withdrawn") << "UPDATE user SET sms = 0 WHERE user_name = 'sara'";
        QTest::newRow("account deleted") << "DELETE FROM user WHERE user_name = 'sara'";
    }
    void rightLostWhileAskingSendsNothing()
    {
        QFETCH(QString, meanwhile);
        SmsFixture f;
        appState().username = QStringLiteral("sara");
        appState().userId = f.db.addAccount(QStringLiteral("sara"), {QStringLiteral("sms")});
        Compose c;
        c.fill(SmsFixture::numbers(2), QStringLiteral("سلام"));
        f.accept();
        f.balance();
        f.messages.whileAsking([&] { QVERIFY(QSqlQuery(f.db.admin()).exec(meanwhile)); });
        c.click("BitBtn1");
        QCOMPARE(f.messages.texts().mid(1),
                 QStringList{QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!")});
        QVERIFY(f.server.requests().isEmpty());
        QVERIFY(f.rows().isEmpty());
        QVERIFY(f.logLines().isEmpty());
        QVERIFY(!c.empty());
        appState().userId = 0;
    }

    // Once the messages went to the gateway they are recorded and the clerk is told they went, whatever
    // became of the right or the account while the gateway answered; nothing more is asked of the gateway.
    void whatWentOutIsRecordedWhateverTheRight_data() { rightLostWhileAskingSendsNothing_data(); }
    void whatWentOutIsRecordedWhateverTheRight()
    {
        QFETCH(QString, meanwhile);
        SmsFixture f;
        appState().username = QStringLiteral("sara");
        appState().userId = f.db.addAccount(QStringLiteral("sara"), {QStringLiteral("sms")});
        Compose c;
        c.fill(SmsFixture::numbers(2), QStringLiteral("سلام"));
        f.server.script(HttpServer::Reply{200, SmsFixture::status("200"), "application/json", {}, 300});
        f.balance();
        // While the send waits on the gateway.
        QTimer::singleShot(0, [&] { QVERIFY(QSqlQuery(f.db.admin()).exec(meanwhile)); });
        c.click("BitBtn1");
        QCOMPARE(f.messages.texts().mid(1), QStringList{SmsTexts::sent});
        QCOMPARE(f.sentBatches().size(), 1);
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.results(), repeated(2, -1));
        QCOMPARE(f.rows().first().user, QStringLiteral("sara"));
        QVERIFY(c.empty());
        appState().userId = 0;
    }

    void emptyListMakesNoRequest()
    {
        SmsFixture f;
        Compose c;
        c.fill({}, QStringLiteral("متن"));
        c.click("BitBtn1");
        QVERIFY(f.server.requests().isEmpty());
        QCOMPARE(f.messages.texts().mid(1),
                 QStringList{SmsTexts::connectionStart +
                             QStringLiteral("شماره‌ای برای ارسال نیست")});
        QVERIFY(f.rows().isEmpty());
    }

    // Each value is encoded apart: the text arrives whole, the key stays one path segment.
    void requestCarriesTheTextWhole()
    {
        SmsFixture f;
        Compose c;
        const QString text = QStringLiteral("a&b#c+d%e=f g?h/i\nسلام ۱۲ ي ی");
        c.fill({QStringLiteral("09125550187"), QStringLiteral("۰۹۳۶۵۵۵۰۱۴۲")}, text);
        f.accept();
        f.balance();
        c.click("BitBtn1");
        const HttpServer::Request& r = f.server.requests().first();
        QCOMPARE(r.method, QByteArray("GET"));
        QVERIFY2(r.target.startsWith(
                     "/v1/%20k%23y%2F1%20/sms/send.json?gateway=3000123&to=09125550187,09365550142,&text=") ||
                     r.target.startsWith(
                         "/v1/k%23y%2F1/sms/send.json?gateway=3000123&to=09125550187,09365550142,&text="),
                 r.target.constData());
        QCOMPARE(r.queryValue(QStringLiteral("text")), QStringLiteral("a&b#c+d%e=f g?h/i\r\nسلام ۱۲ ي ی"));
        QCOMPARE(r.queryValue(QStringLiteral("gateway")), QStringLiteral("3000123"));
        QCOMPARE(f.server.requests().at(1).path(), QStringLiteral("/v1/k#y/1/account/balance.json"));
        const QList<SmsRow> rows = f.rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).phone, QStringLiteral("09365550142"));
        QCOMPARE(rows.at(0).text, QStringLiteral("a&b#c+d%e=f g?h/i\r\nسلام ۱۲ ي ی"));
        QCOMPARE(rows.at(0).user, QStringLiteral("1"));
    }

    void placeholdersAreReplacedBeforeSending()
    {
        SmsFixture f;
        Compose c;
        c.fill({QStringLiteral("09125550187")},
               SmsTexts::officeName + QStringLiteral(" ") + SmsTexts::officeName);
        QCOMPARE(c.memo("matn_payamak")->toPlainText(), QStringLiteral("املاک نمونه املاک نمونه"));
        QCOMPARE(c.label("tedad_horoof")->text(), QStringLiteral("23"));
        QCOMPARE(c.label("tedad_payamak")->text(), QStringLiteral("1"));
        f.accept();
        f.balance();
        c.click("BitBtn1");
        QCOMPARE(f.server.requests().first().queryValue(QStringLiteral("text")),
                 QStringLiteral("املاک نمونه املاک نمونه"));
    }

    // A tag nothing fills is named before the send, and the clerk may go back to the text: then nothing
    // goes out and the window keeps it. It is sent as it is only when the clerk chooses so; the office
    // tags are filled as ever.
    void anUnfilledTagIsNamedBeforeTheSend_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("anyway");
        QTest::newRow("back to the text") << "BitBtn1" << false;
        QTest::newRow("back to the text, the other sender") << "ersal" << false;
        QTest::newRow("sent as it is") << "BitBtn1" << true;
    }
    void anUnfilledTagIsNamedBeforeTheSend()
    {
        QFETCH(QString, button);
        QFETCH(bool, anyway);
        SmsFixture f;
        Compose c;
        c.fill(SmsFixture::numbers(2),
               SmsTexts::officeName + QStringLiteral(": مشتری گرامی #نام شخص# تولدتان مبارک"));
        const QString text = c.memo("matn_payamak")->toPlainText();
        QCOMPARE(text, QStringLiteral("املاک نمونه: مشتری گرامی #نام شخص# تولدتان مبارک"));
        f.accept();
        f.balance();
        if (!anyway)
            f.messages.answer(QMessageBox::Cancel);
        c.w.findChild<QPushButton*>(button)->click();
        QCOMPARE(f.messages.texts().first(),
                 QStringLiteral("برچسب «#نام شخص#» در متن پیامک پر نمی شود و همان گونه که نوشته شده به "
                                "گیرندگان می رسد.\r\nآیا با همین متن ارسال شود؟"));
        QCOMPARE(f.messages.shown().first().icon, MessageIcon::Warning);
        if (anyway) {
            QCOMPARE(f.messages.texts().at(2), SmsTexts::sent);
            QCOMPARE(f.server.requests().first().queryValue(QStringLiteral("text")), text);
            QCOMPARE(f.results(), repeated(2, -1));
        } else {
            QCOMPARE(f.messages.texts().size(), 1);
            QVERIFY(f.server.requests().isEmpty());
            QVERIFY(f.rows().isEmpty());
            QCOMPARE(c.memo("matn_payamak")->toPlainText(), text);
            QCOMPARE(c.recipients().size(), 2);
        }
    }

    // The request went out and nothing came back in time: the batch may have gone.
    void silentGatewayTimesOut()
    {
        SmsFixture f;
        SmsTimeouts::set(300, 300);
        Compose c;
        f.server.script(HttpServer::Reply{200, {}, "application/json", {}, 0, /*silent=*/true});
        c.fill(SmsFixture::numbers(60), QStringLiteral("x"));
        c.click("BitBtn1");
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(
            f.messages.texts().mid(1),
            QStringList{
                SmsTexts::unconfirmedStart + QStringLiteral("سرور در 0.3 ثانیه پاسخ نداد") +
                QStringLiteral(
                    "\r\rتایید نشده: 50 شماره (از فهرست برداشته شد)\rارسال نشد: 10 شماره (در فهرست ماند)")});
        QCOMPARE(f.results(), repeated(50, 2) + repeated(10, 0));
        QCOMPARE(c.recipients(), SmsFixture::numbers(10, 50));
    }

    // The name server does not answer: the request never goes out, so nothing may have been sent. The send
    // and the balance give up at their time-out (300 ms here) and do not wait for the lookup to end (20 s).
    void hangingLookupEndsAtTheTimeOut_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<int>>("results");
        const QString noAnswer = SmsTexts::connectionStart + QStringLiteral("سرور در 0.3 ثانیه پاسخ نداد");
        QTest::newRow("send") << QStringLiteral("BitBtn1") << noAnswer << QList<int>{0, 0};
        QTest::newRow("balance") << QStringLiteral("BitBtn2") << noAnswer << QList<int>{};
        QTest::newRow("REST send") << QStringLiteral("rest") << noAnswer << QList<int>{};
        QTest::newRow("SOAP send") << QStringLiteral("soap") << noAnswer << QList<int>{};
    }
    void hangingLookupEndsAtTheTimeOut()
    {
        QFETCH(QString, press);
        QFETCH(QString, message);
        QFETCH(QList<int>, results);
        SmsFixture f;
        HangingLookup lookup;
        SmsTimeouts::set(300, 300);
        Compose c;
        const QStringList numbers = SmsFixture::numbers(2);
        c.fill(numbers, QStringLiteral("متن"));
        const int started = lookupsStarted;
        QElapsedTimer clock;
        clock.start();
        if (press == QLatin1String("rest")) {
            SmsRestSender rest;
            deliverSms(rest, numbers, QStringLiteral("متن"), nullptr);
        } else if (press == QLatin1String("soap")) {
            SmsSoapSender soap;
            deliverSms(soap, numbers, QStringLiteral("متن"), nullptr);
        } else {
            c.click(qPrintable(press));
        }
        const qint64 took = clock.elapsed();
        // The lookup did hang (libcurl's resolver thread may reach it only after the time-out on a busy
        // machine).
        QTRY_VERIFY_WITH_TIMEOUT(lookupsStarted > started, 5000);
        QVERIFY2(took < 10000, qPrintable(QStringLiteral("%1 ms").arg(took)));
        QCOMPARE(f.messages.texts().last(), message);
        QCOMPARE(f.results(), results);
        QCOMPARE(c.recipients(), numbers);
    }

    // The gateway takes the request and never answers: while the press waits, the event loop runs, the
    // wait window is up, and what the clerk types or clicks in the compose window does nothing.
    void hangingGatewayShowsTheWait_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        const QString noAnswer = QStringLiteral("سرور در 0.3 ثانیه پاسخ نداد");
        const QString unconfirmed = SmsTexts::unconfirmedStart + noAnswer +
                                    QStringLiteral("\r\rتایید نشده: 2 شماره (از فهرست برداشته شد)");
        QTest::newRow("send") << QStringLiteral("BitBtn1") << unconfirmed;
        QTest::newRow("balance") << QStringLiteral("BitBtn2") << SmsTexts::connectionStart + noAnswer;
        QTest::newRow("SOAP send") << QStringLiteral("ersal") << unconfirmed;
    }
    void hangingGatewayShowsTheWait()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        SmsFixture f;
        SmsTimeouts::set(300, 300);
        f.server.script(HttpServer::Reply{200, {}, "application/json", {}, 0, /*silent=*/true});
        Compose c;
        c.fill(SmsFixture::numbers(2), QStringLiteral("متن"));
        c.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c.w));
        const auto waitShown = []() -> QWidget* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("F_WaitForm") && w->isVisible())
                    return w;
            return nullptr;
        };
        // The clerk types and clicks while the wait runs, however long the press takes to get there: at a
        // second look at the same wait window, the first being the one its showing itself makes.
        bool fired = false;
        QPointer<QWidget> seen;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &c.w, [&] {
            QWidget* shown = waitShown();
            if (fired || !shown || shown != seen) {
                seen = shown;
                return;
            }
            fired = true;
            QTest::keyClicks(c.memo("matn_payamak"), QStringLiteral("zz"));
            QTest::mouseClick(c.w.findChild<QPushButton*>(QStringLiteral("BitBtn5")), Qt::LeftButton);
        });
        poll.start();
        c.click(qPrintable(button));
        poll.stop();
        QVERIFY(fired);
        QVERIFY(!waitShown());
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(c.memo("matn_payamak")->toPlainText(), QStringLiteral("متن"));
        QCOMPARE(f.messages.texts().last(), message);
    }

    void refusedConnectionIsAConnectionError()
    {
        SmsFixture f;
        Compose c;
        qputenv("VRN_SMS_URL", "http://127.0.0.1:1/v1/");
        c.fill({QStringLiteral("09125550187")}, QStringLiteral("x"));
        c.click("BitBtn1");
        QCOMPARE(f.messages.texts().mid(1),
                 QStringList{SmsTexts::connectionStart + QStringLiteral("اتصال به سرور برقرار نشد")});
        QCOMPARE(f.results(), QList<int>{0});
    }

    // A send whose messages cannot be recorded is not sent: a paid message never goes out unrecorded.
    void aSendThatCannotBeRecordedIsNotSent_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("server away") << QStringLiteral("away");
        QTest::newRow("recording refused") << QStringLiteral("refused");
    }
    void aSendThatCannotBeRecordedIsNotSent()
    {
        QFETCH(QString, why);
        SmsFixture f;
        TcpProxy proxy(f.db.settings());
        TDatabase::instance().open(proxy.route(f.db.settings()));
        Compose c;
        if (why == QStringLiteral("refused"))
            // The second row fails after the first was written: the first goes too.
            QVERIFY(QSqlQuery(f.db.admin())
                        .exec(QStringLiteral(
                            "CREATE TRIGGER sms_full BEFORE INSERT ON sms FOR EACH ROW "
                            "IF NEW.phone = '09125550188' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                            "'disk is full'; END IF")));
        f.accept();
        c.fill({QStringLiteral("09125550187"), QStringLiteral("09125550188")}, QStringLiteral("x"));
        if (why == QStringLiteral("away"))
            proxy.cut();
        c.click("BitBtn1");
        QVERIFY(f.server.requests().isEmpty());
        QCOMPARE(rowsOf(f.db.admin(), QStringLiteral("sms")), 0);
        QCOMPARE(rowsOf(f.db.admin(), QStringLiteral("user_log")), 0);
        const QStringList shown = f.messages.texts();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(f.messages.shown().at(1).icon, MessageIcon::Error);
        // A refusal in Persian, the server's own words below.
        QVERIFY2(why == QStringLiteral("away") ? shown.at(1).startsWith(ServerAway::unreachable)
                                               : shown.at(1).startsWith(QStringLiteral("پایگاه داده")) &&
                                                     shown.at(1).endsWith(QStringLiteral("\ndisk is full")),
                 qPrintable(shown.at(1)));
        QCOMPARE(c.recipients().size(), 2);
        QCOMPARE(c.memo("matn_payamak")->toPlainText(), QStringLiteral("x"));
    }

    // The database server stops while the gateway answers, or refuses the result: what went to the gateway
    // stays recorded as not confirmed, the clerk is told which numbers went, and the window keeps the text
    // and the numbers that did not go.
    void whatWentIsRecordedWhenTheResultCannotBe_data() { aSendThatCannotBeRecordedIsNotSent_data(); }
    void whatWentIsRecordedWhenTheResultCannotBe()
    {
        QFETCH(QString, why);
        SmsFixture f;
        TcpProxy proxy(f.db.settings());
        TDatabase::instance().open(proxy.route(f.db.settings()));
        const QStringList numbers = SmsFixture::numbers(3);
        Compose c;
        c.fill(numbers, QStringLiteral("متن"));
        f.server.script(HttpServer::Reply{200, SmsFixture::status("200"), "application/json", {}, 600});
        f.balance();
        if (why == QStringLiteral("refused"))
            QVERIFY(QSqlQuery(f.db.admin())
                        .exec(QStringLiteral("CREATE TRIGGER sms_full BEFORE UPDATE ON sms FOR EACH ROW "
                                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disk is full'")));
        else
            // While the send waits on the gateway.
            QTimer::singleShot(100, [&] { proxy.cut(); });
        c.click("BitBtn1");
        QCOMPARE(f.sentBatches().size(), 1);
        QSqlQuery q(f.db.admin());
        QVERIFY(q.exec(QStringLiteral("SELECT phone, vaziyat_ersal, matn_payamak FROM sms ORDER BY id_sms")));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                        q.value(2).toString();
        QCOMPARE(rows, (QStringList{numbers.at(0) + QStringLiteral("|2|متن"),
                                    numbers.at(1) + QStringLiteral("|2|متن"),
                                    numbers.at(2) + QStringLiteral("|2|متن")}));
        const QStringList shown = f.messages.texts();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.at(1), SmsTexts::sent);
        QCOMPARE(f.messages.shown().at(2).icon, MessageIcon::Error);
        for (const QString& number : numbers)
            QVERIFY2(shown.at(2).contains(number), qPrintable(shown.at(2)));
        QVERIFY2(shown.at(2).contains(why == QStringLiteral("away") ? ServerAway::unreachable
                                                                    : QStringLiteral("disk is full")),
                 qPrintable(shown.at(2)));
        // Nothing would send them twice; the text stays until the clerk clears it.
        QVERIFY(c.recipients().isEmpty());
        QCOMPARE(c.memo("matn_payamak")->toPlainText(), QStringLiteral("متن"));
        // The balance was not asked for: it is not what the clerk needs to know now.
        QCOMPARE(f.server.requests().size(), 1);
    }

    // 120 numbers: the gateway drops the second batch, and the link to the database server is cut as the
    // results are written. The results are written once the server is back, at the next act: the batch
    // the gateway took as sent, the dropped one not confirmed, the 20 never asked for as not sent (no row
    // of theirs stays «تایید نشده»); sending those 20 again records them once more, as sent.
    void resultsAreWrittenOnceTheServerIsBack()
    {
        SmsFixture f;
        TcpProxy proxy(f.db.settings());
        TDatabase::instance().open(proxy.route(f.db.settings()));
        const QStringList numbers = SmsFixture::numbers(120);
        Compose c;
        c.fill(numbers, QStringLiteral("متن"));
        f.accept();
        f.server.scriptDrop();
        proxy.cutAt("UPDATE sms");
        c.click("BitBtn1");
        QVERIFY(proxy.tripped());
        const auto results = [&f] {
            QSqlQuery q(f.db.admin());
            q.exec(QStringLiteral("SELECT vaziyat_ersal FROM sms ORDER BY id_sms"));
            QList<int> list;
            while (q.next())
                list << q.value(0).toInt();
            return list;
        };
        QCOMPARE(results(), repeated(120, 2));
        QCOMPARE(c.recipients(), numbers.mid(100));
        const QString told = f.messages.texts().last();
        QVERIFY2(told.contains(ServerAway::unreachable), qPrintable(told));

        proxy.mend();
        TDatabase::instance().scalar(QStringLiteral("SELECT 1"));
        QTRY_COMPARE(results(), repeated(50, -1) + repeated(50, 2) + repeated(20, 0));
        QCOMPARE(rowsOf(f.db.admin(), QStringLiteral("user_log")), 120);

        f.messages.clear();
        f.server.clear();
        f.accept();
        f.balance();
        c.click("BitBtn1");
        QCOMPARE(f.sentBatches().size(), 1);
        QCOMPARE(f.sentBatches().first().mid(0, 20), numbers.mid(100));
        QCOMPARE(results(), repeated(50, -1) + repeated(50, 2) + repeated(20, 0) + repeated(20, -1));
    }

    // The link breaks once the server has run a write of a send, so that its answer is lost: the write is
    // found done once the server is back, and never made twice. The results keep one log line each; the
    // rows written before a send that then did not go are removed.
    void aWriteWhoseAnswerWasLostIsDoneOnce_data()
    {
        QTest::addColumn<bool>("results"); // the results' write, else the rows' before the request
        QTest::newRow("the results") << true;
        QTest::newRow("the rows before the request") << false;
    }
    void aWriteWhoseAnswerWasLostIsDoneOnce()
    {
        QFETCH(bool, results);
        SmsFixture f;
        TcpProxy proxy(f.db.settings());
        TDatabase::instance().open(proxy.route(f.db.settings()));
        const QStringList numbers = SmsFixture::numbers(3);
        Compose c;
        c.fill(numbers, QStringLiteral("متن"));
        f.server.script(HttpServer::Reply{200, SmsFixture::status("200"), "application/json", {}, 600});
        f.balance();
        if (results)
            // While the send waits on the gateway.
            QTimer::singleShot(100, [&] { proxy.cutAfterCommit(); });
        else
            proxy.cutAfterCommit();
        c.click("BitBtn1");
        QCOMPARE(f.sentBatches().size(), results ? 1 : 0);
        const QString told = f.messages.texts().last();
        QVERIFY2(told.contains(results ? QStringLiteral("معلوم نیست نتیجه ارسال") : ServerAway::mayBeStored),
                 qPrintable(told));

        // The server is back at the next act.
        TDatabase::instance().scalar(QStringLiteral("SELECT 1"));
        const auto stored = [&f] {
            QSqlQuery q(f.db.admin());
            q.exec(QStringLiteral("SELECT vaziyat_ersal FROM sms ORDER BY id_sms"));
            QList<int> list;
            while (q.next())
                list << q.value(0).toInt();
            return list;
        };
        QTRY_COMPARE(stored(), results ? repeated(3, -1) : QList<int>());
        QTRY_VERIFY(!QFile::exists(SmsStore::keptFile()));
        QCOMPARE(rowsOf(f.db.admin(), QStringLiteral("user_log")), results ? 3 : 0);
    }

    // The program ends before the server is back: the results it kept are written at its next start, and
    // their log lines with them.
    void keptResultsOutliveTheProgram()
    {
        SmsFixture f;
        TcpProxy proxy(f.db.settings());
        const ConnectionSettings routed = proxy.route(f.db.settings());
        TDatabase::instance().open(routed);
        const QStringList numbers = SmsFixture::numbers(3);
        Compose c;
        c.fill(numbers, QStringLiteral("متن"));
        f.accept();
        proxy.cutAt("UPDATE sms");
        c.click("BitBtn1");
        QVERIFY(proxy.tripped());
        QCOMPARE(rowsOf(f.db.admin(), QStringLiteral("user_log")), 0);

        // This run ends here; the next one starts with the server back.
        proxy.mend();
        QProcess next;
        next.start(QStringLiteral(VRN_SMS_NEXT_START),
                   {routed.server, routed.port, routed.user, routed.password, routed.database});
        QVERIFY(next.waitForFinished(30000));
        QSqlQuery q(f.db.admin());
        QVERIFY(q.exec(QStringLiteral("SELECT phone, vaziyat_ersal FROM sms ORDER BY id_sms")));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        QCOMPARE(rows,
                 (QStringList{numbers.at(0) + QStringLiteral("|-1"), numbers.at(1) + QStringLiteral("|-1"),
                              numbers.at(2) + QStringLiteral("|-1")}));
        QCOMPARE(rowsOf(f.db.admin(), QStringLiteral("user_log")), 3);
        QCOMPARE(next.exitCode(), 0);
    }

    // Kept results are written, but the file that kept them cannot be written again (a full or read-only
    // disk): at the next try they are found written and never written twice.
    void keptResultsWrittenAreNotWrittenAgainWhenTheirFileStays()
    {
        SmsFixture f;
        QTemporaryDir dir;
        SmallFileSystem disk(dir.filePath(QStringLiteral("disk")));
        QVERIFY2(disk.mounted(), "a small tmpfs of its own (the tests run as root)");
        qputenv("XDG_CONFIG_HOME", disk.path().toUtf8());
        const QStringList numbers = SmsFixture::numbers(2);
        SmsStore store;
        const QList<qint64> ids = store.recordPending(numbers, QStringLiteral("متن"));
        SmsStore::keep({TDatabase::instance().settings(),
                        ids,
                        numbers,
                        {SmsOutcome::Sent, SmsOutcome::Sent},
                        QStringLiteral("1"),
                        SaveMarks::make(),
                        false});
        const QByteArray keptBytes = [] {
            QFile file(SmsStore::keptFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(!keptBytes.isEmpty());

        QVERIFY(disk.setReadOnly(true));
        const bool first = store.writeKept();
        QCOMPARE(f.results(), (QList<int>{-1, -1}));
        QCOMPARE(rowsOf(f.db.admin(), QStringLiteral("user_log")), 2);
        const bool second = store.writeKept();
        QCOMPARE(rowsOf(f.db.admin(), QStringLiteral("user_log")), 2);
        // Not told done while the file still keeps them.
        QVERIFY(!first && !second);

        QVERIFY(disk.setReadOnly(false));
        QVERIFY(store.writeKept());
        QVERIFY(!QFile::exists(SmsStore::keptFile()));
        QCOMPARE(rowsOf(f.db.admin(), QStringLiteral("user_log")), 2);
        QCOMPARE(rowsOf(f.db.admin(), QStringLiteral("save_marks")), 0);
        qputenv("XDG_CONFIG_HOME", f.config.path().toUtf8());
    }

    // A text the log could not hold whole is refused before the gateway sends it.
    void overlongTextStopsBeforeAnyRequest()
    {
        SmsFixture f;
        TDatabase::instance().exec(QStringLiteral("SET SESSION sql_mode = ''"));
        Compose c;
        c.fill({QStringLiteral("09125550187")}, QStringLiteral("س").repeated(40000));
        c.click("BitBtn1");
        QVERIFY(f.server.requests().isEmpty());
        QCOMPARE(f.messages.texts().size(), 2);
        QVERIFY2(f.messages.texts().at(1).contains(QStringLiteral("«متن پیامک»")),
                 qPrintable(f.messages.texts().at(1)));
        QVERIFY(f.rows().isEmpty());
        QVERIFY(!c.empty());
    }

    void olderTableStopsBeforeAnyRequest()
    {
        SmsFixture f;
        Compose c;
        QVERIFY(QSqlQuery(f.db.admin()).exec(QStringLiteral("ALTER TABLE sms DROP COLUMN vaziyat_ersal")));
        c.fill({QStringLiteral("09125550187")}, QStringLiteral("x"));
        c.click("BitBtn1");
        QVERIFY(f.server.requests().isEmpty());
        QCOMPARE(f.messages.texts().mid(1), QStringList{upgradeRequest});
        QVERIFY(!c.empty());
    }

    void balanceShowsTheFigure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::newRow("with ,00") << 200 << QByteArray("{\"entry\":{\"balance\":\"12500,00\"}}")
                                  << QStringLiteral("12500,00")
                                  << QStringLiteral("مقدار شارژ باقیمانده: 12500 تومان");
        QTest::newRow("a number") << 200 << QByteArray("{\"entry\":{\"balance\":9800}}")
                                  << QStringLiteral("9800")
                                  << QStringLiteral("مقدار شارژ باقیمانده: 9800 تومان");
        QTest::newRow("no balance") << 200 << QByteArray("{\"entry\":{}}") << QStringLiteral("0")
                                    << SmsTexts::connectionStart +
                                           QStringLiteral("پاسخ سرور \u2066entry.balance\u2069 را نداشت");
        QTest::newRow("balance as a list")
            << 200 << QByteArray("{\"entry\":{\"balance\":[1]}}") << QStringLiteral("0")
            << SmsTexts::connectionStart +
                   QStringLiteral("\u2066entry.balance\u2069 در پاسخ سرور متن یا عدد نبود");
        QTest::newRow("401") << 401 << QByteArray("{}") << QStringLiteral("0")
                             << SmsTexts::connectionStart +
                                    QStringLiteral("سرور با خطای 401 پاسخ داد: \u2066Unauthorized\u2069");
    }
    void balanceShowsTheFigure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        SmsFixture f;
        Compose c;
        c.fill({QStringLiteral("09125550187")}, QStringLiteral("x"));
        f.server.script(status, body);
        c.click("BitBtn2");
        QCOMPARE(f.server.paths(), QStringList{QStringLiteral("/v1/k#y/1/account/balance.json")});
        QCOMPARE(c.label("mande_sharj")->text(), caption);
        QCOMPARE(f.messages.texts(), QStringList{message});
        QVERIFY(!c.empty()); // the balance leaves the memos alone
    }
};

QTEST_MAIN(TestSmsGateway)
#include "tst_sms_gateway.moc"
