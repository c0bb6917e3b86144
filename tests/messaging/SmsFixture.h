// What the SMS tests share: a test database, the message recorder, a local HTTP server as every
// provider, and the account and office settings the senders read.
#pragma once

#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "common/AppState.h"
#include "data/Database.h"
#include "data/RuntimeSettings.h"
#include "messaging/SmsHttp.h"
#include "support/HttpServer.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

namespace vrn::test {

namespace SmsTexts {
// The texts here are compared code point by code point. Some spell yeh with the Arabic letter and
// some with the Persian one, so retyping a text can break a comparison that still looks right.
const QString sent = QStringLiteral("ارسال با موفقیت انجام شد");
// Each of the lines ends in a bare carriage return, the last one too, so whatever follows the text
// begins on a line of its own.
const QString connectionStart =
    QStringLiteral("اشکال در اتصال به وب سرويس") + QLatin1Char('\r') +
    QStringLiteral("امکان عدم اتصال به اينترنت و يا غير فعال بودن وب سرويس وجود دارد") + QLatin1Char('\r');
const QString sentLog = QStringLiteral("ارسال موفقیت آمیز پیامک به شماره ");
// The two blanks after the first word belong to the compared text.
const QString notSentLog = QStringLiteral("ارسال  ناموفق پیامک به شماره ");
const QString officeName = QStringLiteral("#نام دفتر#");
const QString unconfirmedLog = QStringLiteral("ارسال تایید نشده پیامک به شماره ");
const QString unconfirmedStart =
    QStringLiteral("پاسخی از درگاه پیامک نرسید؛ ممکن است پیامک ارسال شده باشد.") + QLatin1Char('\r') +
    QStringLiteral("پیش از ارسال دوباره، گزارش پیامک ها یا پنل پیامک را بررسی کنید.") + QLatin1Char('\r');
const QString unclearStart =
    QStringLiteral("پاسخ درگاه پیامک روشن نبود؛ ممکن است پیامک ارسال شده باشد.") + QLatin1Char('\r') +
    QStringLiteral("پیش از ارسال دوباره، گزارش پیامک ها یا پنل پیامک را بررسی کنید.") + QLatin1Char('\r');
} // namespace SmsTexts

// One stored sms row.
struct SmsRow
{
    QString phone;
    // Kept as a QVariant so that a NULL result can still be told from 0.
    QVariant result;
    QString text;
    QString user;
    QString date;
    bool operator==(const SmsRow&) const = default;
};

// The constructor body runs once the members exist, because it needs the directory's path and the
// server's address. The environment, settings and timeouts it writes belong to the whole process,
// so a later fixture overwrites them with its own.
struct SmsFixture
{
    QTemporaryDir config;
    TestDatabase db;
    MessageRecorder messages;
    HttpServer server;

    SmsFixture()
    {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("VRN_SMS_URL", (server.url() + QStringLiteral("/v1/")).toUtf8());
        qputenv("VRN_SMS_SOAP_URL", (server.url() + QStringLiteral("/services/SMSBox/service")).toUtf8());
        qputenv("VRN_SMS_SOAP_NAMESPACE", "urn:test-sms-box");
        qputenv("VRN_SMS_REST_URL", (server.url() + QStringLiteral("/rest_sms_boxs/Send.json")).toUtf8());
        qputenv("VRN_SMS_PANEL_URL", (server.url() + QStringLiteral("/login")).toUtf8());
        appState().username = QStringLiteral("1");
        // The last two values carry outer blanks, and the last also # and /, which would start a
        // fragment or split the path if they went into a URL as they stand.
        runtimeSettings().sms = {QStringLiteral("office"), QStringLiteral("secret"),
                                 QStringLiteral(" 3000123 "), QStringLiteral(" k#y/1 ")};
        runtimeSettings().general.name_daftar = QStringLiteral("املاک نمونه");
        runtimeSettings().general.tel_daftar = QStringLiteral("021-5555");
        runtimeSettings().general.address_daftar = QStringLiteral("تهران");
        SmsTimeouts::set(3000, 3000);
    }
    // The timeouts outlive the fixture, so the shortened ones are replaced here.
    ~SmsFixture() { SmsTimeouts::set(30000, 5000); }

    // n numbers 0912xxxxxxx, in order.
    static QStringList numbers(int n, int first = 0)
    {
        QStringList list;
        // Pads to seven digits: numbers(2, 5) gives 09120000005 and 09120000006.
        for (int i = first; i < first + n; ++i)
            list << QStringLiteral("0912%1").arg(i, 7, 10, QLatin1Char('0'));
        return list;
    }
    // The code goes in without quotes, so status("200") gives {"status":{"code":200}}.
    static QByteArray status(const QByteArray& code) { return "{\"status\":{\"code\":" + code + "}}"; }
    void accept(int requests = 1)
    {
        for (int i = 0; i < requests; ++i)
            server.script(200, status("200"));
    }
    void balance(const QByteArray& figure = "\"12500,00\"")
    {
        // The figure goes in as it stands, so a caller who wants a JSON string brings the quotes,
        // as the default does.
        server.script(200, "{\"entry\":{\"balance\":" + figure + "}}");
    }

    QList<SmsRow> rows()
    {
        QList<SmsRow> list;
        QSqlQuery q = TDatabase::instance().exec(QStringLiteral(
            "SELECT phone, vaziyat_ersal, matn_payamak, user_name, date_sms FROM sms ORDER BY id_sms"));
        while (q.next())
            list << SmsRow{q.value(0).toString(), q.value(1), q.value(2).toString(), q.value(3).toString(),
                           q.value(4).toString()};
        return list;
    }
    // The results of the rows, in order: -1 sent, 0 not sent, 2 not confirmed.
    QList<int> results()
    {
        QList<int> list;
        // toInt() makes 0 of a NULL result too; a test that must tell NULL from not sent reads
        // rows().
        for (const SmsRow& r : rows())
            list << r.result.toInt();
        return list;
    }
    QStringList logLines()
    {
        QSqlQuery q =
            TDatabase::instance().exec(QStringLiteral("SELECT info FROM user_log ORDER BY id_user_log"));
        QStringList lines;
        while (q.next())
            lines << q.value(0).toString();
        return lines;
    }
    // The "to" lists of the send requests, each split at its commas.
    QList<QStringList> sentBatches() const
    {
        QList<QStringList> batches;
        // Requests to other paths are passed over. An empty "to" still counts, as a batch holding
        // one empty text.
        for (const HttpServer::Request& r : server.requests())
            if (r.path().endsWith(QLatin1String("/sms/send.json")))
                batches << r.queryValue(QStringLiteral("to")).split(QLatin1Char(','));
        return batches;
    }
};

} // namespace vrn::test
