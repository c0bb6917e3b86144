/*
 * Reads and writes the ashkhas table together with what depends on it: attached files, history
 * lines, the name copies in other tables and the person's contracts. Public writes go through
 * m_db.retried to a method ending in Once, whose body must hold a whole transaction that can start
 * again from the beginning. Adding, editing and removing commit the row change, the history and
 * the save mark together, so that after a lost answer the mark tells whether the write took
 * effect. The last two methods set up a PagedQueryModel for searching persons.
 */
#include "persons/PersonStore.h"

#include <QSqlQuery>

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ShamsiDate.h"
#include "common/TextCut.h"
#include "data/AuditLog.h"
#include "data/PagedQueryModel.h"
#include "data/RecordEdit.h"
#include "data/SaveMarks.h"
#include "data/UserHistory.h"
#include "data/LikePattern.h"

namespace vrn {
namespace {

namespace Texts {
const QString addLog = QStringLiteral("ثبت اشخاص---شناسه  ");
const QString editLog = QStringLiteral("ویرایش اشخاص---شناسه ");
const QString deleteLog = QStringLiteral("حذف اشخاص---شناسه ");
const QString separator = QStringLiteral("---");
} // namespace Texts

// The action text ends in a blank, so the id follows it directly: id 7, name A and phones 123 give
// the action, then 7---A---123.
QString logLine(const QString& action, qint64 id, const QString& name, const QString& phones)
{
    return action + QString::number(id) + Texts::separator + name + Texts::separator + phones;
}

// The columns of the window's fields as they are written: empty texts are left out.
Row storedColumns(const Row& fields)
{
    Row row;
    for (const auto& [column, value] : fields) {
        // Left out of an insert, a column takes its table default; left out of an edit, it keeps
        // its stored value.
        if (value.toString().isEmpty())
            continue;
        // The rating leaves the list as text and is written as a number: "4" becomes 4.
        if (column == QStringLiteral("emtiyaz_ashkhas"))
            row.append({column, value.toInt()});
        else
            row.append({column, value});
    }
    return row;
}

// Keeps null apart from an empty text, because the window leaves a list alone for null but looks
// for a match otherwise.
std::optional<QString> optionalText(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

// Three values give "?,?,?". Zero would give an empty list, which IN () does not accept, so
// callers test for that first.
QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

} // namespace

PersonStore::PersonStore(TDatabase& db) : m_db(db) {}

// The order is a contract: setField in the window pairs these entries with its own list by index.
// Empty fields are included here and dropped later by storedColumns.
Row PersonStore::columns(const PersonFields& f)
{
    return {{QStringLiteral("name_ashkhas"), f.name_ashkhas},
            {QStringLiteral("code_melli"), f.code_melli},
            {QStringLiteral("sex_ashkhas"), f.sex_ashkhas},
            {QStringLiteral("tell_ashkhas"), f.tell_ashkhas},
            {QStringLiteral("address_ashkhas"), f.address_ashkhas},
            {QStringLiteral("maharat_ashkhas"), f.maharat_ashkhas},
            {QStringLiteral("emtiyaz_ashkhas"), f.emtiyaz_ashkhas},
            {QStringLiteral("info_ashkhas"), f.info_ashkhas}};
}

std::optional<Person> PersonStore::find(qint64 id)
{
    // The value indexes below follow the order of this column list, so a column put in the middle
    // shifts the ones after it.
    QSqlQuery q =
        m_db.exec(QStringLiteral("SELECT id_ashkhas, name_ashkhas, code_melli, sex_ashkhas, tell_ashkhas, "
                                 "address_ashkhas, maharat_ashkhas, emtiyaz_ashkhas, info_ashkhas, aks "
                                 "FROM ashkhas WHERE id_ashkhas = ?"),
                  {id});
    if (!q.next())
        return std::nullopt;
    Person p;
    p.id = q.value(0).toLongLong();
    p.fields.name_ashkhas = q.value(1).toString();
    p.fields.code_melli = q.value(2).toString();
    // sex and emtiyaz are kept twice: as an optional that still knows null, and as plain text in
    // fields, where null becomes empty.
    p.sex = optionalText(q.value(3));
    p.fields.sex_ashkhas = p.sex.value_or(QString());
    p.fields.tell_ashkhas = q.value(4).toString();
    p.fields.address_ashkhas = q.value(5).toString();
    p.fields.maharat_ashkhas = q.value(6).toString();
    p.emtiyaz = optionalText(q.value(7));
    p.fields.emtiyaz_ashkhas = p.emtiyaz.value_or(QString());
    p.fields.info_ashkhas = q.value(8).toString();
    p.aks = q.value(9).toString();
    return p;
}

bool PersonStore::namesakeClash(const QString& name, const QString& codeMelli, qint64 exceptId)
{
    // The index finds the rows the collation deems equal; the rule itself compares exact texts.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT id_ashkhas, name_ashkhas, code_melli FROM ashkhas WHERE name_ashkhas = ?"),
        {name});
    while (q.next()) {
        if (q.value(0).toLongLong() == exceptId || q.value(1).toString() != name)
            continue;
        // Without a code any other exact namesake clashes; with one, only a namesake with the same
        // code. If A with 111 is stored, A without a code and A with 111 clash, while A with 222
        // passes. A stored namesake without a code does not clash with A with 222.
        if (codeMelli.isEmpty() || (!q.value(2).isNull() && q.value(2).toString() == codeMelli))
            return true;
    }
    return false;
}

qint64 PersonStore::add(const PersonFields& fields, const AttachedFolder::Pending& attached,
                        const QString& mark)
{
    // The body may run more than once, each time with the same mark, so one lookup covers
    // whichever try was committed.
    return m_db.retried([&] { return addOnce(fields, attached, mark); });
}

qint64 PersonStore::addOnce(const PersonFields& fields, const AttachedFolder::Pending& attached,
                            const QString& mark)
{
    Row row = storedColumns(PersonStore::columns(fields));
    row.append({QStringLiteral("ashkhas_date"), shamsiTodayText()});
    row.append({QStringLiteral("ashkhas_time"), Clock::timeText()});
    row.append({QStringLiteral("user_name"), appState().username});
    if (!attached.folder.isEmpty())
        row.append({QStringLiteral("aks"), attached.folder});
    // From here to the commit the steps belong together: a failure in between must leave neither a
    // person without files nor a history line without a person.
    Transaction t(m_db);
    const qint64 id = m_db.insert(QStringLiteral("ashkhas"), row);
    // The files are filed under the new id, so the row has to be inserted first.
    AttachedFolder::Placed placed =
        AttachedFolder::write(m_db, QStringLiteral("ashkhas"), QStringLiteral("id_ashkhas"), id, attached);
    user_history(logLine(Texts::addLog, id, fields.name_ashkhas, fields.tell_ashkhas), m_db);
    if (!attached.folder.isEmpty())
        user_history(picturesLogLine(QStringLiteral("ashkhas"), id), m_db);
    // Written inside the transaction, so the mark exists only if the row does. Outside it, a lost
    // answer could be read the wrong way.
    SaveMarks::write(m_db, mark, id);
    // Committed through placed, which takes the transaction along, so that files and rows are
    // settled together.
    placed.commit(t);
    return id;
}

PersonStore::Outcome PersonStore::edit(qint64 id, const PersonFields& loaded, const Row& changes,
                                       const AttachedFolder::Pending& attached, const QString& mark)
{
    return m_db.retried([&] { return editOnce(id, loaded, changes, attached, mark); });
}

PersonStore::Outcome PersonStore::editOnce(qint64 id, const PersonFields& loaded, const Row& changes,
                                           const AttachedFolder::Pending& attached, const QString& mark)
{
    Transaction t(m_db);
    // The lock holds until the transaction ends, so the name read here is still the stored one
    // when carryRename looks for its copies.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT name_ashkhas, tell_ashkhas FROM ashkhas WHERE id_ashkhas = ? FOR UPDATE"),
        {id});
    if (!q.next())
        return Outcome::Missing;
    const QString storedName = q.value(0).toString();
    QString name = storedName, phones = q.value(1).toString();

