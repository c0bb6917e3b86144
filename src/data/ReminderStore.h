// The reminders table `yadavari`: own reminders and series, linked reminders, the list and span searches.
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QVariant>

#include "common/ReminderSteps.h"
#include "data/Database.h"

namespace vrn {

class PagedQueryModel;
struct PagedColumn;

// The repetition columns of a series: further rows, interval and unit ("روز", "هفته", "ماه", "سال").
struct Repetition
{
    int count = 0;
    int interval = 0;
    QString unit;
};

struct StoredReminder
{
    qint64 id = 0;
    QString text;
    QString date;
};

// The groups of the reminder list, in its order.
enum class ReminderGroup { All, Own, Owners, Requests, Contracts, ChequesReceived, ChequesIssued };

struct ReminderListFilter
{
    QString text;
    QString chosenUser; // UsersFilter's entry
    QString from;       // "yyyy/mm/dd", both ends included
    QString to;
    ReminderGroup group = ReminderGroup::All;
    bool operator==(const ReminderListFilter&) const = default;
};

// What a reminder points to: the first set link in the order file, request, contract.
struct ReminderLink
{
    enum class Kind { None, Owner, Request, Contract };
    Kind kind = Kind::None;
    qint64 id = 0;
};

class ReminderStore
{
public:
    explicit ReminderStore(TDatabase& db = TDatabase::instance());

    // The link tokens of yadavari_add.
    static inline const QString ownerToken = QStringLiteral("jostejoo_malekin");
    static inline const QString requestToken = QStringLiteral("jostejoo_motaghaziyan");
    static inline const QString contractToken = QStringLiteral("gharardad");

    // The link column a token names ("" for any other token: the row gets no link).
    static QString linkColumn(const QString& token);
    // "yyyy/mm/dd" from the lists' texts, month and day padded from their integer values; throws
    // Error when the month or day is not a whole number.
    static QString dateText(const QString& year, const QString& month, const QString& day);

    // Inserts one reminder linked by token to id, heading its own series (id_sargrooh = its id),
    // stamped with today, the time and the current user; in one transaction that joins the
    // caller's. Returns the new id. Throws Error before writing when month or day is no number.
    qint64 yadavari_add(const QString& token, qint64 id, const QString& text, const QString& year,
                        const QString& month, const QString& day);

    // Inserts an own reminder: one row on first, or with a repetition the first row and count further
    // rows a step apart, every row carrying the repetition columns and the first row's id as its head.
    // One transaction; returns the head's id. Throws Error for an unknown unit.
    qint64 addSeries(const QString& text, const ShamsiDay& first,
                     const std::optional<Repetition>& repetition);
    // The days addSeries writes.
    static QList<ShamsiDay> seriesDays(const ShamsiDay& first, const std::optional<Repetition>& repetition);

    std::optional<StoredReminder> find(qint64 id);
    // Sets text and date and appends the audit line; false when the row is gone (nothing is written).
    bool edit(qint64 id, const QString& text, const QString& date);
    // Deletes the rows of the ids in one statement; returns how many went.
    int remove(const QList<qint64>& ids);

    // The list and the span windows: source, columns and date order of their paged models.
    static void setUpList(PagedQueryModel& model, const QList<PagedColumn>& columns);
    static void setListFilter(PagedQueryModel& model, const ReminderListFilter& filter);
    static void setSpanFilter(PagedQueryModel& model, const QString& from, const QString& to);

    static ReminderLink firstLink(const QVariant& fileId, const QVariant& requestId,
                                  const QVariant& contractId);
    // The phones an SMS about the link goes to: the file's or request's, or for a contract the owner's
    // person's, CR LF, the applicant's person's; missing ones are empty.
    QString phones(const ReminderLink& link);
    // The key SMS template of a link kind ("" for none).
    static QString smsTemplate(ReminderLink::Kind kind);

    // Deletes every reminder linked to the record the token names; returns how many went.
    int removeLinked(const QString& token, qint64 id);

private:
    TDatabase& m_db;

    // One attempt of each action that runs in a transaction; the action runs it again after a deadlock
    // or a lock wait time-out (TDatabase::retried).
    qint64 yadavari_addOnce(const QString& token, qint64 id, const QString& text, const QString& year,
                            const QString& month, const QString& day);
    qint64 addSeriesOnce(const QString& text, const ShamsiDay& first,
                         const std::optional<Repetition>& repetition);
    bool editOnce(qint64 id, const QString& text, const QString& date);
    int removeOnce(const QList<qint64>& ids);
};

} // namespace vrn
