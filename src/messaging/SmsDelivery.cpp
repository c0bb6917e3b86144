#include "messaging/SmsDelivery.h"

#include <optional>

#include <QTimer>

#include "common/AppState.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "common/RightsGuard.h"
#include "common/WaitForm.h"
#include "common/WindowHabits.h"
#include "data/Database.h"
#include "data/SaveMarks.h"
#include "messaging/SmsGateway.h"
#include "messaging/SmsStore.h"
#include "messaging/SmsText.h"

namespace vrn {
namespace {
const QString upgradeRequest = QStringLiteral("لطفا از صفحه تنظیمات کلی، پایگاه داده را بروزرسانی کنید");

// Our own: the gateway was asked, and what it did could not be written down.
namespace Texts {
const QString wentTo = QStringLiteral("پیامک به این شماره ها فرستاده شد:");
const QString mayHaveGoneTo =
    QStringLiteral("پاسخی برای این شماره ها نرسید و ممکن است پیامک فرستاده شده باشد:");
const QString notRecorded = QStringLiteral(
    "نتیجه ارسال در پایگاه داده ثبت نشد؛ برنامه آن را پس از برقراری دوباره ارتباط با سرور ثبت "
    "می کند و تا آن زمان همه شماره های این ارسال در گزارش پیامک «تایید نشده» هستند. شماره هایی را "
    "که فرستاده شده اند دوباره ارسال نکنید.");
const QString mayBeRecorded = QStringLiteral(
    "معلوم نیست نتیجه ارسال در پایگاه داده ثبت شده باشد؛ برنامه پس از برقراری دوباره ارتباط با سرور "
    "آن را بررسی می کند و اگر ثبت نشده باشد ثبت می کند. تا آن زمان ممکن است شماره های این ارسال در "
    "گزارش پیامک «تایید نشده» باشند. شماره هایی را که فرستاده شده اند دوباره ارسال نکنید.");
// A send that never reached the gateway, whose rows (written before the request) could not be removed.
const QString rowsGoLater = QStringLiteral(
    "شماره های این ارسال پیش از آن در گزارش پیامک «تایید نشده» ثبت شده بودند و هنوز آنجا هستند؛ "
    "برنامه آن ها را پس از برقراری دوباره ارتباط با سرور از گزارش پاک می کند.");
const QString andMore = QStringLiteral("و %1 شماره دیگر");
} // namespace Texts

// Numbers listed in a message at the most; the rest are counted.
constexpr qsizetype listedNumbers = 20;

QString numberList(const QStringList& numbers)
{
    QStringList shown;
    for (qsizetype i = 0; i < numbers.size() && i < listedNumbers; ++i)
        shown << isolateLeftToRight(numbers.at(i));
    QString list = shown.join(QStringLiteral("، "));
    if (numbers.size() > listedNumbers)
        list += QLatin1Char(' ') + Texts::andMore.arg(numbers.size() - listedNumbers);
    return list;
}

// Which numbers went (or may have), that the result of the send could not be recorded (or it is not known
// whether it was), and why.
QString notRecordedMessage(const QStringList& numbers, const QList<SmsOutcome>& outcomes, const QString& why,
                           bool mayBeRecorded)
{
    QStringList sent, unconfirmed;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const SmsOutcome outcome = outcomes.value(i, SmsOutcome::NotSent);
        if (outcome == SmsOutcome::Sent)
            sent << numbers.at(i);
        else if (outcome == SmsOutcome::Unconfirmed)
            unconfirmed << numbers.at(i);
    }
    QStringList parts;
    if (!sent.isEmpty())
        parts << Texts::wentTo + QLatin1Char('\n') + numberList(sent);
    if (!unconfirmed.isEmpty())
        parts << Texts::mayHaveGoneTo + QLatin1Char('\n') + numberList(unconfirmed);
    parts << (mayBeRecorded ? Texts::mayBeRecorded : Texts::notRecorded) << why;
    return parts.join(QStringLiteral("\n\n"));
}

// Writes the results kept for later, as what the gateway took is recorded: whatever became of the right or
// the account meanwhile.
void writeKept()
{
    const RightsGuard::Unchecked wentOut;
    SmsStore().writeKept();
}

// Once the connection has a session again: after the statement under way, outside any transaction and any
// wait job.
void writeKeptSoon()
{
    QTimer::singleShot(0, [] {
        // Not yet connected: the hook calls again once a session opens.
        if (!SmsStore::anyKept() || !TDatabase::instance().isOpen())
            return;
        if (TDatabase::instance().inTransaction() || waitJobRunning()) {
            QTimer::singleShot(1000, [] { writeKeptSoon(); });
            return;
        }
        writeKept();
    });
}

// Keeps results the database did not take; they are written when the server is back.
void keepForLater(const UnwrittenResults& results)
{
    SmsStore::keep(results);
    TDatabase::setSessionOpenedHook(writeKeptSoon);
}

} // namespace

