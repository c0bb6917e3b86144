/*
 * Keeps the message templates in table sms_pishnevis through one shared database connection.
 * Adding, editing and deleting each go through TDatabase::retried to a matching Once method, which
 * does its checks, opens a Transaction, changes the row, adds the history line and commits last,
 * so that row and log stand or fall together. An attempt may run more than once, so it reads the
 * stored row afresh and hands results out only after the commit. The lookups run as single
 * statements without a Transaction, and the search functions only configure a list model.
 */
#include "messaging/SmsTemplateStore.h"

#include <QSqlQuery>

#include "common/Clock.h"
#include "common/ShamsiDate.h"
#include "data/AuditLog.h"
#include "data/LikePattern.h"
#include "data/PagedQueryModel.h"
#include "data/RecordEdit.h"
#include "data/UserHistory.h"
#include "data/UsersFilter.h"

namespace vrn {
namespace {

namespace Texts {
// An add is logged as id, title and text with the separator between them, for example
// 12---title---text after this prefix. Edits and deletes name the title and text only, joined by
// andText.
const QString addLog = QStringLiteral("ثبت پیامک پیشنویس---شناسه  ");
const QString separator = QStringLiteral("---");
const QString editLog = QStringLiteral("ویرایش پیامک پیش نویس با عنوان ");
const QString deleteLog = QStringLiteral("حذف پیامک پیش نویس با عنوان ");
const QString andText = QStringLiteral(" و متن: ");
} // namespace Texts

// Titles compare as bytes: the table's collation would take ی and ي, or two cases, for one title.
const QString sameTitle = QStringLiteral("CAST(onvan_sms_pishnevis AS BINARY) = CAST(? AS BINARY)");

} // namespace

SmsTemplateStore::SmsTemplateStore(TDatabase& db) : m_db(db) {}

// Shares sameTitle with addOnce, so a title found here is also one that addOnce reports as a
// duplicate. Should several rows hold the title, the order by id makes the answer the same on
// every call.
std::optional<QString> SmsTemplateStore::textByTitle(const QString& title)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT matn_sms_pishnevis FROM sms_pishnevis WHERE ") +
                                sameTitle + QStringLiteral(" ORDER BY id_sms_pishnevis LIMIT 1"),
                            {title});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

std::optional<SmsTemplate> SmsTemplateStore::find(qint64 id)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id_sms_pishnevis, onvan_sms_pishnevis, matn_sms_pishnevis "
                                           "FROM sms_pishnevis WHERE id_sms_pishnevis = ?"),
                            {id});
    if (!q.next())
        return std::nullopt;
    return SmsTemplate{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
}

SmsTemplateStore::AddOutcome SmsTemplateStore::add(const QString& title, const QString& text,
                                                   const QString& userName, qint64* newId)
{
    return m_db.retried([&] { return addOnce(title, text, userName, newId); });
}

// Leaves before the insert when a field is empty or the title is taken, so neither outcome writes
// a row or a log line. The title check covers the templates of all users, as it has no condition
// on user_name.
SmsTemplateStore::AddOutcome SmsTemplateStore::addOnce(const QString& title, const QString& text,
                                                       const QString& userName, qint64* newId)
{
    if (title.isEmpty() || text.isEmpty())
        return AddOutcome::Empty;
    Transaction t(m_db);
    if (m_db.scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM sms_pishnevis WHERE ") + sameTitle +
                        QStringLiteral(")"),
                    {title})
            .toBool())
        return AddOutcome::Duplicate;
    const qint64 id = m_db.insert(QStringLiteral("sms_pishnevis"),
                                  {{QStringLiteral("onvan_sms_pishnevis"), title},
                                   {QStringLiteral("matn_sms_pishnevis"), text},
                                   {QStringLiteral("sms_pishnevis_date"), shamsiTodayText()},
                                   {QStringLiteral("sms_pishnevis_time"), Clock::timeText()},
                                   {QStringLiteral("user_name"), userName}});
    user_history(Texts::addLog + QString::number(id) + Texts::separator + title + Texts::separator + text,
                 m_db);
    t.commit();
    // Set only after the commit: a caller never receives the id of a row that was rolled back, and
    // newId stays untouched for Empty and Duplicate.
    if (newId)
        *newId = id;
    return AddOutcome::Added;
}

Row SmsTemplateStore::columns(const QString& title, const QString& text)
{
    return {{QStringLiteral("onvan_sms_pishnevis"), title}, {QStringLiteral("matn_sms_pishnevis"), text}};
}

SmsTemplateStore::EditOutcome SmsTemplateStore::edit(qint64 id, const SmsTemplate& loaded, const Row& changes,
                                                     const QString& userName)
{
    return m_db.retried([&] { return editOnce(id, loaded, changes, userName); });
}

