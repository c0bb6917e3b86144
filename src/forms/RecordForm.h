// An entry form that saves, edits and deletes one record of its family's table: the sequence both
// families share (check, collect, store with its log line in one transaction, then after the commit the
// mode, the message, the SMS and a fresh hidden instance). The family supplies the store, the texts and
// the hooks.
#pragma once

#include <optional>

#include <QSqlRecord>

#include "data/SaveMarks.h"
#include "forms/EntryForm.h"

namespace vrn::forms {

// A stored record as an edit or a delete found it.
struct StoredRecord
{
    bool found = false;
    QString deal; // moamele_type and melk_type after the action
    QString type;
};

// The family's own texts.
struct RecordTexts
{
    QString saved;
    QString edited;
    QString confirmDelete;
    QString deleted;
    QString smsTable;    // the second argument of payamak
    QString smsTemplate; // the key template offered after a save
};

class RecordForm : public EntryForm
{
    Q_OBJECT
public:
    RecordForm(const FormDescription& description, const FormFamily& family, const RecordTexts& texts,
               QWidget* parent = nullptr);

    // The message when a stored record was deleted at another workstation meanwhile.
    static QString missingMessage();

    // What the record opener does once the form is shown: stored mode, the fields, the family's own
    // parts, the form's extras and the creation stamp (<table>_date, <table>_time, user_name).
    void openStored(const QSqlRecord& row);

protected:
    // Tests the required fields; shows the family's message and returns false when one is missing.
    virtual bool checkRequired() = 0;
    // Every column a save or an edit writes: the fields, the family's own columns, on a save the form's
    // deal and type, then the form's extras. Throws InputError for input that cannot be stored.
    Row columns(WriteKind kind) const;
    // The melk_type word a save stores (default: the description's propertyType).
    virtual QString melkTypeForSave() const;
    // The family's own columns (the amenities, attachments) and its own parts of a stored row.
    virtual void familyColumns(Row& row, WriteKind kind) const = 0;
    virtual void fillFamily(const QSqlRecord& row) = 0;
    // What a form adds to the columns, and fills after the engine filled the fields.
    virtual void collectExtra(Row& row, WriteKind kind) const;
    virtual void fillExtra(const QSqlRecord& row);
    // The store's actions, each in one transaction with its user-action log line (the person field's
    // text as the name); found is false when the record is gone. An update writes the columns the clerk
    // changed since the form was opened, with those columns as loaded then; it throws ChangedElsewhere
    // when another workstation changed one of them meanwhile.
    // Each marks its transaction with mark (SaveMarks).
    virtual qint64 insertRecord(const Row& columns, const QString& mark) = 0;
    virtual StoredRecord updateRecord(qint64 id, const Row& loaded, const Row& changes,
                                      const QString& mark) = 0;
    // The stored row of a record; nothing when it is gone.
    virtual std::optional<QSqlRecord> readRecord(qint64 id) = 0;
    // A save whose answer was lost was found stored: what it placed is the record's.
    virtual void lostSaveFoundStored() {}
    // Opens the stored record in a fresh form of its family, as the record opener does; false when it is
    // gone.
    virtual bool openStoredAgain(qint64 id) = 0;
    virtual StoredRecord removeRecord(qint64 id, const QString& mark) = 0;
    // A fresh, empty instance of the same class (not registered, not shown).
    virtual EntryForm* freshInstance() const = 0;
    // Runs once a save or an edit reached its store, whether or not the record was found.
    virtual void afterStoreAttempt() {}
    // The message that tells a stored save or edit (message), with what the form adds to it.
    virtual QString storedMessage(const QString& message) const { return message; }
    // After a save (and after an edit), a fresh hidden instance takes the form's place; otherwise the
    // form only closes.
    virtual bool replacedAfterSave() const { return true; }
    virtual bool replacedAfterEdit() const { return false; }

    void saveRecord() override;
    void editRecord() override;
    void deleteRecord() override;

    // A plain message with OK.
    void say(const QString& text);

private:
    void replaceByFresh();
    // After a save or an edit whose answer was lost: the record the server stored, or nothing when it
    // stored none. The form then holds the record as that save left it.
    std::optional<qint64> lostSaveStored();
    // Writes the columns the clerk changed and the files attached to stored record id (with
    // onlyWhenChanged, only when there are any); false, after telling the clerk, when nothing was stored.
    bool storeEdit(qint64 id, bool onlyWhenChanged);

    RecordTexts m_texts;
    QSqlRecord m_loaded; // the stored record as opened
    Row m_shown;         // what columns(Edit) gave right after it was opened
    SaveAttempt m_save;
    Row m_sentShown; // what columns(Edit) gave for the last save or edit
    SaveAttempt m_delete;
};

} // namespace vrn::forms
