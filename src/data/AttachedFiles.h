// A window's attachments: the record's folder as the window loaded it, and the files attached from the
// window that wait for its save.
#pragma once

#include <QString>

#include "common/FolderFiles.h"
#include "data/RecordEdit.h"

namespace vrn {

// Files attached from a window wait in a folder of their own (AttachedFolder::makeNew, marked in use while
// it waits) with the replacements the clerk confirmed, for a new record and a stored one alike: the
// record's folder changes only at the save. When the window goes without saving them they go too: they
// are the program's copies, the clerk's originals stay where they were.
class AttachedFiles
{
public:
    // table: the records' table ("ashkhas", "malekin", "gharardad").
    explicit AttachedFiles(const QString& table);
    ~AttachedFiles();
    AttachedFiles(const AttachedFiles&) = delete;
    AttachedFiles& operator=(const AttachedFiles&) = delete;

    const QString& table() const { return m_table; }

    // The stored record as the window loads it (again): its aks, empty when null. What waits stays.
    void load(const QString& aks);
    // The aks as loaded.
    const QString& stored() const { return m_stored; }
    // The files of the record's folder the window has shown.
    const FolderFiles::Shown& shown() const { return m_shown; }

    // What waits for the save: after a save whose answer was lost, the record's folder it moved the files
    // into (pending().placement->kept) until a save stores the record naming it.
    const AttachedFolder::Pending& pending() const { return m_pending; }
    // Whether files wait for the save: in their own folder, or moved by a save whose answer was lost
    // into the folder kept() until a save that is told names it.
    bool hasPending() const;
    // Whether files wait in their own folder (attached since the last save that moved any).
    bool waiting() const;
    // The folder a save whose answer was lost moved the files into; empty when none.
    QString kept() const;
    // That save was found stored: its folder is the record's; only files attached since wait.
    void keptIsStored();
    // The files copied into run (a folder of AttachedFolder::makeNew) join those waiting, in place of
    // any of the same name (the clerk agreed), with the record's files the clerk agreed to replace.
    // False, with run left as it is, when a file cannot join.
    bool add(const QString& run, const QList<AttachedFolder::Replacement>& replacing);
    // A folder handed over as it is (the attachment window's hand-back of an older caller).
    void setPending(const QString& folder);

    // The save has put them in the record's folder: nothing waits any more.
    void saved();
    // The message of the save that stored them, with a word on each file the clerk agreed to replace
    // that another workstation had replaced meanwhile (kept, the attached one saved beside it).
    QString savedMessage(const QString& message) const;
    // The window goes unsaved: the waiting copies are removed.
    void discard();
    // Takes over what waits in other (the record loaded again in a fresh window).
    void takeFrom(AttachedFiles& other);

    // The window's close question, with a word on the attached pictures that go with it when any wait.
    QString closeQuestion(const QString& question) const;

private:
    QString m_table;
    QString m_stored;
    FolderFiles::Shown m_shown;
    AttachedFolder::Pending m_pending;
    QList<QPair<QString, QString>> m_keptBeside; // by the last save
};

} // namespace vrn
