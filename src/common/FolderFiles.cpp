/*
 * Copies and moves files, links and folders so that a target name appears only once its content is
 * complete. Content goes into a hidden temporary entry in the target's folder, which is then
 * renamed into place; unless a copy is told to replace, an existing entry is never overwritten.
 * Failed steps leave errno in a Failure, which reasonOf turns into text for the user. Separately,
 * Shown keeps the files of a folder with their stamps, to tell later whether a file is still the
 * same one.
 */
#include "common/FolderFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace vrn::FolderFiles {
namespace {

// The longest file name the file systems take, in bytes.
constexpr qsizetype nameBytes = 255;

// System calls take bytes, and the limit on names counts bytes too: a Persian letter takes two in
// UTF-8.
QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// A rename that never replaces an entry at to; errno tells why it failed (EXDEV across file systems).
bool renameNoReplace(const QString& from, const QString& to)
{
    if (::renameat2(AT_FDCWD, encoded(from).constData(), AT_FDCWD, encoded(to).constData(),
                    RENAME_NOREPLACE) == 0)
        return true;
    // These two mean that the flag or the call is not supported; any other error, EEXIST and EXDEV
    // included, is the answer itself.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: check first, then rename.
    if (taken(to)) {
        // Set by hand because callers read errno to learn why the rename failed.
        errno = EEXIST;
        return false;
    }
    return std::rename(encoded(from).constData(), encoded(to).constData()) == 0;
}

// A short temporary name in the target's folder: a name at the file system's limit has no room for a
// suffix, and a dot hides it from the clerk while it is written.
QString partTemplate(const QString& to)
{
    // Staying in the target's folder keeps the final rename within one file system.
    return QFileInfo(to).path() + QStringLiteral("/.part-XXXXXX");
}

// Remembers why the step failed, from errno, and says so.
bool failed(Failure* failure, bool reading)
{
    // Call it right after the failed step: any call in between may change errno.
    if (failure)
        *failure = {errno, reading};
    return false;
}

// Writes the content of from into the open file out, keeping from's permissions and time, telling
// progress after each piece.
bool copyContent(const QString& from, QFileDevice& out, const CopyProgress& progress, Failure* failure)
{
    const int in = ::open(encoded(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed(failure, true);
    // Runs after the return value is worked out, so closing cannot disturb the errno that failed
    // has read.
    const auto closeIn = qScopeGuard([in] { ::close(in); });
    // Writing to the descriptor directly bypasses Qt's buffer, so errno belongs to the write that
    // failed.
    const int fd = out.handle();
    std::vector<char> buffer(256 * 1024);
    qint64 written = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        // A signal interrupted the call before it read anything; it is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(failure, true);
        if (n == 0)
            break;
        // write may take less than asked: if 100000 of 262144 bytes are taken, the next round
        // starts at 100000 with 162144 left.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(fd, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return failed(failure, false);
            done += w;
        }
        written += n;
        // False from progress cancels the copy. The failure is reset, so that the caller does not
        // see an old error as the reason.
        if (progress && !progress(written)) {
            if (failure)
                *failure = {};
            return false;
        }
    }
    // Set after the last write, which would otherwise renew the time. The results are not checked:
    // the content counts as copied without them.
    out.setPermissions(QFileInfo(from).permissions());
    out.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

// Copies the tree under from into the existing folder to.
bool copyTree(const QString& from, const QString& to, Failure* failure)
{
    // Hidden and system entries must be listed too, since moveEntry removes the source tree after
    // the copy.
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString there = to + QLatin1Char('/') + entry.fileName();
        // Asked before isDir, which follows links: a link to a folder would otherwise be copied as
        // a whole tree, endlessly if it led back up.
        if (entry.isSymLink()) {
            if (::symlink(encoded(entry.symLinkTarget()).constData(), encoded(there).constData()) != 0)
                return failed(failure, false);
        } else if (entry.isDir()) {
            // The process's umask narrows these permissions.
            if (::mkdir(encoded(there).constData(), 0777) != 0)
                return failed(failure, false);
            if (!copyTree(entry.filePath(), there, failure))
                return false;
        } else {
            QFile out(there);
            // NewOnly makes the open fail if the name already exists.
            if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return failed(failure, false);
            if (!copyContent(entry.filePath(), out, {}, failure))
                return false;
            out.close();
        }
    }
    return true;
}

} // namespace

bool taken(const QString& path)
{
    const QFileInfo info(path);
    // exists follows a link and is false when its target has gone, yet the link still occupies the
    // name.
    return info.exists() || info.isSymLink();
}

QString freeName(const QDir& folder, const QString& name)
{
    if (!taken(folder.filePath(name)))
        return name;
    // A leading dot starts no extension, so ".profile" becomes ".profile_2"; "a.tar.gz" becomes
    // "a.tar_2.gz".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        QString stem = dot > 0 ? name.left(dot) : name;
        const QString tail = QLatin1Char('_') + QString::number(n) + ext;
        // Only the stem is cut, by whole characters: 251 ASCII letters with ".pdf" fill 255 bytes,
        // so "_2.pdf" leaves room for 249. A surrogate pair goes as one.
        while (!stem.isEmpty() && encoded(stem + tail).size() > nameBytes)
            stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
        const QString candidate = stem + tail;
        // The name is free now but not reserved; a later copy or move still has to refuse a taken
        // one.
        if (!taken(folder.filePath(candidate)))
            return candidate;
    }
}

