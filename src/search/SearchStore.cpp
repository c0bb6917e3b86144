// The quick search's conditions and the result actions' reads and writes by key.
#include "search/SearchStore.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/Errors.h"
#include "common/NumberEdit.h"
#include "common/ShamsiDate.h"
#include "common/YesNo.h"
#include "data/LikePattern.h"
#include "data/PagedQueryModel.h"
#include "data/ReminderStore.h"
#include "data/UsersFilter.h"

namespace vrn {
namespace {

namespace Texts {
const QString fileReminder = QStringLiteral("فایل آرشیو شده بررسی شود --- فایل مالکین شماره ");
const QString requestReminder = QStringLiteral("فایل آرشیو شده بررسی شود --- فایل متقاضیان شماره ");
const QString separator = QStringLiteral(" --- ");
const QString concerning = QStringLiteral(" مربوط به ");
const QString reasonLabel = QStringLiteral(" --- علت آرشیو: ");
} // namespace Texts

// Phones are read for this many keys per statement.
constexpr int phoneChunk = 500;

// The table and column names from which the statements for one list are built. An entry in digits
// has an effect only if it is in searched too, because condition looks it up while walking
// searched.
struct ListShape
{
    QString table;
    QString key;
    QString name;
    QString contractFlag; // empty for persons
    QStringList searched;
    // The searched columns that hold digits (numbers, phones, codes), stored with ASCII digits: typed
    // Persian or Arabic-Indic digits are searched there as ASCII too (a number's text is ASCII, and a
    // collation need not take the scripts' digits alike).
    QStringList digits;
};

// Each shape is built once and kept for the run, so the returned reference stays valid. Requests
// leaves the switch and shares the final return, which gives every value a result.
const ListShape& shape(SearchList list)
{
    static const ListShape persons{
        QStringLiteral("ashkhas"),
        QStringLiteral("id_ashkhas"),
        QStringLiteral("name_ashkhas"),
        {},
        {QStringLiteral("name_ashkhas"), QStringLiteral("tell_ashkhas"), QStringLiteral("code_melli"),
         QStringLiteral("address_ashkhas"), QStringLiteral("maharat_ashkhas"),
         QStringLiteral("emtiyaz_ashkhas"), QStringLiteral("info_ashkhas")},
        {QStringLiteral("tell_ashkhas"), QStringLiteral("code_melli"), QStringLiteral("emtiyaz_ashkhas")}};
    static const ListShape files{
        QStringLiteral("malekin"),
        QStringLiteral("id_malekin"),
        QStringLiteral("name_malek"),
        QStringLiteral("gharardad_malekin"),
        {QStringLiteral("name_malek"), QStringLiteral("tell_ashkhas"), QStringLiteral("moamele_type"),
         QStringLiteral("melk_type"), QStringLiteral("address_melk"), QStringLiteral("code_posti"),
         QStringLiteral("pelak"), QStringLiteral("mantaghe_melk"), QStringLiteral("position_melk"),
         QStringLiteral("karbari_melk"), QStringLiteral("pishraft"), QStringLiteral("sanad_type"),
         QStringLiteral("nama"), QStringLiteral("fee_metri"), QStringLiteral("fee_kol"),
         QStringLiteral("vazeeyat_sokoonat"), QStringLiteral("info_melk")},
        {QStringLiteral("tell_ashkhas"), QStringLiteral("code_posti"), QStringLiteral("pelak"),
         QStringLiteral("fee_metri"), QStringLiteral("fee_kol")}};
    static const ListShape requests{QStringLiteral("motaghaziyan"),
                                    QStringLiteral("id_motaghaziyan"),
                                    QStringLiteral("name_motaghazi"),
                                    QStringLiteral("gharardad_motaghaziyan"),
                                    {QStringLiteral("name_motaghazi"), QStringLiteral("tell_ashkhas"),
                                     QStringLiteral("moamele_type"), QStringLiteral("info_melk"),
                                     QStringLiteral("melk_type"), QStringLiteral("mantaghe_melk"),
                                     QStringLiteral("position_melk"), QStringLiteral("karbari_melk")},
                                    {QStringLiteral("tell_ashkhas")}};
    switch (list) {
    case SearchList::Persons:
        return persons;
    case SearchList::Files:
        return files;
    case SearchList::Requests:
        break;
    }
    return requests;
}

} // namespace

namespace QuickSearch {

// Empty text counts as a search, since it lists everything; one or two characters do not.
bool searches(const QString& text)
{
    return text.isEmpty() || text.size() >= 3;
}

QString table(SearchList list)
{
    return shape(list).table;
}

QString keyColumn(SearchList list)
{
    return shape(list).key;
}

void setUp(PagedQueryModel& model, SearchList list, const QList<PagedColumn>& columns)
{
    model.setSource(shape(list).table, shape(list).key);
    model.setColumns(columns);
    // Each keystroke costs the count and the first page, not every key of a long list.
    model.setCountFirst(true);
    // A record saved, deleted, archived or put under contract shows as stored.
    model.setFollowsWrites(true);
}

// Builds the WHERE text and appends its values in the order of the question marks. The user's part
// is asked for first because it stands first in the text; moving a part without its values would
// bind them to the wrong columns.
QString condition(SearchList list, const QString& text, const QString& user, QVariantList& values)
{
    const ListShape& s = shape(list);
    QStringList parts;
    const QString byUser = UsersFilter::condition(QStringLiteral("user_name"), user, values);
    if (!byUser.isEmpty())
        parts << byUser;
    // Files and requests that are archived or under contract are left out. Null counts like 0
    // here, so a record whose flags were never written is still found. Persons have no such flags
    // and skip this part.
    if (!s.contractFlag.isEmpty())
        parts << QStringLiteral("(%1 IS NULL OR %1 = 0) AND (arshiv IS NULL OR arshiv = 0)")
                     .arg(s.contractFlag);
    const QString pattern = wildcardPattern(text);
    const QString asciiPattern = wildcardPattern(NumberEdit::asciiDigits(text));
    QStringList likes;
    for (const QString& column : s.searched) {
        likes << column + QStringLiteral(" LIKE ?") + likeEscape();
        values << pattern;
        // The second test is added only when the digits really change the pattern, which avoids a
        // duplicate. A request search for three Persian digits gives eight tests plus one for
        // tell_ashkhas, so nine values.
        if (asciiPattern != pattern && s.digits.contains(column)) {
            likes << column + QStringLiteral(" LIKE ?") + likeEscape();
            values << asciiPattern;
        }
    }
    // The brackets keep the OR chain together. Without them AND would bind tighter, and a match in
    // a later column would get past the user and archive conditions.
    parts << QLatin1Char('(') + likes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return parts.join(QStringLiteral(" AND "));
}

void setSearch(PagedQueryModel& model, SearchList list, const QString& text, const QString& user)
{
    QVariantList values;
    const QString where = condition(list, text, user, values);
    model.setFilter(where, values);
}

} // namespace QuickSearch

SearchRecordStore::SearchRecordStore(TDatabase& db) : m_db(db) {}

namespace {

// Both statements give seven columns in the same order, with NULL where a table has no such value,
// so the reads by index below fit every list. A column added to one must be added to the other at
// the same place.
std::optional<SearchRecord> readRecord(TDatabase& db, SearchList list, qint64 id, bool forUpdate)
{
    const ListShape& s = shape(list);
    const bool isPerson = list == SearchList::Persons;
    QString sql = isPerson
                      ? QStringLiteral("SELECT %1, NULL, NULL, aks, %2, NULL, NULL FROM %3 WHERE %1 = ?")
                            .arg(s.key, s.name, s.table)
                      : QStringLiteral("SELECT %1, %2, arshiv, %3, %4, moamele_type, melk_type FROM %5 "
                                       "WHERE %1 = ?")
                            .arg(s.key, s.contractFlag,
                                 list == SearchList::Files ? QStringLiteral("aks") : QStringLiteral("NULL"),
                                 s.name, s.table);
    // The row lock lasts until the transaction ends, so it protects a later write only when the
    // caller has opened one.
    if (forUpdate)
        sql += QStringLiteral(" FOR UPDATE");
    QSqlQuery q = db.exec(sql, {id});
    if (!q.next())
        return std::nullopt;
    SearchRecord r;
    r.id = q.value(0).toLongLong();
    r.underContract = isSet(q.value(1));
    r.archived = isSet(q.value(2));
    r.aks = q.value(3).toString();
    r.name = q.value(4).toString();
    r.moameleType = q.value(5).toString();
    r.melkType = q.value(6).toString();
    return r;
}

} // namespace

std::optional<SearchRecord> SearchRecordStore::find(SearchList list, qint64 id)
{
    return readRecord(m_db, list, id, false);
}

// Call it inside a transaction, as archive and reactivate do, so that what was read still holds
// when they write.
std::optional<SearchRecord> SearchRecordStore::lock(SearchList list, qint64 id)
{
    return readRecord(m_db, list, id, true);
}

// Calls each once per row found, with the key as column 0 and the requested columns after it. 1200
// ids take three statements of 500, 500 and 200; an empty list runs none. Ids without a record
// bring no call, and there is no ORDER BY, so callers must not count on the order of the rows.
void SearchRecordStore::readChunks(SearchList list, const QList<qint64>& ids, const QString& columns,
                                   const std::function<void(QSqlQuery&)>& each)
{
    const ListShape& s = shape(list);
    for (qsizetype first = 0; first < ids.size(); first += phoneChunk) {
        const QList<qint64> chunk = ids.mid(first, phoneChunk);
        QVariantList values;
        for (qint64 id : chunk)
            values << id;
        // The ids are bound as values, but columns becomes part of the statement's text, so it has
        // to be a fixed name from the code.
        QSqlQuery q = m_db.exec(
            QStringLiteral("SELECT %1, %4 FROM %2 WHERE %1 IN (%3)")
                .arg(s.key, s.table, QStringList(chunk.size(), QStringLiteral("?")).join(QLatin1Char(',')),
                     columns),
            values, TDatabase::Cursor::ForwardOnly);
        while (q.next())
            each(q);
    }
}

// An id without a record has no entry in the result, whereas a record with a null phone has an
// empty one.
QHash<qint64, QString> SearchRecordStore::phones(SearchList list, const QList<qint64>& ids)
{
    QHash<qint64, QString> found;
    readChunks(list, ids, QStringLiteral("tell_ashkhas"),
               [&](QSqlQuery& q) { found.insert(q.value(0).toLongLong(), q.value(1).toString()); });
    return found;
}

QList<QHash<QString, QVariant>> SearchRecordStore::rows(SearchList list, const QList<qint64>& ids)
{
    QHash<qint64, QHash<QString, QVariant>> found;
    readChunks(list, ids, QuickSearch::table(list) + QStringLiteral(".*"), [&](QSqlQuery& q) {
        const QSqlRecord record = q.record();
        QHash<QString, QVariant> row;
        // Column 0 is the key that readChunks puts in front. Skipping it loses nothing, because
        // the table's own columns include the key again under its name.
        for (int c = 1; c < record.count(); ++c)
            row.insert(record.fieldName(c), q.value(c));
        found.insert(q.value(0).toLongLong(), row);
    });
    // The rows are put back into the order of ids here. A missing record is skipped, so the result
    // can be shorter than ids and positions need not match; an id given twice brings its row
    // twice.
    QList<QHash<QString, QVariant>> ordered;
    ordered.reserve(ids.size());
    for (qint64 id : ids)
        if (found.contains(id))
            ordered.append(found.value(id));
    return ordered;
}

// Reasons come in the order they were stored, and one stored twice is listed twice.
QStringList SearchRecordStore::archiveReasons()
{
    QSqlQuery q = m_db.exec(QStringLiteral(
        "SELECT arshiv_ellat FROM setting WHERE arshiv_ellat IS NOT NULL ORDER BY id_Setting"));
    QStringList reasons;
    while (q.next())
        reasons << q.value(0).toString();
    return reasons;
}

// Null types or names read as empty text, and the separators around them stay.
QString SearchRecordStore::reminderText(SearchList list, const SearchRecord& record, const QString& reason)
{
    const QString opening = list == SearchList::Files ? Texts::fileReminder : Texts::requestReminder;
    return opening + QString::number(record.id) + Texts::separator + record.moameleType + QLatin1Char(' ') +
           record.melkType + Texts::concerning + record.name + Texts::reasonLabel + reason;
}

// The reminder, the record's new state and the learned reason are written in one transaction, so
// they are stored together. Both early returns come before the first write, and archived is filled
// only when the outcome is Done.
SearchRecordStore::Outcome SearchRecordStore::archive(SearchList list, qint64 id, const ArchiveOrder& order,
                                                      SearchRecord* archived)
{
    if (list == SearchList::Persons)
        throw Error(QStringLiteral("Persons are not archived"));
    // All three parts are needed; if one is missing, no reminder is made and yadavari_date is left
    // as it is.
    const bool withReminder = order.year && order.month && order.day;
    // A month or day that is no number stops here, before anything is written.
    const QString reminderDate =
        withReminder ? ReminderStore::dateText(*order.year, *order.month, *order.day) : QString();
    Transaction transaction(m_db);
    // Locked rather than just found, so another session cannot put the record under contract
    // between the check below and the commit.
    const std::optional<SearchRecord> record = lock(list, id);
    if (!record)
        return Outcome::Missing;
    if (record->underContract)
        return Outcome::UnderContract;
    // The token tells the two lists apart, since a file and a request can have the same number.
    // Reactivate must pick it the same way to find this reminder again.
    const QString token = list == SearchList::Files ? ReminderStore::ownerToken : ReminderStore::requestToken;
    if (withReminder)
        ReminderStore(m_db).yadavari_add(token, id, reminderText(list, *record, order.reason), *order.year,
                                         *order.month, *order.day);
    // -1 marks an archived record, and the quick search takes only null or 0. The record's
    // user_name also changes to the current user, which is the column the search's user filter
    // reads.
    Row row{{QStringLiteral("arshiv"), -1},
            {QStringLiteral("arshiv_ellat"), order.reason},
            {QStringLiteral("user_name"), appState().username}};
    if (withReminder)
        row.append({QStringLiteral("yadavari_date"), reminderDate});
    m_db.update(shape(list).table, row, shape(list).key, id);
    // The reason goes into the table that archiveReasons reads, so it is among the reasons offered
    // later. An empty one is not stored.
    if (order.learnReason && !order.reason.isEmpty())
        m_db.insert(QStringLiteral("setting"),
                    {{QStringLiteral("arshiv_ellat"), order.reason},
                     {QStringLiteral("setting_date"), storedDateText(appState().mydate)},
                     {QStringLiteral("setting_time"), Clock::timeText()},
                     {QStringLiteral("user_name"), appState().username}});
    transaction.commit();
    // This is the record as read before the update, so its archived flag shows the earlier state.
    if (archived)
        *archived = *record;
    return Outcome::Done;
}

// Undoes an archive under the same kind of lock: the linked reminder goes, the flag returns to 0
// and the reason to null. Whether the record was archived is not checked; one that was not gets
// the same writes and also gives Done.
SearchRecordStore::Outcome SearchRecordStore::reactivate(SearchList list, qint64 id)
{
    if (list == SearchList::Persons)
        throw Error(QStringLiteral("Persons are not archived"));
    Transaction transaction(m_db);
    if (!lock(list, id))
        return Outcome::Missing;
    const QString token = list == SearchList::Files ? ReminderStore::ownerToken : ReminderStore::requestToken;
    ReminderStore(m_db).removeLinked(token, id);
    m_db.update(shape(list).table,
                {{QStringLiteral("arshiv"), 0},
                 {QStringLiteral("arshiv_ellat"), QVariant()},
                 {QStringLiteral("user_name"), appState().username}},
                shape(list).key, id);
    transaction.commit();
    return Outcome::Done;
}

} // namespace vrn
