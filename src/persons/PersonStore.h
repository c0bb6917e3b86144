// The persons register (table ashkhas): lookups, the namesake rule, and the save, edit and delete
// actions with what they carry into files, requests and contracts.
#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "data/Database.h"
#include "data/RecordEdit.h"

namespace vrn {

class PagedQueryModel;
struct PagedColumn;

// What the persons window writes, by column; an empty text leaves its column alone.
struct PersonFields
{
    QString name_ashkhas;
    QString code_melli;
    QString sex_ashkhas;
    QString tell_ashkhas;
    QString address_ashkhas;
    QString maharat_ashkhas;
    QString emtiyaz_ashkhas; // "1" to "5"
    QString info_ashkhas;
};

// A stored person; sex and rating are unset when their column is null.
struct Person
{
    qint64 id = 0;
    PersonFields fields;
    std::optional<QString> sex;
    std::optional<QString> emtiyaz;
    QString aks; // empty when null
};

class PersonStore
{
public:
    enum class Outcome { Done, Missing };

    explicit PersonStore(TDatabase& db = TDatabase::instance());

    std::optional<Person> find(qint64 id);
    // The namesake rule: true when a person other than exceptId holds exactly this name and the national
    // code is empty or equal to that person's. Name and code compare as exact texts.
    bool namesakeClash(const QString& name, const QString& codeMelli, qint64 exceptId = 0);

    // Inserts a person stamped now with the logged-in user, with the files attached for it when there are
    // any (AttachedFolder::write), and logs it; one transaction, marked with mark (SaveMarks). Returns the
    // new row's id.
    qint64 add(const PersonFields& fields, const AttachedFolder::Pending& attached, const QString& mark = {});
    // Writes the clerk's changes to a stored person (changedColumns of columns() as the window showed the
    // person when loaded and as it is now; an emptied field leaves its column alone), the files attached
    // when there are any (AttachedFolder::write), an audit line, and the log entry. loaded is the person as
    // stored when the window loaded it: where another workstation changed a changed field meanwhile,
    // ChangedElsewhere is thrown and nothing is written (see writeChangedColumns). A changed name is
    // carried into the person's own files, requests and contracts that still hold the old name. One
    // transaction, marked with mark (SaveMarks); nothing is written for a missing person.
    Outcome edit(qint64 id, const PersonFields& loaded, const Row& changes,
                 const AttachedFolder::Pending& attached, const QString& mark = {});
    // The eight fields by column, empty texts included.
    static Row columns(const PersonFields& fields);
    // Deletes the person with the files and requests of the person and every contract the person is a
    // party to; the other party's file or request loses its contract flag when no contract names it any
    // more. One transaction with its log entry, marked with mark (SaveMarks).
    Outcome remove(qint64 id, const QString& mark = {});
    // Writes a person's national code as typed (empty text included); joins the caller's transaction.
    Outcome setCodeMelli(qint64 id, const QString& code);

    // Sets a list model up over ashkhas with these columns.
    static void setUpSearch(PagedQueryModel& model, const QList<PagedColumn>& columns);
    // Persons whose name, phones, notes, occupation or address contain text (every person for an empty
    // text); the text is matched literally.
    static void setSearchText(PagedQueryModel& model, const QString& text);

private:
    void carryRename(qint64 id, const QString& oldName, const QString& newName);

    TDatabase& m_db;

    // One attempt of each action that runs in a transaction; the action runs it again after a deadlock
    // or a lock wait time-out (TDatabase::retried).
    qint64 addOnce(const PersonFields& fields, const AttachedFolder::Pending& attached, const QString& mark);
    Outcome editOnce(qint64 id, const PersonFields& loaded, const Row& changes,
                     const AttachedFolder::Pending& attached, const QString& mark);
    Outcome setCodeMelliOnce(qint64 id, const QString& code);
    Outcome removeOnce(qint64 id, const QString& mark);
};

} // namespace vrn