bool copyFile(const QString& from, const QString& to, bool replace, const CopyProgress& progress,
              Failure* failure)
{
    // Removes its file when it goes out of scope, so each early return below cleans up the
    // unfinished copy.
    QTemporaryFile part(partTemplate(to));
    if (!part.open())
        return failed(failure, false);
    if (!copyContent(from, part, progress, failure))
        return false;
    part.close();
    const bool placed = replace
                            ? std::rename(encoded(part.fileName()).constData(), encoded(to).constData()) == 0
                            : renameNoReplace(part.fileName(), to);
    if (!placed)
        return failed(failure, false);
    // The file now stands under its target name, and nothing is left under the temporary one to
    // remove.
    part.setAutoRemove(false);
    return true;
}

bool moveEntry(const QString& from, const QString& to, Failure* failure)
{
    if (renameNoReplace(from, to))
        return true;
    // Only a move across file systems goes on to copy and delete; any other error ends it with the
    // source untouched.
    if (errno != EXDEV)
        return failed(failure, false);
    const QFileInfo source(from);
    if (source.isDir() && !source.isSymLink()) {
        // A copy that fails halfway is removed with this object.
        QTemporaryDir part(partTemplate(to));
        if (!part.isValid())
            return failed(failure, false);
        if (!copyTree(from, part.path(), failure))
            return false;
        if (!renameNoReplace(part.path(), to))
            return failed(failure, false);
        part.setAutoRemove(false);
        // The copy is complete in place; what is left of the source is a second copy, never a loss.
        QDir(from).removeRecursively();
        return true;
    }
    if (source.isSymLink()) {
        // The leading dot is not taken for an extension, so a second link is named ".part-link_2".
        const QString link =
            QDir(QFileInfo(to).path()).filePath(freeName(QFileInfo(to).dir(), QStringLiteral(".part-link")));
        if (::symlink(encoded(source.symLinkTarget()).constData(), encoded(link).constData()) != 0)
            return failed(failure, false);
        if (!renameNoReplace(link, to)) {
            // The reason is recorded before the remove, which may change errno.
            failed(failure, false);
            QFile::remove(link);
            return false;
        }
    } else if (!copyFile(from, to, false, {}, failure)) {
        return false;
    }
    // The source goes only once the target is in place. If it cannot be removed, the new copy is
    // taken back, so that the entry does not end up in both places.
    if (::unlink(encoded(from).constData()) != 0) {
        failed(failure, true);
        QFile::remove(to);
        return false;
    }
    return true;
}

QString reasonOf(const Failure& failure)
{
    switch (failure.error) {
    // An exhausted quota is told like a full disk.
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("دیسک پر است");
    case EFBIG:
        return QStringLiteral("فایل برای دیسک مقصد بیش از حد بزرگ است");
    case EACCES:
    case EPERM:
        return failure.reading ? QStringLiteral("اجازه خواندن این فایل داده نشده است")
                               : QStringLiteral("اجازه نوشتن در پوشه مقصد داده نشده است");
    case EROFS:
        return QStringLiteral("دیسک مقصد فقط خواندنی است");
    case ENOENT:
        return failure.reading ? QStringLiteral("فایل دیگر در جای خود نیست")
                               : QStringLiteral("پوشه مقصد دیگر وجود ندارد");
    case ENAMETOOLONG:
        return QStringLiteral("نام فایل بیش از حد بلند است");
    case EEXIST:
        return QStringLiteral("فایلی با همین نام در این فاصله آنجا گذاشته شد");
    case EIO:
        return failure.reading ? QStringLiteral("خواندن فایل از دیسک ممکن نشد")
                               : QStringLiteral("نوشتن روی دیسک ممکن نشد");
    // The error number is shown, so that an unlisted cause can still be looked up.
    default:
        return (failure.reading ? QStringLiteral("فایل خوانده نشد") : QStringLiteral("فایل نوشته نشد")) +
               QStringLiteral(" (خطای سیستم %1)").arg(failure.error);
    }
}

Stamp stampOf(const QString& path)
{
    struct stat st = {};
    if (::stat(encoded(path).constData(), &st) != 0)
        return {};
    // The time is in milliseconds: 5 s and 250000000 ns give 5250. The inode tells a replaced file
    // from the old one even when size and time agree.
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
            quint64(st.st_ino)};
}

Shown Shown::in(const QString& folder)
{
    Shown shown;
    // A relative path would depend on the working folder; the result then stays empty and contains
    // is false for every path.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return shown;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files)
        shown.add(file.filePath());
    return shown;
}

bool Shown::contains(const QString& path) const
{
    const auto it = m_files.constFind(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // The stamp is taken afresh, so a file changed or replaced since it was added no longer
    // counts.
    return it != m_files.cend() && *it == stampOf(path);
}

void Shown::add(const QString& path)
{
    const Stamp stamp = stampOf(path);
    // The key is made as in contains, so that different spellings of a path meet; adding a path
    // again renews its stamp.
    if (stamp.size >= 0)
        m_files.insert(QDir::cleanPath(QFileInfo(path).absoluteFilePath()), stamp);
}

} // namespace vrn::FolderFiles
