#include "messaging/SmsStore.h"

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ShamsiDate.h"
#include "data/LikePattern.h"
#include "data/PagedQueryModel.h"
#include "data/UserHistory.h"
#include "data/UsersFilter.h"

namespace vrn {
namespace {

namespace Texts {
const QString sentLog = QStringLiteral("ارسال موفقیت آمیز پیامک به شماره ");
const QString notSentLog = QStringLiteral("ارسال  ناموفق پیامک به شماره ");
// Our own: the request went out and no answer came back.
const QString unconfirmedLog = QStringLiteral("ارسال تایید نشده پیامک به شماره ");
} // namespace Texts

// The stored result of an outcome, and its log line.
int storedResult(SmsOutcome outcome)
{
    switch (outcome) {
    case SmsOutcome::Sent:
        return -1;
    case SmsOutcome::Unconfirmed:
        return 2;
    case SmsOutcome::NotSent:
        break;
    }
    return 0;
}

const QString& logText(SmsOutcome outcome)
{
    switch (outcome) {
    case SmsOutcome::Sent:
        return Texts::sentLog;
    case SmsOutcome::Unconfirmed:
        return Texts::unconfirmedLog;
    case SmsOutcome::NotSent:
        break;
    }
    return Texts::notSentLog;
}

constexpr qsizetype deleteChunk = 500;

} // namespace

SmsStore::SmsStore(TDatabase& db) : m_db(db) {}

void SmsStore::requireColumns()
{
    m_db.forgetSchema();
    m_db.requireColumns(QStringLiteral("sms"));
}

void SmsStore::requireFits(const QString& text)
{
    m_db.checkTextFits(QStringLiteral("sms"), {{QStringLiteral("matn_payamak"), text}});
}

void SmsStore::gozaresh_sms(const QStringList& numbers, const QList<SmsOutcome>& outcomes,
                            const QString& text)
{
    return m_db.retried([&] { return gozaresh_smsOnce(numbers, outcomes, text); });
}

void SmsStore::gozaresh_smsOnce(const QStringList& numbers, const QList<SmsOutcome>& outcomes,
                                const QString& text)
{
    if (numbers.isEmpty())
        return;
    const QString today = shamsiTodayText();
    const QString user = appState().username;
    Transaction t(m_db);
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const SmsOutcome outcome = outcomes.value(i, SmsOutcome::NotSent);
        m_db.insert(QStringLiteral("sms"), {{QStringLiteral("matn_payamak"), text},
                                            {QStringLiteral("phone"), numbers.at(i)},
                                            {QStringLiteral("vaziyat_ersal"), storedResult(outcome)},
                                            {QStringLiteral("date_sms"), today},
                                            {QStringLiteral("time_sms"), Clock::timeText()},
                                            {QStringLiteral("date"), today},
                                            {QStringLiteral("time"), Clock::timeText()},
                                            {QStringLiteral("user_name"), user}});
        user_history(logText(outcome) + numbers.at(i), m_db);
    }
    t.commit();
}

int SmsStore::remove(const QList<qint64>& ids)
{
    return m_db.retried([&] { return removeOnce(ids); });
}

int SmsStore::removeOnce(const QList<qint64>& ids)
{
    int removed = 0;
    Transaction t(m_db);
    for (qsizetype from = 0; from < ids.size(); from += deleteChunk) {
        const QList<qint64> chunk = ids.mid(from, deleteChunk);
        QStringList marks;
        QVariantList values;
        for (qint64 id : chunk) {
            marks << QStringLiteral("?");
            values << id;
        }
        removed +=
            m_db.exec(
                    QStringLiteral("DELETE FROM sms WHERE id_sms IN (%1)").arg(marks.join(QLatin1Char(','))),
                    values)
                .numRowsAffected();
    }
    t.commit();
    return removed;
}

void SmsStore::setUpReport(PagedQueryModel& model, const QList<PagedColumn>& columns)
{
    model.setSource(QStringLiteral("sms"), QStringLiteral("id_sms"));
    model.setColumns(columns);
    model.setOrder(model.columnOf(QStringLiteral("date_sms")));
}

QString SmsStore::reportCondition(const SmsReportFilter& filter, QVariantList& values)
{
    QStringList conditions;
    const QString user = UsersFilter::condition(QStringLiteral("user_name"), filter.chosenUser, values);
    if (!user.isEmpty())
        conditions << user;
    switch (filter.group) {
    case SmsGroup::Sent:
        conditions << QStringLiteral("vaziyat_ersal IN (-1, 1)");
        break;
    case SmsGroup::NotSent:
        conditions << QStringLiteral("vaziyat_ersal = 0");
        break;
    case SmsGroup::Scheduled:
        conditions << QStringLiteral("vaziyat_ersal IS NULL");
        break;
    case SmsGroup::All:
        break;
    }
    // Without a text the range alone is read from the date index.
    if (!filter.text.isEmpty()) {
        conditions << QStringLiteral("(matn_payamak LIKE ? ESCAPE '!' OR phone LIKE ? ESCAPE '!')");
        values << containsPattern(filter.text) << containsPattern(filter.text);
    }
    // Well-formed dates compare as text the way they compare as year, month and day; a row whose date
    // is not in that form is left out.
    conditions << QStringLiteral("date_sms BETWEEN ? AND ?")
               << QStringLiteral("date_sms REGEXP '^[0-9]{4}/[0-9]{2}/[0-9]{2}$'");
    values << filter.from << filter.to;
    return conditions.join(QStringLiteral(" AND "));
}

void SmsStore::setReportFilter(PagedQueryModel& model, const SmsReportFilter& filter)
{
    QVariantList values;
    const QString where = reportCondition(filter, values);
    model.setFilter(where, values);
}

} // namespace vrn
