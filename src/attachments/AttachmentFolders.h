// Where attached files go: the record's folder, and opening a record's folder.
#pragma once

#include <QString>

#include "data/Database.h"

class QWidget;

namespace vrn {

class AttachedFiles;

enum class AttachmentKind { OwnerFile, Contract, Person };

namespace AttachmentFolders {

// The records' table of a kind ("malekin", "gharardad", "ashkhas").
QString tableOf(AttachmentKind kind);

// The kind of the asking window's token: "Ashkhas", "Gharardad", anything else an owner's file.
AttachmentKind kindOfToken(const QString& token);

struct Resolved
{
    QString folder; // the record's folder here as stored now; empty for a new record or none yet
};

// The folder of a record's files as the record names it now (a folder another workstation stored since
// the window loaded it included, an older office's Windows path mapped under root), whose files the
// attached ones may replace at the save. The save that stores them logs them.
Resolved resolve(AttachmentKind kind, qint64 recordId, const AttachedFiles& files, const QString& root,
                 TDatabase& db = TDatabase::instance());

// The progress after done of total, in percent rounded half to even.
int progressPercent(qint64 done, qint64 total);

// Removes the waiting folders that a run of the program left in the attachments folder when it ended
// without removing them (AttachedFolder::removeLeftWaiting).
void removeLeftWaiting();

// «نمایش عکس ها»: opens the folder a record's aks names (an older office's Windows path mapped) with the
// desktop's file manager; says when there is none, and where it is when nothing can open it.
void open(const QString& aks, QWidget* parent);

} // namespace AttachmentFolders
} // namespace vrn
