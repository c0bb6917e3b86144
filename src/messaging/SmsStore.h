// The sent messages (table sms): one row and one log line per recipient of a send, the report's search
// and its delete.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "data/Database.h"

namespace vrn {

class PagedQueryModel;
struct PagedColumn;

// What became of one number of a send.
enum class SmsOutcome {
    NotSent,    // refused, or never asked for
    Sent,       // the gateway took it
    Unconfirmed // asked for, but no answer came: the gateway may have sent it
};

// The results of a send that the database did not take as they were written (the server went away, or
// its answer to the COMMIT was lost): kept by the program, in memory and in a file beside its settings
// that the next start reads, and written later under the user who sent.
struct UnwrittenResults
{
    ConnectionSettings database; // where the send's rows are (its password is never kept)
    QList<qint64> ids;
    QStringList numbers;
    QList<SmsOutcome> outcomes;
    QString user;
    QString mark; // the results' mark (SaveMarks): they are written once
    // The send never reached the gateway: its rows go, those still not confirmed; nothing is logged.
    bool removeRows = false;
};

// The report's result groups.
enum class SmsGroup { All, Sent, NotSent, Scheduled };

struct SmsReportFilter
{
    QString chosenUser; // UsersFilter's entry
    QString text;       // found in the message or the number, literally
    QString from;       // "yyyy/mm/dd", both ends included
    QString to;
    SmsGroup group = SmsGroup::All;
};

class SmsStore
{
public:
    explicit SmsStore(TDatabase& db = TDatabase::instance());

    // Throws SchemaError when sms lacks a column a send writes (an older table without vaziyat_ersal), or
    // the marks that keep its results from being written twice are missing.
    void requireColumns();
    // Throws TextTooLong when the text would not fit the rows a send records.
    void requireFits(const QString& text);
    // gozaresh_sms, before a send: for each number in order one row (text, number, result 2 not
    // confirmed, today's date and the time, the logged-in user), all in one transaction; returns their ids.
    // From the moment a request goes the gateway may send, so what goes is recorded before it goes. Rows
    // whose COMMIT answer was lost are kept for removal (writeKept), as the send does not go.
    QList<qint64> recordPending(const QStringList& numbers, const QString& text);
    // gozaresh_sms, once the gateway answered: each row of the send, still not confirmed, gets its
    // number's result (-1 sent, 0 not sent, 2 not confirmed) and one log line under user; all in one
    // transaction, marked with mark (SaveMarks).
    void gozaresh_sms(const QList<qint64>& ids, const QStringList& numbers, const QList<SmsOutcome>& outcomes,
                      const QString& user, const QString& mark = {});
    // Keeps results that could not be written, for writeKept, in keptFile(): a run that ends before it can
    // write them leaves them to the next.
    static void keep(const UnwrittenResults& results);
    // Whether any results are kept.
    static bool anyKept();
    // The file beside the program's settings that holds the kept results.
    static QString keptFile();
    // Writes the kept results of this connection's database, each send in its own transaction; results
    // whose mark the database holds were written already and are only forgotten. What cannot be written
    // yet stays kept. True when none of this database's is left.
    bool writeKept();
    // Deletes the rows of the ids in one transaction; returns how many went.
    int remove(const QList<qint64>& ids);
    // The same for the rows still not confirmed.
    int removeUnconfirmed(const QList<qint64>& ids);

    // A list model over sms ordered by date_sms.
    static void setUpReport(PagedQueryModel& model, const QList<PagedColumn>& columns);
    // The rows of the filter's user, group and text whose date_sms is a "yyyy/mm/dd" date in the range.
    static void setReportFilter(PagedQueryModel& model, const SmsReportFilter& filter);
    // The same condition with its values, for comparisons.
    static QString reportCondition(const SmsReportFilter& filter, QVariantList& values);

private:
    TDatabase& m_db;

    // One attempt of each action that runs in a transaction; the action runs it again after a deadlock
    // or a lock wait time-out (TDatabase::retried).
    QList<qint64> recordPendingOnce(const QStringList& numbers, const QString& text);
    void gozaresh_smsOnce(const QList<qint64>& ids, const QStringList& numbers,
                          const QList<SmsOutcome>& outcomes, const QString& user, const QString& mark);
    int removeOnce(const QList<qint64>& ids, bool onlyUnconfirmed);
};

} // namespace vrn
