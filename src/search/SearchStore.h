// The quick search's conditions over persons, owners' files and applicants' requests, and what the
// result actions read and write of those records by key.
#pragma once

#include <functional>
#include <optional>

#include <QHash>
#include <QList>
#include <QString>

#include "data/Database.h"

namespace vrn {

class PagedQueryModel;
struct PagedColumn;

// The three lists a search shows.
enum class SearchList { Persons, Files, Requests };

namespace QuickSearch {

// Texts of one or two characters search nothing.
bool searches(const QString& text);
// Sets a model up over the list's table with these columns (each a column of that table).
void setUp(PagedQueryModel& model, SearchList list, const QList<PagedColumn>& columns);
// The condition: the user filter (a name of UsersFilter, "" or "همه کاربران" for everyone), the
// active-only flags of files and requests, and the text as a LIKE pattern ("%" and "_" stay
// wildcards) over the list's searched columns. Takes effect at the model's next refresh().
void setSearch(PagedQueryModel& model, SearchList list, const QString& text, const QString& user);
// The same condition as SQL with its values, for the benchmark's bare statements.
QString condition(SearchList list, const QString& text, const QString& user, QVariantList& values);
// The list's table and key column.
QString table(SearchList list);
QString keyColumn(SearchList list);

} // namespace QuickSearch

// One file, request or person as the result actions need it.
struct SearchRecord
{
    qint64 id = 0;
    bool underContract = false;
    bool archived = false;
    QString aks;         // empty when null
    QString name;        // the owner's, applicant's or person's name
    QString moameleType; // files and requests
    QString melkType;
};

// The archive dialog's request.
struct ArchiveOrder
{
    QString reason;
    bool learnReason = false; // a new reason gets its own setting row
    // With a reminder: the texts of the year, month and day lists.
    std::optional<QString> year, month, day;
};

class SearchRecordStore
{
public:
    enum class Outcome { Done, Missing, UnderContract };

    explicit SearchRecordStore(TDatabase& db = TDatabase::instance());

    std::optional<SearchRecord> find(SearchList list, qint64 id);
    // The phones (tell_ashkhas) of the keys, read in bounded chunks; a missing row gives no entry.
    QHash<qint64, QString> phones(SearchList list, const QList<qint64>& ids);
    // Every column of the keys' rows, read in bounded chunks, in the keys' order; a missing row is left out.
    QList<QHash<QString, QVariant>> rows(SearchList list, const QList<qint64>& ids);
    // The archive reasons stored in setting, in row order.
    QStringList archiveReasons();

    // Archives a file or request: the reminder (when ordered), the flag, reason, user and reminder
    // date, and a learned reason, in one transaction. A record gone or under contract writes nothing.
    // archived receives the record as it was found.
    Outcome archive(SearchList list, qint64 id, const ArchiveOrder& order, SearchRecord* archived = nullptr);
    // Brings an archived file or request back: every linked reminder deleted, the flag cleared, the
    // reason emptied and the user written, in one transaction.
    Outcome reactivate(SearchList list, qint64 id);

    // The archive reminder's text for a record.
    static QString reminderText(SearchList list, const SearchRecord& record, const QString& reason);

private:
    // Runs "SELECT key, columns" over the keys in bounded chunks, calling each for every row read.
    void readChunks(SearchList list, const QList<qint64>& ids, const QString& columns,
                    const std::function<void(QSqlQuery&)>& each);
    // The record locked for the rest of the transaction.
    std::optional<SearchRecord> lock(SearchList list, qint64 id);

    TDatabase& m_db;

    // One attempt of each action that runs in a transaction; the action runs it again after a deadlock
    // or a lock wait time-out (TDatabase::retried).
    Outcome archiveOnce(SearchList list, qint64 id, const ArchiveOrder& order, SearchRecord* archived);
    Outcome reactivateOnce(SearchList list, qint64 id);
};

} // namespace vrn
