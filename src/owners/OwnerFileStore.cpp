/*
 * Reads, inserts, edits and deletes the owners' files in the malekin table and keeps their
 * pictures, history and save marks in step. Each change is one transaction run under m_db.retried,
 * by a method that starts its work afresh at each try. The row is changed before the history line
 * and the save mark are written, and the commit comes last. Edits and deletes first lock the
 * stored row and return an empty result when it is not there.
 */
#include "owners/OwnerFileStore.h"

#include <QSqlQuery>

#include "common/Clock.h"
#include "common/ShamsiDate.h"
#include "data/AuditLog.h"
#include "data/RecordEdit.h"
#include "data/SaveMarks.h"
#include "data/SettingsStore.h"
#include "data/UserHistory.h"
#include "forms/RecordStore.h"

namespace vrn {
namespace {

namespace Texts {
// The three log prefixes end in a space and are handed to forms::recordLogText together with the
// file number.
const QString inserted = QStringLiteral("فایل مالکین ثبت شد ---فایل شماره ");
const QString edited = QStringLiteral("فایل مالکین ویرایش شد ---فایل شماره ");
const QString deleted = QStringLiteral("فایل مالکین حذف شد ---فایل شماره ");
// The same word as the caption that stateLabels gives the aks label.
const QString attachPlaceholder = QStringLiteral("عکس");
} // namespace Texts

// These two serve the insert, the attached folder and the audit log. The SELECT and DELETE
// statements spell the names out, so a rename has to reach both.
const QString table = QStringLiteral("malekin");
const QString key = QStringLiteral("id_malekin");

// The first match wins if a column occurs twice, and a column that is present with a null value
// gives that null, not the fallback.
QVariant valueOf(const Row& row, const QString& column, const QVariant& otherwise)
{
    for (const auto& [c, v] : row)
        if (c == column)
            return v;
    return otherwise;
}

} // namespace

OwnerFileStore::OwnerFileStore(TDatabase& db) : m_db(db) {}

std::optional<qint64> OwnerFileStore::newestId()
{
    // MAX over an empty table still gives a row, holding NULL, which becomes nullopt here and not
    // the number 0.
    const QVariant id = m_db.scalar(QStringLiteral("SELECT MAX(id_malekin) FROM malekin"));
    return id.isNull() ? std::nullopt : std::optional<qint64>(id.toLongLong());
}

std::optional<QSqlRecord> OwnerFileStore::read(qint64 id)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM malekin WHERE id_malekin = ?"), {id});
    if (!q.next())
        return std::nullopt;
    // The query stands on the row it has just fetched, so the record carries the values as well as
    // the column names.
    return q.record();
}

QVariant OwnerFileStore::personPhones(std::optional<qint64> personId)
{
    return forms::personPhones(m_db, personId);
}

qint64 OwnerFileStore::insert(const NewFile& file)
{
    // A try can be repeated, so insertOnce must not change the file it is given.
    return m_db.retried([&] { return insertOnce(file); });
}

qint64 OwnerFileStore::insertOnce(const NewFile& file)
{
    Transaction transaction(m_db);
    // Works on a copy, so that a second try does not append the three extra columns to a row that
    // has them already.
    Row row = file.columns;
    row.append({QStringLiteral("tell_ashkhas"), personPhones(file.personId)});
    row.append({QStringLiteral("malekin_time"), Clock::timeText()});
    row.append({QStringLiteral("user_name"), file.userName});
    const qint64 id = m_db.insert(table, row);
    // The folder is filed under the new id, so it can be written only after the insert. The result
    // is kept because the commit at the end goes through it.
    AttachedFolder::Placed placed = AttachedFolder::write(m_db, table, key, id, file.attached);
    if (!file.learned.isEmpty())
        SettingsStore(m_db).append(file.learned, file.userName);
    // A column the form did not supply gives an empty text in the log line. Attached pictures add
    // a second history line, so one insert writes one or two.
    user_history(insertLog(id, file.logName, valueOf(row, QStringLiteral("moamele_type"), {}).toString(),
                           valueOf(row, QStringLiteral("melk_type"), {}).toString()),
                 m_db);
    if (!file.attached.folder.isEmpty())
        user_history(picturesLogLine(table, id), m_db);
    // Written before the commit and on the same database, so that the mark and the row it points
    // to stand or fall together.
    SaveMarks::write(m_db, file.mark, id);
    placed.commit(transaction);
    return id;
}

