// The owners' files (malekin): save, edit and delete of one file with what goes with them, each in one
// transaction, and the texts of the user-action log.
#pragma once

#include <optional>

#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include "data/Database.h"
#include "data/RecordEdit.h"

namespace vrn {

class OwnerFileStore
{
public:
    explicit OwnerFileStore(TDatabase& db = TDatabase::instance());

    struct NewFile
    {
        Row columns;                    // the form's columns, with deal, type, date and attachments
        std::optional<qint64> personId; // the owner; tell_ashkhas is copied from this person
        // The files attached for it (stored by AttachedFolder::write).
        AttachedFolder::Pending attached;
        Row learned; // new lookup values; no setting row when empty
        QString userName;
        QString logName; // the owner's name as the form shows it, for the log line
        QString mark;    // the save's mark (SaveMarks); none when empty
    };

    struct FileEdit
    {
        qint64 id = 0;
        // The columns the clerk changed, empty ones as null. A changed name_malek goes into the file's
        // contracts with the owner (id_ashkhas of these columns, else the stored one).
        Row columns;
        Row loaded; // those columns as stored when the form loaded the file (forms::writeRecordEdit)
        AttachedFolder::Pending attachFolder; // the files attached; stored by AttachedFolder::write
        Row learned;
        QString userName;
        QString logName; // the owner's name as the form shows it, for the log line
        QString mark;    // the edit's mark (SaveMarks); none when empty
    };

    struct Stored
    {
        bool found = false;
        QString moameleType; // the file's deal and type after the action
        QString melkType;
    };

    // The newest file's id; nothing when the table is empty.
    std::optional<qint64> newestId();
    // The whole row of a file; nothing when there is no such file.
    std::optional<QSqlRecord> read(qint64 id);
    // The phones of a person; null when there is no such person.
    QVariant personPhones(std::optional<qint64> personId);

    // Inserts the file (with tell_ashkhas, malekin_time and user_name), its learned row and its log lines
    // (the file's, and its pictures' when files were attached); returns the new file's id.
    qint64 insert(const NewFile& file);
    // Writes the edit, the contract rename, the audit line, the learned row and the log lines. A file
    // that no longer exists is not written (found is false) and nothing else changes; a file another
    // workstation changed meanwhile throws ChangedElsewhere and nothing is written.
    Stored update(const FileEdit& edit);
    // Frees the requests of the file's contracts, deletes the file and its contracts, and logs it under
    // logName, in one transaction marked with mark (SaveMarks). Nothing changes when the file no longer
    // exists.
    Stored remove(qint64 id, const QString& logName = {}, const QString& mark = {});

    static QString insertLog(qint64 id, const QString& ownerName, const QString& deal, const QString& type);
    static QString editLog(qint64 id, const QString& ownerName, const QString& deal, const QString& type);
    static QString deleteLog(qint64 id, const QString& ownerName, const QString& deal, const QString& type);

    // The caption of the hidden attachment label while no folder is known.
    static QString attachPlaceholder();

private:
    TDatabase& m_db;

    // One attempt of each action that runs in a transaction; the action runs it again after a deadlock
    // or a lock wait time-out (TDatabase::retried).
    qint64 insertOnce(const NewFile& file);
    Stored updateOnce(const FileEdit& edit);
    Stored removeOnce(qint64 id, const QString& logName, const QString& mark);
};

} // namespace vrn
