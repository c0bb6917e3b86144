// The reminders table `yadavari`: linked reminders written by other windows.
#include "data/ReminderStore.h"

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/Errors.h"
#include "common/ShamsiDate.h"

namespace vrn {
namespace {

QString padded(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

int wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace

ReminderStore::ReminderStore(TDatabase& db) : m_db(db) {}

QString ReminderStore::linkColumn(const QString& token)
{
    if (token == ownerToken)
        return QStringLiteral("id_malekin");
    if (token == requestToken)
        return QStringLiteral("id_motaghaziyan");
    if (token == contractToken)
        return QStringLiteral("id_gharardad");
    return {};
}

QString ReminderStore::dateText(const QString& year, const QString& month, const QString& day)
{
    const int m = wholeNumber(month);
    const int d = wholeNumber(day);
    return year + QLatin1Char('/') + padded(m) + QLatin1Char('/') + padded(d);
}

qint64 ReminderStore::yadavari_add(const QString& token, qint64 id, const QString& text, const QString& year,
                                   const QString& month, const QString& day)
{
    const QString date = dateText(year, month, day);
    Row row{{QStringLiteral("matn_yadavari"), text},
            {QStringLiteral("date_yadavari"), date},
            {QStringLiteral("date"), storedDateText(appState().mydate)},
            {QStringLiteral("time"), Clock::timeText()},
            {QStringLiteral("user_name"), appState().username}};
    const QString column = linkColumn(token);
    if (!column.isEmpty())
        row.append({column, id});
    Transaction transaction(m_db);
    const qint64 newId = m_db.insert(QStringLiteral("yadavari"), row);
    m_db.exec(QStringLiteral("UPDATE yadavari SET id_sargrooh = ? WHERE id_yadavari = ?"), {newId, newId});
    transaction.commit();
    return newId;
}

int ReminderStore::removeLinked(const QString& token, qint64 id)
{
    const QString column = linkColumn(token);
    if (column.isEmpty())
        return 0;
    return m_db.exec(QStringLiteral("DELETE FROM yadavari WHERE %1 = ?").arg(column), {id}).numRowsAffected();
}

} // namespace vrn