// Locks the stored row, sorts the requested changes into those to write and a key title to hold
// back, then writes row, audit line and history line in one transaction. A change to a key
// template's title alone leaves row empty, yet the audit and history lines are still added.
SmsTemplateStore::EditOutcome SmsTemplateStore::editOnce(qint64 id, const SmsTemplate& loaded,
                                                         const Row& changes, const QString& userName)
{
    // Only the columns in changes are tested, before any transaction opens; one empty value
    // refuses the whole edit, even if the other column is filled.
    for (const auto& [column, value] : changes)
        if (value.toString().isEmpty())
            return EditOutcome::Empty;
    Transaction t(m_db);
    // FOR UPDATE holds the row until the transaction ends, so the title and text read here cannot
    // change before the write and the log line that rely on them.
    QSqlQuery q =
        m_db.exec(QStringLiteral("SELECT onvan_sms_pishnevis, matn_sms_pishnevis FROM sms_pishnevis "
                                 "WHERE id_sms_pishnevis = ? FOR UPDATE"),
                  {id});
    if (!q.next())
        return EditOutcome::Missing;
    // The log line names the title asked for and the text as they now read.
    QString title = q.value(0).toString(), text = q.value(1).toString();
    bool titleKept = false;
    Row row;
    for (const auto& [column, value] : changes) {
        if (column == QStringLiteral("onvan_sms_pishnevis")) {
            // Compares with the stored title, so it must come before title is overwritten. For id
            // 3 stored as A, a request for B with a new text writes the text only, logs B and
            // returns KeyTitleKept; a request for A returns Edited.
            titleKept = isKey(id) && value.toString() != title;
            title = value.toString();
            if (isKey(id))
                continue;
        } else if (column == QStringLiteral("matn_sms_pishnevis")) {
            text = value.toString();
        }
        row.append({column, value});
    }
    // The loaded values are the basis for noticing a change made elsewhere; the row just read
    // serves the log line and the key title check instead.
    writeChangedColumns(m_db, QStringLiteral("sms_pishnevis"), QStringLiteral("id_sms_pishnevis"), id,
                        columns(loaded.title, loaded.text), row);
    appendToLog(m_db, QStringLiteral("sms_pishnevis"), QStringLiteral("id_sms_pishnevis"), {id},
                auditLine(userName));
    user_history(Texts::editLog + title + Texts::andText + text, m_db);
    t.commit();
    return titleKept ? EditOutcome::KeyTitleKept : EditOutcome::Edited;
}

SmsTemplateStore::RemoveOutcome SmsTemplateStore::remove(qint64 id)
{
    return m_db.retried([&] { return removeOnce(id); });
}

// Key templates are refused before the database is asked, so an id up to lastKeyId gives
// KeyRefused even when no such row exists.
SmsTemplateStore::RemoveOutcome SmsTemplateStore::removeOnce(qint64 id)
{
    if (isKey(id))
        return RemoveOutcome::KeyRefused;
    Transaction t(m_db);
    // Title and text have to be read before the delete, since the log line needs them afterwards;
    // the lock keeps them the ones that are really deleted.
    QSqlQuery q =
        m_db.exec(QStringLiteral("SELECT onvan_sms_pishnevis, matn_sms_pishnevis FROM sms_pishnevis "
                                 "WHERE id_sms_pishnevis = ? FOR UPDATE"),
                  {id});
    if (!q.next())
        return RemoveOutcome::Missing;
    const QString title = q.value(0).toString();
    const QString text = q.value(1).toString();
    m_db.exec(QStringLiteral("DELETE FROM sms_pishnevis WHERE id_sms_pishnevis = ?"), {id});
    user_history(Texts::deleteLog + title + Texts::andText + text, m_db);
    t.commit();
    return RemoveOutcome::Removed;
}

void SmsTemplateStore::setUpSearch(PagedQueryModel& model, const QList<PagedColumn>& columns)
{
    model.setSource(QStringLiteral("sms_pishnevis"), QStringLiteral("id_sms_pishnevis"));
    model.setColumns(columns);
}

// Builds the condition and its values side by side: the values bind by position, so each must be
// appended in the order its mark appears in the joined text. With no user condition and no text
// the filter is empty.
void SmsTemplateStore::setSearch(PagedQueryModel& model, const QString& chosenUser, const QString& text)
{
    QStringList conditions;
    QVariantList values;
    const QString user = UsersFilter::condition(QStringLiteral("user_name"), chosenUser, values);
    if (!user.isEmpty())
        conditions << user;
    if (!text.isEmpty()) {
        const QString pattern = containsPattern(text);
        // The id is cast to text so that a part of it matches too: 12 finds 12, 112 and 120. The
        // escape character must be the one containsPattern puts before wildcards, and the three
        // marks need the pattern three times.
        conditions << QStringLiteral(
            "(CAST(id_sms_pishnevis AS CHAR) LIKE ? ESCAPE '!' OR "
            "onvan_sms_pishnevis LIKE ? ESCAPE '!' OR matn_sms_pishnevis LIKE ? ESCAPE '!')");
        values << pattern << pattern << pattern;
    }
    model.setFilter(conditions.join(QStringLiteral(" AND ")), values);
}

} // namespace vrn