    // An emptied field leaves its column alone.
    Row row = storedColumns(changes);
    // The history line shows the name and phones as they stand after the edit: the stored values,
    // replaced by those being written.
    for (const auto& [column, value] : row) {
        if (column == QStringLiteral("name_ashkhas"))
            name = value.toString();
        else if (column == QStringLiteral("tell_ashkhas"))
            phones = value.toString();
    }
    // The loaded values go along as the state the clerk started from. The window catches
    // ChangedElsewhere around this edit and offers to reload.
    writeChangedColumns(m_db, QStringLiteral("ashkhas"), QStringLiteral("id_ashkhas"), id, columns(loaded),
                        row);
    AttachedFolder::Placed placed =
        AttachedFolder::write(m_db, QStringLiteral("ashkhas"), QStringLiteral("id_ashkhas"), id, attached);
    // Compared with the name just read under the lock, not the one the window loaded, because the
    // copies follow the stored name.
    if (name != storedName)
        carryRename(id, storedName, name);
    appendToLog(m_db, QStringLiteral("ashkhas"), QStringLiteral("id_ashkhas"), {id},
                auditLine(appState().username));
    user_history(logLine(Texts::editLog, id, name, phones), m_db);
    if (!attached.folder.isEmpty())
        user_history(picturesLogLine(QStringLiteral("ashkhas"), id), m_db);
    SaveMarks::write(m_db, mark, id);
    placed.commit(t);
    return Outcome::Done;
}

