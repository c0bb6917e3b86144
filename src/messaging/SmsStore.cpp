#include "messaging/SmsStore.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ProgramPaths.h"
#include "common/ShamsiDate.h"
#include "data/LikePattern.h"
#include "data/PagedQueryModel.h"
#include "data/SaveMarks.h"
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
    m_db.requireColumns(QStringLiteral("save_marks"));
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
    try {
        t.commit();
    } catch (const MayBeStored&) {
        // The send does not go: rows the server may have stored go once it is back.
        keep({m_db.settings(), ids, numbers, {}, user, {}, true});
        throw;
    }
    return ids;
}

void SmsStore::gozaresh_sms(const QList<qint64>& ids, const QStringList& numbers,
                            const QList<SmsOutcome>& outcomes, const QString& user, const QString& mark)
{
    m_db.retried([&] { gozaresh_smsOnce(ids, numbers, outcomes, user, mark); });
}

namespace {

bool sameDatabase(const ConnectionSettings& a, const ConnectionSettings& b)
{
    return a.server == b.server && a.port == b.port && a.database == b.database;
}

QJsonObject toJson(const UnwrittenResults& r)
{
    QJsonArray ids, numbers, outcomes;
    for (qint64 id : r.ids)
        ids << QString::number(id);
    for (const QString& number : r.numbers)
        numbers << number;
    for (SmsOutcome outcome : r.outcomes)
        outcomes << int(outcome);
    return {{QStringLiteral("server"), r.database.server},
            {QStringLiteral("port"), r.database.port},
            {QStringLiteral("database"), r.database.database},
            {QStringLiteral("ids"), ids},
            {QStringLiteral("numbers"), numbers},
            {QStringLiteral("outcomes"), outcomes},
            {QStringLiteral("user"), r.user},
            {QStringLiteral("mark"), r.mark},
            {QStringLiteral("removeRows"), r.removeRows}};
}

UnwrittenResults fromJson(const QJsonObject& o)
{
    UnwrittenResults r;
    r.database.server = o.value(QStringLiteral("server")).toString();
    r.database.port = o.value(QStringLiteral("port")).toString();
    r.database.database = o.value(QStringLiteral("database")).toString();
    for (const QJsonValue& id : o.value(QStringLiteral("ids")).toArray())
        r.ids << id.toString().toLongLong();
    for (const QJsonValue& number : o.value(QStringLiteral("numbers")).toArray())
        r.numbers << number.toString();
    for (const QJsonValue& outcome : o.value(QStringLiteral("outcomes")).toArray())
        r.outcomes << SmsOutcome(std::clamp(outcome.toInt(), 0, 2));
    r.user = o.value(QStringLiteral("user")).toString();
    r.mark = o.value(QStringLiteral("mark")).toString();
    r.removeRows = o.value(QStringLiteral("removeRows")).toBool();
    return r;
}

QList<UnwrittenResults> readKept()
{
    QList<UnwrittenResults> list;
    QFile file(SmsStore::keptFile());
    if (!file.open(QIODevice::ReadOnly))
        return list;
    for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).array())
        list << fromJson(v.toObject());
    return list;
}

// An empty list leaves no file. False when the file could not be written (or removed): it stays as it was.
bool saveKept(const QList<UnwrittenResults>& list)
{
    const QString path = SmsStore::keptFile();
    if (list.isEmpty())
        return QFile::remove(path) || !QFile::exists(path);
    QJsonArray entries;
    for (const UnwrittenResults& r : list)
        entries << toJson(r);
    // Written whole or not at all: the file before stays until the new one is complete.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(QJsonDocument(entries).toJson(QJsonDocument::Compact)) >= 0 && file.commit();
}

} // namespace

QString SmsStore::keptFile()
{
    return QFileInfo(ProgramPaths::configFile()).dir().filePath(QStringLiteral("sms-results.json"));
}

void SmsStore::keep(const UnwrittenResults& results)
{
    UnwrittenResults r = results;
    r.database.password.clear();
    QList<UnwrittenResults> list = readKept();
    list << r;
    saveKept(list);
}

bool SmsStore::anyKept()
{
    return QFile::exists(keptFile());
}

bool SmsStore::writeKept()
{
    if (!anyKept())
        return true;
    QList<UnwrittenResults> list = readKept();
    bool left = false, written = false;
    // Marks of results written now, forgotten only once the file no longer keeps them: while it does, the
    // next try finds them written.
    QStringList done;
    for (qsizetype i = 0; i < list.size();) {
        const UnwrittenResults r = list.at(i);
        if (!sameDatabase(r.database, m_db.settings())) {
            ++i;
            continue;
        }
        try {
            if (r.removeRows)
                removeUnconfirmed(r.ids);
            else if (r.mark.isEmpty() || !SaveMarks::find(m_db, r.mark))
                gozaresh_sms(r.ids, r.numbers, r.outcomes, r.user, r.mark);
            // Written now, or by the try whose answer was lost.
            done << r.mark;
            list.removeAt(i);
            written = true;
        } catch (const Error&) {
            // Still not taken: kept for the next time.
            left = true;
            ++i;
        }
    }
    if (written) {
        if (!saveKept(list))
            return false;
        for (const QString& mark : std::as_const(done))
            SaveMarks::forget(m_db, mark);
    }
    return !left;
}

void SmsStore::gozaresh_smsOnce(const QList<qint64>& ids, const QStringList& numbers,
                                const QList<SmsOutcome>& outcomes, const QString& user, const QString& mark)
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
    SaveMarks::write(m_db, mark, ids.value(0));
    t.commit();
}

int SmsStore::remove(const QList<qint64>& ids)
{
    return m_db.retried([&] { return removeOnce(ids, false); });
}

int SmsStore::removeUnconfirmed(const QList<qint64>& ids)
{
    return m_db.retried([&] { return removeOnce(ids, true); });
}

int SmsStore::removeOnce(const QList<qint64>& ids, bool onlyUnconfirmed)
{
    Transaction t(m_db);
    const int removed = forIdChunks(
        m_db,
        onlyUnconfirmed ? QStringLiteral("DELETE FROM sms WHERE vaziyat_ersal = 2 AND id_sms IN (%1)")
                        : QStringLiteral("DELETE FROM sms WHERE id_sms IN (%1)"),
        {}, ids);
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
