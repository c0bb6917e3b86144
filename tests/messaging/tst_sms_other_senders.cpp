// The SOAP and REST senders against a local HTTP server: the requests read back as the provider gets
// them, the statuses and their messages, what is recorded and what the window does afterwards.
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include "SmsFixture.h"
#include "common/Clock.h"
#include "common/WaitForm.h"
#include "messaging/SmsDelivery.h"
#include "messaging/SmsGateway.h"
#include "messaging/Sms_ersal.h"
#include "support/ServerAway.h"
#include "support/TcpProxy.h"

using namespace vrn;
using namespace vrn::test;

namespace {

// Persian wording shared by the expected messages. The refusals with a known reason start with
// notSent, a carriage return and the reason; a success ends with sentCount, the number and a
// carriage return.
const QString notSent = QStringLiteral("پیامکی ارسال نشد");
const QString sentCount = QStringLiteral("تعداد پیامک ارسال شده:");

// Builds a provider answer around three values. They are pasted in without escaping, so callers
// must pass text that is valid inside XML, such as plain digits.
QByteArray soapReply(const QByteArray& status, const QByteArray& id, const QByteArray& count)
{
    // Only SendResponse carries the ns1 prefix; Status, MessageId and MessageCount have no
    // namespace, so the sender has to find them unqualified.
    return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:ns1=\"urn:test-sms-box\"><SOAP-ENV:Body><ns1:SendResponse><Status>" +
           status + "</Status><MessageId>" + id + "</MessageId><MessageCount>" + count +
           "</MessageCount></ns1:SendResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The texts of the child elements of the first element named list, in order.
QStringList items(const QByteArray& xml, const QString& list)
{
    // A list that is missing comes back empty, while a list holding one empty child comes back
    // with one empty string. The tests rely on this difference to see the empty last entry in
    // Recipients.
    QStringList found;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        // name() is the local name without its prefix, so the lookup works whatever prefix the
        // sender chose.
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == list) {
            // readNextStartElement() returns false at the end tag of the list, which ends the loop
            // there. Each readElementText() reads through the child's own end tag, leaving the
            // reader ready for the next sibling.
            while (r.readNextStartElement())
                found << r.readElementText();
            return found;
        }
    }
    return found;
}

// Text of the first element with this local name, and its namespace through ns if one is wanted.
// When nothing matches, ns is left untouched and a marker is returned, so an absent element cannot
// pass for an empty one.
QString element(const QByteArray& xml, const QString& name, QString* ns = nullptr)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == name) {
            if (ns)
                *ns = r.namespaceUri().toString();
            // Send has child elements, and the default mode of readElementText() raises an error
            // on those. Including them lets the same helper serve both containers and plain
            // values.
            return r.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    return QStringLiteral("<missing>");
}

// The compose window with access to its text boxes by object name. A name that no child has gives
// a null pointer, which the tests use unchecked, so renaming a box in the form means renaming it
// here.
struct Compose
{
    TF_Sms_ersal w;
    QPlainTextEdit* memo(const char* name) { return w.findChild<QPlainTextEdit*>(QString::fromLatin1(name)); }
};

} // namespace