void writeKeptSmsResultsWhenPossible()
{
    if (!SmsStore::anyKept())
        return;
    TDatabase::setSessionOpenedHook(writeKeptSoon);
    writeKeptSoon();
}

SmsAfterSend deliverSms(SmsGateway& gateway, const QStringList& numbers, const QString& text, QWidget* parent)
{
    // What a recording gateway may send is recorded, not confirmed, before the first request goes: a send
    // that cannot be recorded does not go.
    QList<qint64> pending;
    if (gateway.recordsResults()) {
        // What an earlier send could not write goes first, so that the report is true before this one.
        writeKept();
        try {
            SmsStore().requireColumns();
            // A text the log cannot hold is refused before the gateway sends it.
            SmsStore().requireFits(text);
            pending = SmsStore().recordPending(numbers, text);
        } catch (const SchemaError&) {
            Messages::error(upgradeRequest, parent);
            return {};
        } catch (const RightsGuard::Refused&) {
            throw;
        } catch (const Error& e) {
            // Rows the server may have stored go once it is back.
            if (SmsStore::anyKept())
                TDatabase::setSessionOpenedHook(writeKeptSoon);
            Messages::error(e.text(), parent);
            return {};
        }
    }
    // Every batch under one wait window; the checks above and the recording below stay on this thread,
    // with its database connection.
    SmsSendResult result;
    runWithWaitWindow([&] { result = gateway.send(numbers, text); }, {}, true);
    SmsAfterSend after{result.clearWindow, result.readBalance, std::nullopt};
    const qsizetype sent = result.outcomes.count(SmsOutcome::Sent);
    const qsizetype unconfirmed = result.outcomes.count(SmsOutcome::Unconfirmed);
    const qsizetype notSent = numbers.size() - sent - unconfirmed;
    // The numbers that did not go: pressing send again never sends a number twice.
    const auto keepNotSent = [&] {
        QStringList left;
        for (qsizetype i = 0; i < numbers.size(); ++i)
            if (result.outcomes.value(i, SmsOutcome::NotSent) == SmsOutcome::NotSent)
                left << numbers.at(i);
        after.numbersLeft = left;
    };
    if (sent + unconfirmed > 0 && sent < numbers.size() && !result.clearWindow) {
        keepNotSent();
        const QString summary = SmsText::sendSummary(int(sent), int(unconfirmed), int(notSent));
        if (result.notices.isEmpty())
            result.notices << SmsNotice{MessageIcon::Warning, summary};
        else
            result.notices.last().text += QStringLiteral("\r\r") + summary;
    }
    std::optional<QString> recordError;
    bool mayBeRecorded = false;
    if (gateway.recordsResults()) {
        const QString user = appState().username;
        // Written once: a write whose answer was lost is looked up by it before it is made again.
        const QString mark = SaveMarks::make();
        try {
            // What the gateway took is recorded whatever became of the right or the account meanwhile,
            // so that no one sends it again unaware.
            const RightsGuard::Unchecked wentOut;
            if (result.record) {
                SmsStore().gozaresh_sms(pending, numbers, result.outcomes, user, mark);
                SaveMarks::forget(TDatabase::instance(), mark);
            } else {
                SmsStore().removeUnconfirmed(pending); // nothing was asked of the gateway
            }
        } catch (const Error& e) {
            recordError = e.text();
            mayBeRecorded = dynamic_cast<const MayBeStored*>(&e) != nullptr;
            // The results are written once the server takes them; rows never asked for are not left
            // unconfirmed for good.
            keepForLater({TDatabase::instance().settings(), pending, numbers, result.outcomes, user, mark,
                          !result.record});
        }
    }
    for (const SmsNotice& notice : result.notices)
        Messages::show(notice.icon, notice.text, QMessageBox::Ok, parent);
    if (recordError && result.record) {
        // The clerk learns which numbers went, and keeps the text and the numbers that did not go.
        Messages::error(notRecordedMessage(numbers, result.outcomes, *recordError, mayBeRecorded), parent);
        if (sent + unconfirmed > 0) {
            after.clearWindow = false;
            after.readBalance = false;
            keepNotSent();
        }
    } else if (recordError) {
        Messages::error(Texts::rowsGoLater + QStringLiteral("\n\n") + *recordError, parent);
    }
    return after;
}

} // namespace vrn
