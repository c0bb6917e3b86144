// Where attached files go: the attachments folder and one sub-folder per record.
#pragma once

#include <QString>

#include "data/Database.h"

namespace vrn {

enum class AttachmentKind { OwnerFile, Contract, Person };

namespace AttachmentFolders {

// The attachments folder from the pic_dir setting. A Windows path (such as the default "D:\...") or a
// relative one is taken under home: the drive is dropped and the rest becomes folders there.
QString root(const QString& picDir, const QString& home);
// The same for the running program's setting and the user's home folder.
QString root();

// A folder that can hold files here: an absolute local path, not a placeholder.
bool isRealFolder(const QString& folder);

// The kind of the asking window's token: "Ashkhas", "Gharardad", anything else an owner's file.
AttachmentKind kindOfToken(const QString& token);

// The record number a new record's folder is named from: the newest id plus one, 0 for an empty table.
qint64 nextRecordNumber(AttachmentKind kind, TDatabase& db = TDatabase::instance());

struct Resolved
{
    QString folder;  // absolute, ending in "/"
    QString logLine; // what the user-action log says; empty when nothing is logged
};

// The folder for a record's files: currentFolder when it is a real one (a stored record's folder, or one
// chosen earlier in the same window); else a real folder stored for the record meanwhile; else for a
// stored record its own folder (AttachedFolder::own: named from its id, passing over folders another
// record names or files no record names fill), and for a new record a folder of its own that no number
// can name (AttachedFolder::makeNew), whose files its save moves into the record's folder. Every
// workstation attaching to a stored record thus ends with its files in the record's one folder, and no
// record shows another's files. An empty folder when a new record's folder cannot be made.
Resolved resolve(AttachmentKind kind, qint64 recordId, const QString& currentFolder, const QString& root,
                 TDatabase& db = TDatabase::instance());

// The progress after done of count files, in percent rounded half to even.
int progressPercent(int done, int count);

} // namespace AttachmentFolders
} // namespace vrn