OwnerFileStore::Stored OwnerFileStore::update(const FileEdit& edit)
{
    return m_db.retried([&] { return updateOnce(edit); });
}

OwnerFileStore::Stored OwnerFileStore::updateOnce(const FileEdit& edit)
{
    Transaction transaction(m_db);
    // FOR UPDATE holds the row until the transaction ends, so the deal and type read here are
    // still the stored ones when the log line falls back on them.
    QSqlQuery stored = m_db.exec(
        QStringLiteral("SELECT moamele_type, melk_type FROM malekin WHERE id_malekin = ? FOR UPDATE"),
        {edit.id});
    if (!stored.next())
        return {};

    const Row& row = edit.columns;
    // A refused edit gives the same empty result as a missing row. It leaves before pictures, logs
    // or the save mark are touched and without a commit.
    if (!forms::writeRecordEdit(m_db, forms::ContractSide::OwnerFile, edit.id, edit.loaded, row))
        return {};
    AttachedFolder::Placed placed = AttachedFolder::write(m_db, table, key, edit.id, edit.attachFolder);
    appendToLog(m_db, table, key, {edit.id}, auditLine(edit.userName));
    if (!edit.learned.isEmpty())
        SettingsStore(m_db).append(edit.learned, edit.userName);
    Stored result;
    result.found = true;
    // The log shows the values after the edit: a column being written wins, otherwise the stored
    // one is used. The other-property form sends melk_type with an edit, so its new type is
    // logged, while an edit without that column logs the type read above.
    result.moameleType = valueOf(row, QStringLiteral("moamele_type"), stored.value(0)).toString();
    result.melkType = valueOf(row, QStringLiteral("melk_type"), stored.value(1)).toString();
    user_history(editLog(edit.id, edit.logName, result.moameleType, result.melkType), m_db);
    if (!edit.attachFolder.folder.isEmpty())
        user_history(picturesLogLine(table, edit.id), m_db);
    SaveMarks::write(m_db, edit.mark, edit.id);
    // Last on purpose: the folder and the database changes are completed together, once no later
    // step can fail.
    placed.commit(transaction);
    return result;
}

OwnerFileStore::Stored OwnerFileStore::remove(qint64 id, const QString& logName, const QString& mark)
{
    return m_db.retried([&] { return removeOnce(id, logName, mark); });
}

OwnerFileStore::Stored OwnerFileStore::removeOnce(qint64 id, const QString& logName, const QString& mark)
{
    Transaction transaction(m_db);
    QSqlQuery stored = m_db.exec(
        QStringLiteral("SELECT moamele_type, melk_type FROM malekin WHERE id_malekin = ? FOR UPDATE"), {id});
    if (!stored.next())
        return {};
    Stored result;
    result.found = true;
    // Copied out before the row is deleted, since the log line and the caller still need them
    // afterwards.
    result.moameleType = stored.value(0).toString();
    result.melkType = stored.value(1).toString();
    // The contracts of the file go before the file itself, in the same transaction, so a failure
    // in between does not leave the file without them.
    forms::deleteContracts(m_db, forms::ContractSide::OwnerFile, id);
    m_db.exec(QStringLiteral("DELETE FROM malekin WHERE id_malekin = ?"), {id});
    user_history(deleteLog(id, logName, result.moameleType, result.melkType), m_db);
    SaveMarks::write(m_db, mark, id);
    transaction.commit();
    return result;
}

QString OwnerFileStore::insertLog(qint64 id, const QString& ownerName, const QString& deal,
                                  const QString& type)
{
    return forms::recordLogText(Texts::inserted, id, ownerName, deal, type);
}

QString OwnerFileStore::editLog(qint64 id, const QString& ownerName, const QString& deal, const QString& type)
{
    return forms::recordLogText(Texts::edited, id, ownerName, deal, type);
}

QString OwnerFileStore::deleteLog(qint64 id, const QString& ownerName, const QString& deal,
                                  const QString& type)
{
    return forms::recordLogText(Texts::deleted, id, ownerName, deal, type);
}

QString OwnerFileStore::attachPlaceholder()
{
    return Texts::attachPlaceholder;
}

} // namespace vrn
