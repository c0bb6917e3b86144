#include "common/FolderFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace vrn::FolderFiles {
namespace {

// The longest file name the file systems take, in bytes.
constexpr qsizetype nameBytes = 255;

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
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: check first, then rename.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
        errno = EEXIST;
        return false;
    }
    return std::rename(encoded(from).constData(), encoded(to).constData()) == 0;
}

// A short temporary name in the target's folder: a name at the file system's limit has no room for a
// suffix, and a dot hides it from the clerk while it is written.
QString partTemplate(const QString& to)
{
    return QFileInfo(to).path() + QStringLiteral("/.part-XXXXXX");
}

// Writes the content of from into the open file out, keeping from's permissions and time.
bool copyContent(const QString& from, QFileDevice& out)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QByteArray chunk;
    while (!(chunk = source.read(1 << 20)).isEmpty())
        if (out.write(chunk) != chunk.size())
            return false;
    if (source.error() != QFileDevice::NoError || !out.flush())
        return false;
    out.setPermissions(source.permissions());
    out.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

// Copies the tree under from into the existing folder to.
bool copyTree(const QString& from, const QString& to)
{
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString there = to + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink()) {
            if (!QFile::link(entry.symLinkTarget(), there))
                return false;
        } else if (entry.isDir()) {
            if (!QDir().mkdir(there) || !copyTree(entry.filePath(), there))
                return false;
        } else {
            QFile out(there);
            if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !copyContent(entry.filePath(), out))
                return false;
            out.close();
            if (out.error() != QFileDevice::NoError)
                return false;
        }
    }
    return true;
}

} // namespace

QString freeName(const QDir& folder, const QString& name)
{
    const auto taken = [&](const QString& n) {
        const QFileInfo info(folder.filePath(n));
        return info.exists() || info.isSymLink();
    };
    if (!taken(name))
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        QString stem = dot > 0 ? name.left(dot) : name;
        const QString tail = QLatin1Char('_') + QString::number(n) + ext;
        while (!stem.isEmpty() && encoded(stem + tail).size() > nameBytes)
            stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
        const QString candidate = stem + tail;
        if (!taken(candidate))
            return candidate;
    }
}

bool copyFile(const QString& from, const QString& to, bool replace)
{
    QTemporaryFile part(partTemplate(to));
    if (!part.open() || !copyContent(from, part))
        return false;
    part.close();
    if (part.error() != QFileDevice::NoError)
        return false;
    const bool placed = replace
                            ? std::rename(encoded(part.fileName()).constData(), encoded(to).constData()) == 0
                            : renameNoReplace(part.fileName(), to);
    if (!placed)
        return false;
    part.setAutoRemove(false);
    return true;
}

bool moveEntry(const QString& from, const QString& to)
{
    if (renameNoReplace(from, to))
        return true;
    if (errno != EXDEV)
        return false;
    const QFileInfo source(from);
    if (source.isDir() && !source.isSymLink()) {
        QTemporaryDir part(partTemplate(to));
        if (!part.isValid() || !copyTree(from, part.path()) || !renameNoReplace(part.path(), to))
            return false;
        part.setAutoRemove(false);
        // The copy is complete in place; what is left of the source is a second copy, never a loss.
        QDir(from).removeRecursively();
        return true;
    }
    if (source.isSymLink()) {
        const QString link =
            QDir(QFileInfo(to).path()).filePath(freeName(QFileInfo(to).dir(), QStringLiteral(".part-link")));
        if (!QFile::link(source.symLinkTarget(), link))
            return false;
        if (!renameNoReplace(link, to)) {
            QFile::remove(link);
            return false;
        }
    } else if (!copyFile(from, to, false)) {
        return false;
    }
    if (!QFile::remove(from)) {
        QFile::remove(to);
        return false;
    }
    return true;
}

Shown Shown::in(const QString& folder)
{
    Shown shown;
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return shown;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files)
        shown.add(file.filePath());
    return shown;
}

Shown::Stamp Shown::stampOf(const QString& path)
{
    struct stat st = {};
    if (::stat(encoded(path).constData(), &st) != 0)
        return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
            quint64(st.st_ino)};
}

bool Shown::contains(const QString& path) const
{
    const auto it = m_files.constFind(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    return it != m_files.cend() && *it == stampOf(path);
}

void Shown::add(const QString& path)
{
    const Stamp stamp = stampOf(path);
    if (stamp.size >= 0)
        m_files.insert(QDir::cleanPath(QFileInfo(path).absoluteFilePath()), stamp);
}

} // namespace vrn::FolderFiles
