// The SMS templates (table sms_pishnevis): search, add, edit and delete with their rules and log lines,
// and the lookup by title that the compose window's callers use.
#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "data/Database.h"

namespace vrn {

class PagedQueryModel;
struct PagedColumn;

struct SmsTemplate
{
    qint64 id = 0;
    QString title;
    QString text;
};

class SmsTemplateStore
{
public:
    // Ids 1 to 10 are the key templates: their titles stay and they are never deleted.
    static constexpr qint64 lastKeyId = 10;
    static bool isKey(qint64 id) { return id <= lastKeyId; }

    enum class AddOutcome { Added, Empty, Duplicate };
    enum class EditOutcome { Edited, KeyTitleKept, Empty, Missing };
    enum class RemoveOutcome { Removed, KeyRefused, Missing };

    explicit SmsTemplateStore(TDatabase& db = TDatabase::instance());

    // The text of the template with exactly this title (no collation folding), lowest id first;
    // nothing when no template holds the title. A null text reads as empty.
    std::optional<QString> textByTitle(const QString& title);
    std::optional<SmsTemplate> find(qint64 id);

    // Adds a template unless a title or text is empty or any stored title equals this one exactly; logs
    // it with its new id. One transaction.
    AddOutcome add(const QString& title, const QString& text, const QString& userName,
                   qint64* newId = nullptr);
    // The columns the templates window edits, as a template holds them.
    static Row columns(const QString& title, const QString& text);
    // Writes the clerk's changes (changedColumns of columns() as the window showed the template when
    // loaded and as it is now): the text, and the title unless the template is a key one (KeyTitleKept
    // when the title asked for differs), with an audit line and the log line. loaded is the template as
    // stored when the window loaded it: where another workstation changed a changed field meanwhile,
    // ChangedElsewhere is thrown and nothing is written. Nothing is written for a template gone meanwhile.
    EditOutcome edit(qint64 id, const SmsTemplate& loaded, const Row& changes, const QString& userName);
    // Deletes a template above the key ones, logging its stored title and text.
    RemoveOutcome remove(qint64 id);

    // A list model over sms_pishnevis in id order.
    static void setUpSearch(PagedQueryModel& model, const QList<PagedColumn>& columns);
    // Templates of the chosen user (UsersFilter) whose id, title or text contains text literally.
    static void setSearch(PagedQueryModel& model, const QString& chosenUser, const QString& text);

private:
    TDatabase& m_db;

    // One attempt of each action that runs in a transaction; the action runs it again after a deadlock
    // or a lock wait time-out (TDatabase::retried).
    AddOutcome addOnce(const QString& title, const QString& text, const QString& userName, qint64* newId);
    EditOutcome editOnce(qint64 id, const SmsTemplate& loaded, const Row& changes, const QString& userName);
    RemoveOutcome removeOnce(qint64 id);
};

} // namespace vrn
