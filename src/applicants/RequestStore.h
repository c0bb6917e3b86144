// The applicants' requests (motaghaziyan): save, edit and delete of one request with what goes with
// them, each in one transaction, and the texts of the user-action log.
#pragma once

#include <optional>

#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include "data/Database.h"

namespace vrn {

class RequestStore
{
public:
    explicit RequestStore(TDatabase& db = TDatabase::instance());

    struct NewRequest
    {
        Row columns;                    // the form's columns, with deal, type and date
        std::optional<qint64> personId; // the applicant; tell_ashkhas is copied from this person
        Row learned;                    // new lookup values; no setting row when empty
        QString userName;
        QString logName; // the applicant's name as the form shows it, for the log line
        QString mark;    // the save's mark (SaveMarks); none when empty
    };

    struct RequestEdit
    {
        qint64 id = 0;
        // The columns the clerk changed, empty ones as null. A changed name_motaghazi goes into the
        // request's contracts with the applicant (id_ashkhas of these columns, else the stored one).
        Row columns;
        Row loaded; // those columns as stored when the form loaded the request (forms::writeRecordEdit)
        Row learned;
        QString userName;
        QString logName; // the applicant's name as the form shows it, for the log line
        QString mark;    // the edit's mark (SaveMarks); none when empty
    };

    struct Stored
    {
        bool found = false;
        QString moameleType; // the request's stored deal and type
        QString melkType;
    };

    // The newest request's id; nothing when the table is empty.
    std::optional<qint64> newestId();
    // The whole row of a request; nothing when there is no such request.
    std::optional<QSqlRecord> read(qint64 id);

    // Inserts the request (with tell_ashkhas, motaghaziyan_time and user_name), its learned row (no
    // user) and its log line; returns the new request's id.
    qint64 insert(const NewRequest& request);
    // Writes the edit, the contract rename, the audit line, the learned row and the log line. A request
    // that no longer exists is not written (found is false) and nothing else changes.
    Stored update(const RequestEdit& edit);
    // Frees the files of the request's contracts that no other contract holds, deletes the request and
    // its contracts, and logs it under logName. Nothing changes when the request no longer exists.
    Stored remove(qint64 id, const QString& logName = {}, const QString& mark = {});

    static QString insertLog(qint64 id, const QString& name, const QString& deal, const QString& type);
    static QString editLog(qint64 id, const QString& name, const QString& deal, const QString& type);
    static QString deleteLog(qint64 id, const QString& name, const QString& deal, const QString& type);

private:
    TDatabase& m_db;

    // One attempt of each action that runs in a transaction; the action runs it again after a deadlock
    // or a lock wait time-out (TDatabase::retried).
    qint64 insertOnce(const NewRequest& request);
    Stored updateOnce(const RequestEdit& edit);
    Stored removeOnce(qint64 id, const QString& logName, const QString& mark);
};

} // namespace vrn
