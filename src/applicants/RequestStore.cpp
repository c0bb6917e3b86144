/*
 * Writes, edits and deletes one request together with its log line, learned settings and save
 * mark, so that they land together or not at all. The public insert, update and remove each hand a
 * single-attempt twin to TDatabase::retried, which may run it more than once, so every attempt
 * opens its own Transaction and builds its values afresh. Within an attempt the request is
 * inserted or locked first, the accompanying records follow, and commit comes last; any earlier
 * return leaves without it.
 */
#include "applicants/RequestStore.h"

#include <QSqlQuery>

#include "common/Clock.h"
#include "common/ShamsiDate.h"
#include "data/AuditLog.h"
#include "data/SaveMarks.h"
#include "data/SettingsStore.h"
#include "data/UserHistory.h"
#include "forms/RecordStore.h"

namespace vrn {
namespace {

namespace Texts {
const QString inserted = QStringLiteral("فایل متقاضیان ثبت شد ---فایل شماره ");
const QString edited = QStringLiteral("فایل متقاضیان ویرایش شد ---فایل شماره ");
const QString deleted = QStringLiteral("فایل متقاضیان حذف شد ---فایل شماره ");
} // namespace Texts

const QString table = QStringLiteral("motaghaziyan");
const QString key = QStringLiteral("id_motaghaziyan");

// Scans the row from the front and takes the first match. A column that is absent gives an empty
// string, so a request without melk_type is still logged, with an empty type.
QString valueOf(const Row& row, const QString& column)
{
    for (const auto& [c, v] : row)
        if (c == column)
            return v.toString();
    return {};
}

// The learned row of a request: the values with their date and time, without a user.
void learn(TDatabase& db, const Row& learned)
{
    // Checked before the stamps go in: with them the row would no longer be empty, and a setting
    // holding just a date and time would be stored.
    if (learned.isEmpty())
        return;
    Row row = learned;
    row.append({QStringLiteral("setting_date"), shamsiTodayText()});
    row.append({QStringLiteral("setting_time"), Clock::timeText()});
    SettingsStore(db).append(row, SettingsStore::Stamps::Without);
}

} // namespace

RequestStore::RequestStore(TDatabase& db) : m_db(db) {}

std::optional<qint64> RequestStore::newestId()
{
    // MAX over an empty table still returns one row, holding NULL, so emptiness shows as a null
    // value.
    const QVariant id = m_db.scalar(QStringLiteral("SELECT MAX(id_motaghaziyan) FROM motaghaziyan"));
    return id.isNull() ? std::nullopt : std::optional<qint64>(id.toLongLong());
}

std::optional<QSqlRecord> RequestStore::read(qint64 id)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM motaghaziyan WHERE id_motaghaziyan = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return q.record();
}

qint64 RequestStore::insert(const NewRequest& request)
{
    return m_db.retried([&] { return insertOnce(request); });
}

qint64 RequestStore::insertOnce(const NewRequest& request)
{
    Transaction transaction(m_db);
    // Copied for each attempt: appending to the caller's columns would name tell_ashkhas and the
    // others twice when a retry runs.
    Row row = request.columns;
    row.append({QStringLiteral("tell_ashkhas"), forms::personPhones(m_db, request.personId)});
    row.append({QStringLiteral("motaghaziyan_time"), Clock::timeText()});
    row.append({QStringLiteral("user_name"), request.userName});
    // The insert comes before the log line and the mark because both carry the new id.
    const qint64 id = m_db.insert(table, row);
    learn(m_db, request.learned);
    user_history(insertLog(id, request.logName, valueOf(row, QStringLiteral("moamele_type")),
                           valueOf(row, QStringLiteral("melk_type"))),
                 m_db);
    SaveMarks::write(m_db, request.mark, id);
    transaction.commit();
    return id;
}

RequestStore::Stored RequestStore::update(const RequestEdit& edit)
{
    return m_db.retried([&] { return updateOnce(edit); });
}

RequestStore::Stored RequestStore::updateOnce(const RequestEdit& edit)
{
    Transaction transaction(m_db);
    // FOR UPDATE holds the row until the transaction ends, so no other session can delete or
    // change it between this check and the write. The deal and type are fetched before the edit,
    // so the log line and the result name the former ones even when the edit changes melk_type.
    QSqlQuery stored = m_db.exec(QStringLiteral("SELECT moamele_type, melk_type FROM "
                                                "motaghaziyan WHERE id_motaghaziyan = ? FOR UPDATE"),
                                 {edit.id});
    if (!stored.next())
        return {};
    // A refused edit returns before the audit line, log and commit, and the caller sees found
    // false, just as for a request that is gone.
    if (!forms::writeRecordEdit(m_db, forms::ContractSide::Request, edit.id, edit.loaded, edit.columns))
        return {};
    appendToLog(m_db, table, key, {edit.id}, auditLine(edit.userName));
    learn(m_db, edit.learned);
    const Stored result{true, stored.value(0).toString(), stored.value(1).toString()};
    user_history(editLog(edit.id, edit.logName, result.moameleType, result.melkType), m_db);
    SaveMarks::write(m_db, edit.mark, edit.id);
    transaction.commit();
    return result;
}

RequestStore::Stored RequestStore::remove(qint64 id, const QString& logName, const QString& mark)
{
    return m_db.retried([&] { return removeOnce(id, logName, mark); });
}

RequestStore::Stored RequestStore::removeOnce(qint64 id, const QString& logName, const QString& mark)
{
    Transaction transaction(m_db);
    QSqlQuery stored = m_db.exec(
        QStringLiteral(
            "SELECT moamele_type, melk_type FROM motaghaziyan WHERE id_motaghaziyan = ? FOR UPDATE"),
        {id});
    if (!stored.next())
        return {};
    // Taken from the locked row before the delete, since the log line and the caller need them
    // afterwards.
    const Stored result{true, stored.value(0).toString(), stored.value(1).toString()};
    forms::deleteContracts(m_db, forms::ContractSide::Request, id);
    m_db.exec(QStringLiteral("DELETE FROM motaghaziyan WHERE id_motaghaziyan = ?"), {id});
    user_history(deleteLog(id, logName, result.moameleType, result.melkType), m_db);
    SaveMarks::write(m_db, mark, id);
    transaction.commit();
    return result;
}

QString RequestStore::insertLog(qint64 id, const QString& name, const QString& deal, const QString& type)
{
    return forms::recordLogText(Texts::inserted, id, name, deal, type);
}

QString RequestStore::editLog(qint64 id, const QString& name, const QString& deal, const QString& type)
{
    return forms::recordLogText(Texts::edited, id, name, deal, type);
}

QString RequestStore::deleteLog(qint64 id, const QString& name, const QString& deal, const QString& type)
{
    return forms::recordLogText(Texts::deleted, id, name, deal, type);
}

} // namespace vrn