PersonStore::Outcome PersonStore::setCodeMelli(qint64 id, const QString& code)
{
    return m_db.retried([&] { return setCodeMelliOnce(id, code); });
}

// Writes the code as given, an empty one included, unlike an edit. It adds no history line and no
// save mark.
PersonStore::Outcome PersonStore::setCodeMelliOnce(qint64 id, const QString& code)
{
    Transaction t(m_db);
    // An UPDATE that matches no row raises no error, so this locked read is what tells a missing
    // person.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT 1 FROM ashkhas WHERE id_ashkhas = ? FOR UPDATE"), {id});
    if (!q.next())
        return Outcome::Missing;
    m_db.exec(QStringLiteral("UPDATE ashkhas SET code_melli = ? WHERE id_ashkhas = ?"), {code, id});
    t.commit();
    return Outcome::Done;
}

void PersonStore::carryRename(qint64 id, const QString& oldName, const QString& newName)
{
    struct Target
    {
        const char* table;
        const char* nameColumn;
        const char* personColumn;
    };
    // gharardad appears twice because a contract names two persons, each in a name column with its
    // own id column.
    static const Target targets[] = {
        {"malekin", "name_malek", "id_ashkhas"},
        {"motaghaziyan", "name_motaghazi", "id_ashkhas"},
        {"gharardad", "name_malek", "id_malek"},
        {"gharardad", "name_motaghazi", "id_motaghazi"},
    };
    QHash<QString, QHash<QString, int>> lengths;
    for (const Target& target : targets) {
        const QString table = QString::fromLatin1(target.table);
        const QString column = QString::fromLatin1(target.nameColumn);
        // Lengths are read once for each table, so the second gharardad entry reuses those of the
        // first.
        if (!lengths.contains(table))
            lengths.insert(table, m_db.columnLengths(table));
        // Contracts keep shorter names than the register: the copy holds what fits.
        const int length = lengths.value(table).value(column);
        // The old name is cut as well, since the copy was stored cut: with a length of 5, ABCDEFG
        // is looked for as ABCDE. An unknown column gives length 0, and the names then stay whole.
        const QString from = length > 0 ? cutToCharacters(oldName, length) : oldName;
        const QString to = length > 0 ? cutToCharacters(newName, length) : newName;
        // Matched by the person as well, so that a namesake's rows keep their name.
        m_db.exec(QStringLiteral("UPDATE `%1` SET `%2` = ? WHERE `%3` = ? AND `%2` = ?")
                      .arg(table, column, QString::fromLatin1(target.personColumn)),
                  {to, id, from});
    }
}

PersonStore::Outcome PersonStore::remove(qint64 id, const QString& mark)
{
    return m_db.retried([&] { return removeOnce(id, mark); });
}

