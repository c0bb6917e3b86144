// The reminders table `yadavari`: own reminders and series, linked reminders, the list and span searches.
#include "data/ReminderStore.h"

#include <QSqlQuery>

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/Errors.h"
#include "common/ShamsiDate.h"
#include "data/AuditLog.h"
#include "data/LikePattern.h"
#include "data/PagedQueryModel.h"
#include "data/RecordEdit.h"
#include "data/UsersFilter.h"

namespace vrn {
namespace {

// The width is a minimum: 7 becomes "07", while a value of three digits keeps them all.
QString padded(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Blanks around the number are accepted, but "" or "3a" throws. Without the ok test such text
// would pass as 0, the value toInt gives on failure.
int wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

// A stored date the list and span tests can read: "yyyy/mm/dd" (other rows are left out).
const QString wellFormedDate = QStringLiteral("date_yadavari REGEXP '^[0-9]{4}/[0-9]{2}/[0-9]{2}$'");

// A database NULL becomes a null QString, so callers can treat a missing text or phone like an
// empty one.
QString nullable(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

ReminderStore::ReminderStore(TDatabase& db) : m_db(db) {}

// The name returned here is placed into SQL text by removeLinked and into the column list of a new
// row, so it has to stay one of these fixed names or empty. The token itself never becomes part of
// a statement.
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

// The year is taken as it stands, the month and day by their integer value: "1403", "7" and " 5"
// give "1403/07/05". The zeros matter because the list and span filters compare dates as text and
// leave out rows of another shape.
QString ReminderStore::dateText(const QString& year, const QString& month, const QString& day)
{
    const int m = wholeNumber(month);
    const int d = wholeNumber(day);
    return year + QLatin1Char('/') + padded(m) + QLatin1Char('/') + padded(d);
}

qint64 ReminderStore::yadavari_add(const QString& token, qint64 id, const QString& text, const QString& year,
                                   const QString& month, const QString& day)
{
    // A repeated attempt runs the whole function again, so the row is rebuilt and its time stamp
    // taken anew.
    return m_db.retried([&] { return yadavari_addOnce(token, id, text, year, month, day); });
}

qint64 ReminderStore::yadavari_addOnce(const QString& token, qint64 id, const QString& text,
                                       const QString& year, const QString& month, const QString& day)
{
    const QString date = dateText(year, month, day);
    Row row{{QStringLiteral("matn_yadavari"), text},
            {QStringLiteral("date_yadavari"), date},
            {QStringLiteral("date"), storedDateText(appState().mydate)},
            {QStringLiteral("time"), Clock::timeText()},
            {QStringLiteral("user_name"), appState().username}};
    const QString column = linkColumn(token);
    // For an unknown token the id is dropped and the row is stored without a link.
    if (!column.isEmpty())
        row.append({column, id});
    Transaction transaction(m_db);
    const qint64 newId = m_db.insert(QStringLiteral("yadavari"), row);
    // The id exists only after the insert, so a row that heads its own series needs this second
    // statement. Both stand in one transaction, so the row is not committed without its
    // id_sargrooh.
    m_db.exec(QStringLiteral("UPDATE yadavari SET id_sargrooh = ? WHERE id_yadavari = ?"), {newId, newId});
    transaction.commit();
    return newId;
}

QList<ShamsiDay> ReminderStore::seriesDays(const ShamsiDay& first,
                                           const std::optional<Repetition>& repetition)
{
    // The unit is not looked at on this path, so a repetition with count 0 gives the first day
    // alone even if its unit is unknown.
    if (!repetition || repetition->count < 1)
        return {first};
    const std::optional<StepUnit> unit = stepUnit(repetition->unit);
    if (!unit)
        throw Error(QStringLiteral("Unknown repetition unit '%1'").arg(repetition->unit));
    // The qualifier is needed: inside the class the plain name finds this member function and
    // hides the one of the namespace.
    return vrn::seriesDays(first, *unit, repetition->interval, repetition->count);
}

qint64 ReminderStore::addSeries(const QString& text, const ShamsiDay& first,
                                const std::optional<Repetition>& repetition)
{
    return m_db.retried([&] { return addSeriesOnce(text, first, repetition); });
}

qint64 ReminderStore::addSeriesOnce(const QString& text, const ShamsiDay& first,
                                    const std::optional<Repetition>& repetition)
{
    // Worked out before the transaction opens, so an unknown unit throws with nothing written.
    const QList<ShamsiDay> days = seriesDays(first, repetition);
    const QString today = storedDateText(appState().mydate);
    // Without a repetition the three columns are stored as NULL. A repetition with count 0 also
    // writes a single row, but that row carries the 0, the interval and the unit.
    const QVariant count = repetition ? QVariant(repetition->count) : QVariant();
    const QVariant interval = repetition ? QVariant(repetition->interval) : QVariant();
    const QVariant unit = repetition ? QVariant(repetition->unit) : QVariant();
    // Builds the row for one day of the series. The clock is read at each call, so the times
    // within a long series can differ, while the date stamp was read once for all of them.
    auto row = [&](const ShamsiDay& day) {
        return Row{{QStringLiteral("matn_yadavari"), text},
                   {QStringLiteral("tedad_tekrar"), count},
                   {QStringLiteral("fasele_tekrar"), interval},
                   {QStringLiteral("dore_tekrar"), unit},
                   {QStringLiteral("date_yadavari"), day.text()},
                   {QStringLiteral("date"), today},
                   {QStringLiteral("time"), Clock::timeText()},
                   {QStringLiteral("user_name"), appState().username}};
    };
    Transaction transaction(m_db);
    const qint64 head = m_db.insert(QStringLiteral("yadavari"), row(days.first()));
    m_db.exec(QStringLiteral("UPDATE yadavari SET id_sargrooh = ? WHERE id_yadavari = ?"), {head, head});
    // Day 0 is the head, already inserted. The further rows know its id and carry it in their
    // insert, so they need no update afterwards.
    for (qsizetype i = 1; i < days.size(); ++i) {
        Row further = row(days.at(i));
        further.prepend({QStringLiteral("id_sargrooh"), head});
        m_db.insert(QStringLiteral("yadavari"), further);
    }
    transaction.commit();
    return head;
}

std::optional<StoredReminder> ReminderStore::find(qint64 id)
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT matn_yadavari, date_yadavari FROM yadavari WHERE id_yadavari = ?"), {id});
    if (!q.next())
        return std::nullopt;
    // The id is the one asked for, and a NULL text or date comes back empty.
    return StoredReminder{id, nullable(q.value(0)), nullable(q.value(1))};
}

// The id is left out because editOnce passes it separately, as the key of the row.
Row ReminderStore::columns(const StoredReminder& reminder)
{
    return {{QStringLiteral("matn_yadavari"), reminder.text},
            {QStringLiteral("date_yadavari"), reminder.date}};
}

bool ReminderStore::edit(qint64 id, const StoredReminder& loaded, const Row& changes)
{
    return m_db.retried([&] { return editOnce(id, loaded, changes); });
}

// The text lengths are checked before the transaction opens. The audit line follows only a
// successful write and shares its transaction, so neither is committed without the other; a false
// result returns before both the audit line and the commit.
bool ReminderStore::editOnce(qint64 id, const StoredReminder& loaded, const Row& changes)
{
    m_db.checkTextFits(QStringLiteral("yadavari"), changes);
    Transaction transaction(m_db);
    if (!writeChangedColumns(m_db, QStringLiteral("yadavari"), QStringLiteral("id_yadavari"), id,
                             columns(loaded), changes))
        return false;
    appendToLog(m_db, QStringLiteral("yadavari"), QStringLiteral("id_yadavari"), {id},
                auditLine(appState().username));
    transaction.commit();
    return true;
}

int ReminderStore::remove(const QList<qint64>& ids)
{
    return m_db.retried([&] { return removeOnce(ids); });
}

int ReminderStore::removeOnce(const QList<qint64>& ids)
{
    // An empty list has to stop here, since "IN ()" is a syntax error in MySQL.
    if (ids.isEmpty())
        return 0;
    QStringList marks;
    QVariantList values;
    // One mark for each id, bound in the same order: three ids give "IN (?,?,?)". An id given
    // twice matches its row once, so the count returned can be lower than the length of the list.
    for (qint64 id : ids) {
        marks << QStringLiteral("?");
        values << id;
    }
    Transaction transaction(m_db);
    // The statement does not look at id_sargrooh: naming the head of a series does not select its
    // further rows, which need their own ids in the list.
    const int removed = m_db.exec(QStringLiteral("DELETE FROM yadavari WHERE id_yadavari IN (%1)")
                                      .arg(marks.join(QLatin1Char(','))),
                                  values)
                            .numRowsAffected();
    transaction.commit();
    return removed;
}

void ReminderStore::setUpList(PagedQueryModel& model, const QList<PagedColumn>& columns)
{
    model.setSource(QStringLiteral("yadavari"), QStringLiteral("id_yadavari"));
    model.setColumns(columns);
    // The position is looked up in the model, so the columns have to be set first and must include
    // date_yadavari.
    model.setOrder(model.columnOf(QStringLiteral("date_yadavari")));
}

void ReminderStore::setListFilter(PagedQueryModel& model, const ReminderListFilter& filter)
{
    // The text test also leaves out reminders without a text.
    QStringList conditions{QStringLiteral("matn_yadavari LIKE ?") + likeEscape()};
    // The values must follow the order of the question marks: text pattern, then whatever the user
    // condition adds, then both dates. The group conditions hold no marks, so they can stand
    // between without shifting anything.
    QVariantList values{containsPattern(filter.text)};
    const QString user = UsersFilter::condition(QStringLiteral("user_name"), filter.chosenUser, values);
    if (!user.isEmpty())
        conditions << user;
    switch (filter.group) {
    case ReminderGroup::Own:
        // Own means none of the four links is set, so a cheque reminder does not count as own,
        // although linkColumn has no token for cheques.
        conditions << QStringLiteral("id_chek IS NULL AND id_malekin IS NULL AND id_motaghaziyan IS NULL AND "
                                     "id_gharardad IS NULL");
        break;
    case ReminderGroup::Owners:
        conditions << QStringLiteral("id_malekin IS NOT NULL");
        break;
    case ReminderGroup::Requests:
        conditions << QStringLiteral("id_motaghaziyan IS NOT NULL");
        break;
    case ReminderGroup::Contracts:
        conditions << QStringLiteral("id_gharardad IS NOT NULL");
        break;
    case ReminderGroup::ChequesReceived:
    case ReminderGroup::ChequesIssued:
        conditions << QStringLiteral("id_chek IS NOT NULL");
        break;
    case ReminderGroup::All:
        break;
    }
    // Well-formed dates compare as text the way they compare as year, month and day.
    conditions << QStringLiteral("date_yadavari BETWEEN ? AND ?") << wellFormedDate;
    values << filter.from << filter.to;
    model.setFilter(conditions.join(QStringLiteral(" AND ")), values);
}

void ReminderStore::setSpanFilter(PagedQueryModel& model, const QString& from, const QString& to)
{
    // Only the dates are tested, so unlike the list this also shows reminders without a text, and
    // those of every user. Text order works because of the fixed width: "1403/09/30" sorts before
    // "1403/10/01".
    model.setFilter(QStringLiteral("date_yadavari BETWEEN ? AND ? AND ") + wellFormedDate, {from, to});
}

ReminderLink ReminderStore::firstLink(const QVariant& fileId, const QVariant& requestId,
                                      const QVariant& contractId)
{
    // The order decides when several links are set: a row with a file and a contract counts as a
    // file reminder. The test is for NULL, not zero, so a stored 0 is still a link.
    if (!fileId.isNull())
        return {ReminderLink::Kind::Owner, fileId.toLongLong()};
    if (!requestId.isNull())
        return {ReminderLink::Kind::Request, requestId.toLongLong()};
    if (!contractId.isNull())
        return {ReminderLink::Kind::Contract, contractId.toLongLong()};
    return {};
}

QString ReminderStore::phones(const ReminderLink& link)
{
    switch (link.kind) {
    case ReminderLink::Kind::Owner:
        return nullable(
            m_db.scalar(QStringLiteral("SELECT tell_ashkhas FROM malekin WHERE id_malekin = ?"), {link.id}));
    case ReminderLink::Kind::Request:
        return nullable(m_db.scalar(
            QStringLiteral("SELECT tell_ashkhas FROM motaghaziyan WHERE id_motaghaziyan = ?"), {link.id}));
    case ReminderLink::Kind::Contract: {
        // Each person is fetched by a subselect of its own, so a missing one gives NULL in its
        // place. An inner join would lose the whole row, and the other person's phone with it.
        QSqlQuery q = m_db.exec(
            QStringLiteral("SELECT (SELECT tell_ashkhas FROM ashkhas WHERE id_ashkhas = g.id_malek), "
                           "(SELECT tell_ashkhas FROM ashkhas WHERE id_ashkhas = g.id_motaghazi) "
                           "FROM gharardad g WHERE g.id_gharardad = ?"),
            {link.id});
        const bool found = q.next();
        // The line break is there in every case, so the part before it is the owner's and the part
        // after it the applicant's. A contract that is not found gives the bare CR LF, not an
        // empty string.
        return (found ? nullable(q.value(0)) : QString()) + QStringLiteral("\r\n") +
               (found ? nullable(q.value(1)) : QString());
    }
    case ReminderLink::Kind::None:
        break;
    }
    return {};
}

// These names are spelled with the Arabic yeh (ي), not the Persian one (ی). The two are different
// characters in a string comparison, so retyping a name can change the key.
QString ReminderStore::smsTemplate(ReminderLink::Kind kind)
{
    switch (kind) {
    case ReminderLink::Kind::Owner:
        return QStringLiteral("يادآوري مالکين");
    case ReminderLink::Kind::Request:
        return QStringLiteral("يادآوري متقاضيان");
    case ReminderLink::Kind::Contract:
        return QStringLiteral("يادآوري قرارداد");
    case ReminderLink::Kind::None:
        break;
    }
    return {};
}

int ReminderStore::removeLinked(const QString& token, qint64 id)
{
    const QString column = linkColumn(token);
    // Without this return an unknown token would leave the WHERE clause without a column name. The
    // name has to be put into the text because a bound value cannot stand for a column.
    if (column.isEmpty())
        return 0;
    return m_db.exec(QStringLiteral("DELETE FROM yadavari WHERE %1 = ?").arg(column), {id}).numRowsAffected();
}

} // namespace vrn