// Each test builds its own fixture, scripts the server's answer, then sends through deliverSms()
// or the window's button. The send is finished when that call returns, so the checks follow it
// directly. In the recorded results, -1 stands for sent, 0 for not sent and 2 for not confirmed.
class TestSmsOtherSenders : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test and each data row, even a failed one, so the fixed time set by
    // restSendIsReadBack() does not reach the next test.
    void cleanup() { Clock::setSource({}); }

    // The hidden SOAP button: repeats kept, Persian digits read, nothing recorded.
    void soapSendIsReadBack()
    {
        // The fixture is declared before the window, so it is in place when the window is built
        // and still there when the window is destroyed.
        SmsFixture f;
        Compose c;
        // Three cases in one box: a number repeated across lines, one in Persian digits, and "0912
        // 555", which is too short to be a number and must not turn up among the recipients.
        const QString numbers = QStringLiteral("09125550187\n09125550187 ۰۹۳۶۵۵۵۰۱۴۲\n0912 555");
        c.memo("telephone")->setPlainText(numbers);
        c.memo("matn_payamak")->setPlainText(QStringLiteral("سلام <دوست> & خوش آمدید\nخط دوم"));
        // The answer has to be queued before the click, because the whole exchange takes place
        // inside click().
        f.server.script(200, soapReply("1000", "77", "3"));
        c.w.findChild<QPushButton*>(QStringLiteral("ersal"))->click();

        // Besides ruling out a second send, this stops the test before first() is called on an
        // empty list.
        QCOMPARE(f.server.requests().size(), 1);
        const HttpServer::Request& r = f.server.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path(), QStringLiteral("/services/SMSBox/service"));
        QCOMPARE(r.header("SOAPAction"), QByteArray("\"#Send\""));
        QVERIFY(r.header("Content-Type").startsWith("text/xml"));
        QString ns;
        element(r.body, QStringLiteral("Send"), &ns);
        QCOMPARE(ns, QStringLiteral("urn:test-sms-box"));
        QCOMPARE(element(r.body, QStringLiteral("number")), QStringLiteral(" 3000123 ")); // untrimmed
        QCOMPARE(element(r.body, QStringLiteral("pass")), QStringLiteral(" k#y/1 "));
        // Three numbers give four entries, the last one empty. The repeated number is there twice
        // and the Persian digits have become Latin ones.
        QCOMPARE(items(r.body, QStringLiteral("Recipients")),
                 (QStringList{QStringLiteral("09125550187"), QStringLiteral("09125550187"),
                              QStringLiteral("09365550142"), QString()}));
        // The box holds a bare line feed, but the provider gets a carriage return and a line feed.
        // Reading the angle brackets and the ampersand back whole shows that they were escaped in
        // the XML.
        const QString text = QStringLiteral("سلام <دوست> & خوش آمدید\r\nخط دوم");
        // The text is repeated once per recipient and closed by an empty entry, so this list runs
        // parallel to Recipients: three numbers, three texts, one blank each.
        QCOMPARE(items(r.body, QStringLiteral("Message")), (QStringList{text, text, text, QString()}));
        QCOMPARE(element(r.body, QStringLiteral("Flash")), QStringLiteral("false"));

        // Two messages in this order: the provider's raw figures, then the outcome with the count
        // taken from MessageCount.
        QCOMPARE(f.messages.texts(),
                 (QStringList{QStringLiteral("Status:1000   ,MessageId:77   ,MessageCount:3"),
                              SmsTexts::sent + QLatin1Char('\r') + sentCount + QStringLiteral("3\r")}));
        QCOMPARE(f.messages.shown().first().icon, MessageIcon::None);
        QVERIFY(f.rows().isEmpty());
        QVERIFY(f.logLines().isEmpty());
        QVERIFY(c.memo("telephone")->toPlainText().isEmpty());
        QVERIFY(c.memo("matn_payamak")->toPlainText().isEmpty());
    }

    void soapStatusesAndFailures_data()
    {
        // The first two columns script the server; shown lists the expected messages in order, and
        // cleared says whether the numbers box ends up empty.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("cleared");
        // This status has an explanation of its own, so a second message follows the raw figures.
        // The next row's status has none and stops at the first message.
        QTest::newRow("-11")
            << 200 << soapReply("-11", "0", "0")
            << QStringList{QStringLiteral("Status:-11   ,MessageId:0   ,MessageCount:0"),
                           notSent + QLatin1Char('\r') +
                               QStringLiteral(
                                   "اتصال به اینترنت امکانپذیر نیست یا شارژ پنل پیامک شما به اتمام رسیده است")}
            << true;
        QTest::newRow("other status")
            << 200 << soapReply("-5", "0", "0")
            << QStringList{QStringLiteral("Status:-5   ,MessageId:0   ,MessageCount:0")} << true;
        // The provider answered, but not so that it is clear what it did: its numbers leave the box.
        QTest::newRow("fault")
            << 500
            << QByteArray("<?xml version=\"1.0\"?><Envelope><Body><Fault><faultcode>Server</faultcode>"
                          "<faultstring>Auth failed</faultstring></Fault></Body></Envelope>")
            << QStringList{SmsTexts::unclearStart +
                           QStringLiteral("سرور با خطای 500 پاسخ داد: \u2066Internal Server Error\u2069\r"
                                          "\u2066Auth failed\u2069") +
                           QStringLiteral("\r\rتایید نشده: 1 شماره (از فهرست برداشته شد)")}
            << true;
        // Well-formed XML with status 200 is not enough: without the response element the outcome
        // is unknown, and it is treated like the fault above.
        QTest::newRow("no response element")
            << 200 << QByteArray("<a/>")
            << QStringList{SmsTexts::unclearStart + QStringLiteral("پاسخ سرور در قالب مورد انتظار نبود") +
                           QStringLiteral("\r\rتایید نشده: 1 شماره (از فهرست برداشته شد)")}
            << true;
    }
    void soapStatusesAndFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, shown);
        QFETCH(bool, cleared);
        SmsFixture f;
        Compose c;
        // The number appears twice amid other words. The unclear rows expect a count of 1, so the
        // message counts distinct numbers although the SOAP request keeps repeats.
        const QString numbers = QStringLiteral("تلفن: 09125550187 و 09125550187");
        c.memo("telephone")->setPlainText(numbers);
        c.memo("matn_payamak")->setPlainText(QStringLiteral("x"));
        f.server.script(status, body);
        c.w.findChild<QPushButton*>(QStringLiteral("ersal"))->click();
        QCOMPARE(f.messages.texts(), shown);
        QCOMPARE(c.memo("telephone")->toPlainText().isEmpty(), cleared);
        // The text stays unless the provider said what it did.
        QCOMPARE(c.memo("matn_payamak")->toPlainText().isEmpty(),
                 shown.first().startsWith(QStringLiteral("Status:")));
        QVERIFY(f.rows().isEmpty());
    }

    // A request that never reached the provider (nothing listens at its address): nothing went, nothing is
    // recorded, and the numbers and the text stay, SOAP's as they were typed.
    void aRequestThatNeverArrivedLeavesEverything()
    {
        SmsFixture f;
        // Listening lets the system pick a free port, and closing it leaves that port without a
        // listener. A connection to it is then refused, so no part of the request can arrive.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QByteArray address = "http://127.0.0.1:" + QByteArray::number(closed.serverPort());
        closed.close();
        // Both addresses are redirected before the senders and the window are created, so the REST
        // and the SOAP half of the test meet the same closed port.
        qputenv("VRN_SMS_REST_URL", address + "/rest_sms_boxs/Send.json");
        qputenv("VRN_SMS_SOAP_URL", address + "/services/SMSBox/service");
        SmsRestSender rest;
        const SmsAfterSend after = deliverSms(rest, SmsFixture::numbers(2), QStringLiteral("x"), nullptr);
        QVERIFY(f.results().isEmpty());
        QVERIFY(!after.clearWindow);
        // No value means the numbers box is left alone. An empty list, as the unconfirmed cases
        // return, means that no number remains and the box is emptied.
        QCOMPARE(after.numbersLeft, std::nullopt);
        QCOMPARE(f.messages.texts().size(), 1);
        QVERIFY2(f.messages.texts().first().startsWith(SmsTexts::connectionStart),
                 qPrintable(f.messages.texts().first()));

        Compose c;
        const QString numbers = QStringLiteral("09125550187 و 09365550142");
        c.memo("telephone")->setPlainText(numbers);
        c.memo("matn_payamak")->setPlainText(QStringLiteral("x"));
        c.w.findChild<QPushButton*>(QStringLiteral("ersal"))->click();
        // Compared with the typed string including the word between the numbers, so a box
        // rewritten as a tidy list of numbers would fail here.
        QCOMPARE(c.memo("telephone")->toPlainText(), numbers);
        QCOMPARE(c.memo("matn_payamak")->toPlainText(), QStringLiteral("x"));
    }

    // The cable is pulled once the send's rows are written: the provider is not reached and neither is the
    // database, which still holds the rows as not confirmed. The clerk is told that nothing went and that
    // the rows are still there; they go once the server is back.
    void rowsOfASendThatNeverWentGoOnceTheServerIsBack()
    {
        SmsFixture f;
        // Only the program's own connection runs through the proxy. The counts below use the
        // fixture's admin connection, which still answers while the proxy is cut.
        TcpProxy proxy(f.db.settings());
        TDatabase::instance().open(proxy.route(f.db.settings()));
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // The port number must be read while the server is still listening; after close() it is no
        // longer available.
        qputenv("VRN_SMS_REST_URL",
                "http://127.0.0.1:" + QByteArray::number(closed.serverPort()) + "/rest_sms_boxs/Send.json");
        closed.close();
        // The cut is tied to the statement that takes the rows back, so they are already written
        // when the connection fails. It has to be armed before the send.
        proxy.cutAt("DELETE FROM sms");
        SmsRestSender rest;
        deliverSms(rest, SmsFixture::numbers(2), QStringLiteral("x"), nullptr);
        // Proves that the removal was attempted. Without this check, two remaining rows could also
        // mean that the program never tried to delete them.
        QVERIFY(proxy.tripped());
        QCOMPARE(ServerAway::rowsOf(f.db.admin(), QStringLiteral("sms")), 2);
        // The order matters: first that the provider was not reached, then that the unconfirmed
        // rows could not be removed because the database is away.
        const QStringList told = f.messages.texts();
        QCOMPARE(told.size(), 2);
        QVERIFY2(told.at(0).startsWith(SmsTexts::connectionStart), qPrintable(told.at(0)));
        QVERIFY2(told.at(1).contains(QStringLiteral("«تایید نشده» ثبت شده بودند")) &&
                     told.at(1).contains(ServerAway::unreachable),
                 qPrintable(told.at(1)));

        proxy.mend();
        // An ordinary query puts the program's connection to use again after the mend; the test
        // never asks for the deletion itself.
        TDatabase::instance().scalar(QStringLiteral("SELECT 1"));
        // The rows may go a moment after the query, so the count is polled while events are
        // processed. A plain comparison could look too early.
        QTRY_COMPARE(ServerAway::rowsOf(f.db.admin(), QStringLiteral("sms")), 0);
        QCOMPARE(ServerAway::rowsOf(f.db.admin(), QStringLiteral("user_log")), 0);
    }

    // The body's members in the provider's order, values escaped as JSON; the send recorded.
    void restSendIsReadBack()
    {
        SmsFixture f;
        // The request carries the current time, so the clock is fixed. The single-digit hour,
        // minute and second show the zero padding: 09:05:07.
        Clock::setSource([] { return QDateTime(QDate(2024, 3, 20), QTime(9, 5, 7)); });
        // A quotation mark in the user name would break the JSON if the value were inserted
        // unescaped.
        runtimeSettings().sms.sms_user = QStringLiteral("of\"fice");
        // Status is a number here and MessageCount a string; restFollowsRedirects() has them the
        // other way round. Both forms must be understood.
        f.server.script(200, "{\"Status\":1000,\"MessageId\":5,\"MessageCount\":\"2\"}");
        const QStringList numbers{QStringLiteral("09125550187"), QStringLiteral("09365550142")};
        SmsRestSender rest;
        const SmsAfterSend after = deliverSms(rest, numbers, QStringLiteral("سلام \"دوست\"\r\nخط"), nullptr);

        const HttpServer::Request& r = f.server.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path(), QStringLiteral("/rest_sms_boxs/Send.json"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        // The raw text is compared because a parsed QJsonObject keeps its keys sorted and could
        // not show their order. Unlike SOAP, Message holds a single text for both recipients.
        QCOMPARE(QString::fromUtf8(r.body),
                 QStringLiteral(
                     "{\"Auth\":{\"email\":\"of\\\"fice\",\"password\":\"secret\",\"number\":\" 3000123 \"},"
                     "\"Recipients\":[\"09125550187\",\"09365550142\"],"
                     "\"Message\":[\"سلام \\\"دوست\\\"\\r\\nخط\"],"
                     "\"Flash\":\"0\",\"DateTime\":\"2024-03-20 09:05:07\"}"));
        QVERIFY(QJsonDocument::fromJson(r.body).isObject());
        QCOMPARE(f.messages.texts(),
                 QStringList{SmsTexts::sent + QLatin1Char('\r') + sentCount + QStringLiteral("2\r")});
        // One row for each number, both recorded as sent; the log lines below follow the order of
        // the numbers in the same way.
        QCOMPARE(f.results(), (QList<int>{-1, -1}));
        QCOMPARE(f.logLines(), (QStringList{SmsTexts::sentLog + numbers[0], SmsTexts::sentLog + numbers[1]}));
        QVERIFY(after.clearWindow);
        QVERIFY(after.readBalance);
    }

    void restStatusesAndFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<int>>("results");
        // One flag covers two results: in these rows the window is cleared exactly when the
        // balance is to be read again.
        QTest::addColumn<bool>("cleared");
        // A refusal with a clear status is still recorded, with 0 for each of the two numbers.
        const QList<int> notSentRows{0, 0};
        QTest::newRow("-22") << 200 << QByteArray("{\"Status\":\"-22\"}")
                             << notSent + QLatin1Char('\r') +
                                    QStringLiteral("اطلاعات احراز حویت نادرست است") + QLatin1Char('\r')
                             << notSentRows << true;
        QTest::newRow("-99") << 200 << QByteArray("{\"Status\":-99}")
                             << notSent + QLatin1Char('\r') +
                                    QStringLiteral("تعداد درخواست ها بیش از حد مجاز است") + QLatin1Char('\r')
                             << notSentRows << true;
        // A status without a text of its own is shown as the bare code. It still counts as a clear
        // refusal, so the rows become 0 and the window is cleared.
        QTest::newRow("outside the table")
            << 200 << QByteArray("{\"Status\":-66}")
            << SmsTexts::connectionStart + QStringLiteral("کد پاسخ سرور: \u2066-66\u2069") << notSentRows
            << true;
        // The provider had the request and answered unclearly: it may have sent, so its rows stay not
        // confirmed and its numbers leave the box.
        const QString lost = QStringLiteral("\r\rتایید نشده: 2 شماره (از فهرست برداشته شد)");
        QTest::newRow("HTTP 500") << 500 << QByteArray("{}")
                                  << SmsTexts::unclearStart +
                                         QStringLiteral(
                                             "سرور با خطای 500 پاسخ داد: \u2066Internal Server Error\u2069") +
                                         lost
                                  << QList<int>{2, 2} << false;
        // Valid JSON, but an array, so there is no Status to read. The result is the same as for
        // HTTP 500: both rows stay at 2.
        QTest::newRow("no Status") << 200 << QByteArray("[1]")
                                   << SmsTexts::unclearStart +
                                          QStringLiteral("پاسخ سرور \u2066Status\u2069 را نداشت") + lost
                                   << QList<int>{2, 2} << false;
    }
    void restStatusesAndFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QList<int>, results);
        QFETCH(bool, cleared);
        SmsFixture f;
        f.server.script(status, body);
        SmsRestSender rest;
        const SmsAfterSend after = deliverSms(rest, SmsFixture::numbers(2), QStringLiteral("x"), nullptr);
        QCOMPARE(f.messages.texts(), QStringList{message});
        QCOMPARE(f.results(), results);
        QCOMPARE(after.clearWindow, cleared);
        QCOMPARE(after.readBalance, cleared);
        // Whatever the provider answered, no number is offered for sending again.
        QVERIFY(after.clearWindow || after.numbersLeft == std::optional<QStringList>(QStringList{}));
    }

    void restFollowsRedirects()
    {
        SmsFixture f;
        // The two scripted answers are used in order, one per request. The relative Location
        // resolves against the same server, which therefore sees both paths.
        f.server.script(HttpServer::Reply{302, {}, "text/plain", {{"Location", "/moved/Send.json"}}});
        f.server.script(200, "{\"Status\":\"1000\",\"MessageCount\":1}");
        SmsRestSender rest;
        deliverSms(rest, SmsFixture::numbers(1), QStringLiteral("x"), nullptr);
        QCOMPARE(f.server.paths(), (QStringList{QStringLiteral("/rest_sms_boxs/Send.json"),
                                                QStringLiteral("/moved/Send.json")}));
        // The recorded result comes from the second answer; the redirect itself leaves no trace in
        // the rows.
        QCOMPARE(f.results(), QList<int>{-1});
    }

    // Silence after the request went out: the message may have gone, so it is not confirmed.
    void restWaitsFiveSecondsOfSilenceAtMost()
    {
        // The program waits five seconds; the test shortens the wait to 300 ms.
        QCOMPARE(SmsTimeouts::restRead(), 5000);
        SmsFixture f;
        // The second value is the REST read wait, and the message below quotes it in seconds: 300
        // ms appears as 0.3. The default is checked first because this call replaces it.
        SmsTimeouts::set(3000, 300);
        f.server.script(HttpServer::Reply{200, {}, "application/json", {}, 0, /*silent=*/true});
        SmsRestSender rest;
        const SmsAfterSend after = deliverSms(rest, SmsFixture::numbers(1), QStringLiteral("x"), nullptr);
        QCOMPARE(f.messages.texts(),
                 QStringList{SmsTexts::unconfirmedStart + QStringLiteral("سرور در 0.3 ثانیه پاسخ نداد") +
                             QStringLiteral("\r\rتایید نشده: 1 شماره (از فهرست برداشته شد)")});
        QCOMPARE(f.results(), QList<int>{2});
        QVERIFY(!after.clearWindow);
        QCOMPARE(after.numbersLeft, std::optional<QStringList>(QStringList{}));
    }

    // A provider that trickles its answer (a byte now and then, so the silence bound never runs out): the
    // wait window's cancel button ends the wait; the request went out, so its numbers are not confirmed.
    void tricklingAnswerIsCancelledFromTheWait()
    {
        SmsFixture f;
        // The body is a complete success padded with 200 spaces, which JSON allows at the end. Its
        // 48 characters and the padding make 248 bytes, about fifty seconds at 200 ms a byte, so
        // the cancel comes long before the end. An answer read to its end would be recorded as -1,
        // not 2.
        HttpServer::Reply trickle{
            200, "{\"Status\":1000,\"MessageId\":5,\"MessageCount\":\"1\"}" + QByteArray(200, ' '),
            "application/json"};
        trickle.trickleMs = 200;
        f.server.script(trickle);
        bool pressed = false;
        // deliverSms() does not return until the wait is over, so the button has to be pressed
        // from a timer that fires in the event loop running during that wait.
        QTimer press;
        connect(&press, &QTimer::timeout, this, [&] {
            // Waits until the server has the request, since a cancel before that would test a send
            // that never went out. The flag keeps the later ticks from clicking again.
            if (pressed || f.server.requests().isEmpty())
                return;
            // The wait window is opened inside the send and the test has no pointer to it, so it
            // is looked up among the visible top-level windows.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TF_WaitForm*>(w) && w->isVisible())
                    if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("cancelButton"))) {
                        // A failed comparison leaves only this lambda, before the click, so
                        // pressed stays false and the check after the send fails too.
                        QCOMPARE(cancel->text(), QStringLiteral("انصراف"));
                        QTest::mouseClick(cancel, Qt::LeftButton);
                        pressed = true;
                    }
        });
        press.start(50);
        SmsRestSender rest;
        const SmsAfterSend after = deliverSms(rest, SmsFixture::numbers(1), QStringLiteral("x"), nullptr);
        press.stop();

        // Without this the test could pass on a wait that ended for some other reason than the
        // click.
        QVERIFY(pressed);
        QCOMPARE(f.messages.texts(),
                 QStringList{SmsTexts::unconfirmedStart +
                             QStringLiteral("انتظار برای پاسخ سرور به درخواست شما متوقف شد") +
                             QStringLiteral("\r\rتایید نشده: 1 شماره (از فهرست برداشته شد)")});
        QCOMPARE(f.results(), QList<int>{2});
        QVERIFY(!after.clearWindow);
    }

    // The provider closes the connection once it has read the POST: it arrives once, and its numbers
    // are not confirmed (recorded so by the REST sender; the SOAP sender records nothing) and leave the
    // box; the text stays.
    void unansweredPostIsNotConfirmed_data()
    {
        QTest::addColumn<bool>("soap");
        QTest::addColumn<QList<int>>("results");
        QTest::newRow("REST") << false << QList<int>{2, 2};
        QTest::newRow("SOAP") << true << QList<int>{};
    }
    void unansweredPostIsNotConfirmed()
    {
        QFETCH(bool, soap);
        QFETCH(QList<int>, results);
        SmsFixture f;
        // The server reads the request and closes without an answer, so the sender cannot tell
        // whether the message was sent.
        f.server.scriptDrop();
        SmsRestSender rest;
        SmsSoapSender soapSender;
        // The two senders are different types, and the conditional operator needs a common one.
        // Casting one to the base lets the other convert, and gateway refers to the chosen sender
        // without a copy.
        SmsGateway& gateway = soap ? static_cast<SmsGateway&>(soapSender) : rest;
        const SmsAfterSend after = deliverSms(gateway, SmsFixture::numbers(2), QStringLiteral("x"), nullptr);
        // A POST repeated after the dropped connection could send the message twice, so exactly
        // one may arrive.
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.requests().first().method, QByteArray("POST"));
        const QStringList shown = f.messages.texts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(SmsTexts::unconfirmedStart), qPrintable(shown.first()));
        // Only the beginning and the end of the message are compared; the reason in between is
        // left open.
        QVERIFY2(shown.first().endsWith(QStringLiteral("\r\rتایید نشده: 2 شماره (از فهرست برداشته شد)")),
                 qPrintable(shown.first()));
        QCOMPARE(f.results(), results);
        QVERIFY(!after.clearWindow);
        QVERIFY(!after.readBalance);
        QCOMPARE(after.numbersLeft, std::optional<QStringList>(QStringList{}));
    }

    // A proxy or load balancer in front of the provider got no whole answer from it: the provider may have
    // sent the POST, so its numbers are not confirmed (recorded so by REST; SOAP records nothing) and leave
    // the box. An error status of the provider's own (503, 400, 429) is an answer that does not say what
    // it did: its numbers are not confirmed and leave the box alike.
    void lostAnswerIsNotConfirmed_data()
    {
        QTest::addColumn<bool>("soap");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<std::optional<QStringList>>("left");
        const QString lost = QStringLiteral("\r\rتایید نشده: 2 شماره (از فهرست برداشته شد)");
        // The flag picks the opening of the message: true for an answer lost behind a gateway,
        // false for an error of the provider's own. Rows and numbers box come out the same in both
        // cases.
        const QList<std::tuple<int, QString, bool>> statuses = {
            {502, QStringLiteral("Bad Gateway"), true},
            {504, QStringLiteral("Gateway Timeout"), true},
            {520, QStringLiteral("Web Server Returned an Unknown Error"), true},
            {521, QStringLiteral("Web Server Is Down"), true},
            {522, QStringLiteral("Connection Timed Out"), true},
            {523, QStringLiteral("Origin Is Unreachable"), true},
            {524, QStringLiteral("A Timeout Occurred"), true},
            {503, QStringLiteral("Service Unavailable"), false},
            {400, QStringLiteral("Bad Request"), false},
            {429, QStringLiteral("Too Many Requests"), false}};
        // Ten statuses for each of two senders give twenty rows. What is recorded depends on the
        // sender alone: two rows of 2 for REST, none for SOAP.
        for (const bool soap : {false, true}) {
            for (const auto& [status, reason, isLost] : statuses) {
                // For 502 this gives the sentence with the number filled in, followed by "Bad
                // Gateway" between the direction marks. The reason is appended after arg(), so its
                // text is never searched for placeholders.
                const QString error = QStringLiteral("سرور با خطای %1 پاسخ داد: \u2066").arg(status) +
                                      reason + QStringLiteral("\u2069");
                // addRow() formats the name itself, which gives each case a distinct one such as
                // "SOAP 502" that can be run alone.
                QTest::addRow("%s %d", soap ? "SOAP" : "REST", status)
                    << soap << status
                    << (isLost ? SmsTexts::unconfirmedStart : SmsTexts::unclearStart) + error + lost
                    << (!soap ? QList<int>{2, 2} : QList<int>{}) << std::optional<QStringList>(QStringList{});
            }
        }
    }
    void lostAnswerIsNotConfirmed()
    {
        QFETCH(bool, soap);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QList<int>, results);
        QFETCH(std::optional<QStringList>, left);
        SmsFixture f;
        // The HTML body must not show up in the message, which is expected to hold the status and
        // its reason only.
        f.server.script(HttpServer::Reply{status, "<html>error</html>", "text/html"});
        SmsRestSender rest;
        SmsSoapSender soapSender;
        SmsGateway& gateway = soap ? static_cast<SmsGateway&>(soapSender) : rest;
        const SmsAfterSend after = deliverSms(gateway, SmsFixture::numbers(2), QStringLiteral("x"), nullptr);
        // Statuses such as 503 and 429 often invite a retry, but here even they must not lead to a
        // second POST.
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.messages.texts(), QStringList{message});
        QCOMPARE(f.results(), results);
        QVERIFY(!after.clearWindow);
        QVERIFY(!after.readBalance);
        QCOMPARE(after.numbersLeft, left);
    }

    // Through the window: the SOAP button empties the numbers box and keeps the text.
    void unansweredSoapLeavesTheText()
    {
        // The unanswered case again, this time from the button, to show that the window acts on
        // the empty list of numbers left and on the flag that keeps the text.
        SmsFixture f;
        Compose c;
        c.memo("telephone")->setPlainText(QStringLiteral("09125550187"));
        c.memo("matn_payamak")->setPlainText(QStringLiteral("x"));
        f.server.scriptDrop();
        c.w.findChild<QPushButton*>(QStringLiteral("ersal"))->click();
        // Shows that the number was accepted and the request went out, so the empty box below is
        // the result of a lost answer.
        QCOMPARE(f.server.requests().size(), 1);
        QVERIFY(c.memo("telephone")->toPlainText().isEmpty());
        QCOMPARE(c.memo("matn_payamak")->toPlainText(), QStringLiteral("x"));
    }
};

// With Qt Widgets in use this main creates a QApplication, which the compose and wait windows
// need. The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSmsOtherSenders)
#include "tst_sms_other_senders.moc"