PersonStore::Outcome PersonStore::removeOnce(qint64 id, const QString& mark)
{
    Transaction t(m_db);
    QSqlQuery person = m_db.exec(
        QStringLiteral("SELECT name_ashkhas, tell_ashkhas FROM ashkhas WHERE id_ashkhas = ? FOR UPDATE"),
        {id});
    if (!person.next())
        return Outcome::Missing;
    // A person without phones is logged with none.
    const QString log = logLine(Texts::deleteLog, id, person.value(0).toString(), person.value(1).toString());

    // The other parties of the person's contracts, to release once those contracts are gone. Read under
    // the lock the delete takes, so that a contract another workstation commits meanwhile is either read
    // here and released, or waits until this delete is done.
    QVariantList files, requests;
    QSqlQuery parties = m_db.exec(QStringLiteral("SELECT id_malekin, id_motaghaziyan FROM gharardad "
                                                 "WHERE id_malek = ? OR id_motaghazi = ? FOR UPDATE"),
                                  {id, id});
    while (parties.next()) {
        // Nulls and repeats are dropped, so two contracts on file 12 list it once. The person's
        // own files may be listed too, but they are deleted before the update and match nothing
        // there.
        if (!parties.value(0).isNull() && !files.contains(parties.value(0)))
            files << parties.value(0);
        if (!parties.value(1).isNull() && !requests.contains(parties.value(1)))
            requests << parties.value(1);
    }

    // Contracts go first, since the NOT EXISTS tests below must no longer find them. The person's
    // row goes after the rows that refer to it.
    m_db.exec(QStringLiteral("DELETE FROM gharardad WHERE id_malek = ? OR id_motaghazi = ?"), {id, id});
    m_db.exec(QStringLiteral("DELETE FROM malekin WHERE id_ashkhas = ?"), {id});
    m_db.exec(QStringLiteral("DELETE FROM motaghaziyan WHERE id_ashkhas = ?"), {id});
    m_db.exec(QStringLiteral("DELETE FROM ashkhas WHERE id_ashkhas = ?"), {id});
    // A file is released only when no contract is left on it. If file 12 also stands in a contract
    // between other persons, it keeps its value.
    if (!files.isEmpty())
        m_db.exec(
            QStringLiteral("UPDATE malekin SET gharardad_malekin = NULL WHERE id_malekin IN (%1) AND NOT "
                           "EXISTS (SELECT 1 FROM gharardad g WHERE g.id_malekin = malekin.id_malekin)")
                .arg(placeholders(files.size())),
            files);
    if (!requests.isEmpty())
        m_db.exec(
            QStringLiteral("UPDATE motaghaziyan SET gharardad_motaghaziyan = NULL WHERE id_motaghaziyan "
                           "IN (%1) AND NOT EXISTS (SELECT 1 FROM gharardad g "
                           "WHERE g.id_motaghaziyan = motaghaziyan.id_motaghaziyan)")
                .arg(placeholders(requests.size())),
            requests);
    // The line was built before the deletes, because name and phones can no longer be read here.
    user_history(log, m_db);
    SaveMarks::write(m_db, mark, id);
    t.commit();
    return Outcome::Done;
}

void PersonStore::setUpSearch(PagedQueryModel& model, const QList<PagedColumn>& columns)
{
    model.setSource(QStringLiteral("ashkhas"), QStringLiteral("id_ashkhas"));
    model.setColumns(columns);
    model.setFollowsWrites(true);
}

void PersonStore::setSearchText(PagedQueryModel& model, const QString& text)
{
    // An empty text removes the filter altogether. LIKE does not match null, so a pattern would
    // still hide persons whose searched columns are all null.
    if (text.isEmpty()) {
        model.setFilter({});
        return;
    }
    const QString pattern = containsPattern(text);
    // The pattern is bound once for each question mark; a further column needs a further entry in
    // the list. containsPattern must escape with the same sign as the ESCAPE clauses.
    model.setFilter(QStringLiteral("name_ashkhas LIKE ? ESCAPE '!' OR tell_ashkhas LIKE ? ESCAPE '!' "
                                   "OR info_ashkhas LIKE ? ESCAPE '!' OR maharat_ashkhas LIKE ? ESCAPE '!' "
                                   "OR address_ashkhas LIKE ? ESCAPE '!'"),
                    {pattern, pattern, pattern, pattern, pattern});
}

} // namespace vrn
