// Files in the records' attachment folders: copies and moves that never leave half a file or replace
// an entry unasked, free names beside a taken one, and the files a window has shown the clerk.
#pragma once

#include <functional>

#include <QDir>
#include <QHash>
#include <QString>

namespace vrn::FolderFiles {

// Whether an entry holds path, a dangling link included.
bool taken(const QString& path);

// A name in folder that no entry holds: name itself, else "stem_2.ext", "stem_3.ext", ... with the stem
// cut to keep the name within the file system's limit.
QString freeName(const QDir& folder, const QString& name);

// Why a copy or a move failed: the system's error number, and whether it came reading the source.
struct Failure
{
    int error = 0;
    bool reading = false;
};
// The reason of a failure in the clerk's words (Persian), such as a full disk.
QString reasonOf(const Failure& failure);

// Told after each piece a copy writes, with the bytes written so far; returns false to stop the copy.
using CopyProgress = std::function<bool(qint64 written)>;

// Copies the file from to the path to through a temporary name beside it, renamed into place once
// complete: a failed or stopped copy leaves nothing behind. replace says whether an entry at to may be
// replaced; without it an entry there makes it fail. Keeps the source's permissions and modification
// time. A source of unknown size (a pipe) is read to its end. failure, when given, tells why it failed
// (error 0: stopped by progress).
bool copyFile(const QString& from, const QString& to, bool replace, const CopyProgress& progress = {},
              Failure* failure = nullptr);

// Moves the file or folder from to the path to, which no entry may hold. Within one file system a
// rename; across file systems a copy to a temporary name beside to, renamed into place, and the source
// removed only after that. On failure nothing is left at to or under a temporary name and from is where
// it was; failure, when given, tells why.
bool moveEntry(const QString& from, const QString& to, Failure* failure = nullptr);

// The state of a file that tells one version of it from another: its size, modification time and inode
// (a file renamed into its place has another). Size -1 when there is no file.
struct Stamp
{
    qint64 size = -1;
    qint64 modified = 0; // ms
    quint64 inode = 0;
    bool operator==(const Stamp&) const = default;
};
Stamp stampOf(const QString& path);

// The files of a record's folder that a window has shown the clerk: those the folder held when the
// window loaded the record, and those the window copied there itself. A file another workstation wrote
// since, or a listed file it replaced, is not among them.
class Shown
{
public:
    Shown() = default;
    // The files folder holds now; none when it is no folder here.
    static Shown in(const QString& folder);
    // Whether path is a file shown, and still the version shown.
    bool contains(const QString& path) const;
    void add(const QString& path);

private:
    QHash<QString, Stamp> m_files; // by clean absolute path
};

} // namespace vrn::FolderFiles
