#include "messaging/SmsStore.h"

#include <QHash>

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

// Ids in one statement at the most.
constexpr qsizetype idsChunk = 500;

// Runs statement, whose "%1" stands for a list of marks, for the ids chunk by chunk, the values first
// bound before each chunk's ids; returns the rows changed.
int forIdChunks(TDatabase& db, const QString& statement, const QVariantList& first, const QList<qint64>& ids)
{
    int changed = 0;
    for (qsizetype from = 0; from < ids.size(); from += idsChunk) {
        const QList<qint64> chunk = ids.mid(from, idsChunk);
        QVariantList values = first;
        for (qint64 id : chunk)
            values << id;
        changed +=
            db.exec(statement.arg(QStringList(chunk.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                    values)
                .numRowsAffected();
    }
    return changed;
}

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

QList<qint64> SmsStore::recordPending(const QStringList& numbers, const QString& text)
{
    return m_db.retried([&] { return recordPendingOnce(numbers, text); });
}

QList<qint64> SmsStore::recordPendingOnce(const QStringList& numbers, const QString& text)
{
    QList<qint64> ids;
    if (numbers.isEmpty())
        return ids;
    const QString today = shamsiTodayText();
    const QString user = appState().username;
    Transaction t(m_db);
    for (const QString& number : numbers)
        ids << m_db.insert(QStringLiteral("sms"),
                           {{QStringLiteral("matn_payamak"), text},
                            {QStringLiteral("phone"), number},
                            {QStringLiteral("vaziyat_ersal"), storedResult(SmsOutcome::Unconfirmed)},
                            {QStringLiteral("date_sms"), today},
                            {QStringLiteral("time_sms"), Clock::timeText()},
                            {QStringLiteral("date"), today},
                            {QStringLiteral("time"), Clock::timeText()},
                            {QStringLiteral("user_name"), user}});
    t.commit();
    return ids;
}

void SmsStore::gozaresh_sms(const QList<qint64>& ids, const QStringList& numbers,
                            const QList<SmsOutcome>& outcomes, const QString& user)
{
    m_db.retried([&] { gozaresh_smsOnce(ids, numbers, outcomes, user); });
}

namespace {

QList<UnwrittenResults>& kept()
{
    static QList<UnwrittenResults> list;
    return list;
}

} // namespace

void SmsStore::keep(const UnwrittenResults& results)
{
    kept() << results;
}

bool SmsStore::writeKept()
{
    QList<UnwrittenResults>& list = kept();
    bool left = false;
    for (qsizetype i = 0; i < list.size();) {
        const UnwrittenResults& r = list.at(i);
        if (!(r.database == m_db.settings())) {
            ++i;
            continue;
        }
        try {
            gozaresh_sms(r.ids, r.numbers, r.outcomes, r.user);
            list.removeAt(i);
        } catch (const Error&) {
            // Still not taken: kept for the next time.
            left = true;
            ++i;
        }
    }
    return !left;
}

void SmsStore::gozaresh_smsOnce(const QList<qint64>& ids, const QStringList& numbers,
                                const QList<SmsOutcome>& outcomes, const QString& user)
{
    // The rows were written not confirmed: one statement for each other result.
    QHash<int, QList<qint64>> byResult;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const SmsOutcome outcome = outcomes.value(i, SmsOutcome::NotSent);
        if (outcome != SmsOutcome::Unconfirmed)
            byResult[storedResult(outcome)] << ids.at(i);
    }
    Transaction t(m_db);
    // Only rows still not confirmed: results written late never touch rows changed since (deleted and
    // their ids taken again, or another database's restored in place).
    for (auto it = byResult.cbegin(); it != byResult.cend(); ++it)
        forIdChunks(
            m_db,
            QStringLiteral("UPDATE sms SET vaziyat_ersal = ? WHERE vaziyat_ersal = 2 AND id_sms IN (%1)"),
            {it.key()}, *it);
    for (qsizetype i = 0; i < ids.size() && i < numbers.size(); ++i)
        user_history(logText(outcomes.value(i, SmsOutcome::NotSent)) + numbers.at(i), m_db, user);
    t.commit();
}

int SmsStore::remove(const QList<qint64>& ids)
{
    return m_db.retried([&] { return removeOnce(ids); });
}

int SmsStore::removeOnce(const QList<qint64>& ids)
{
    Transaction t(m_db);
    const int removed = forIdChunks(m_db, QStringLiteral("DELETE FROM sms WHERE id_sms IN (%1)"), {}, ids);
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
