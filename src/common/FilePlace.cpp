// Files flushed to their disk before they take their place.
#include "common/FilePlace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace vrn {
namespace {

bool sync(const QString& path, int flags, bool folder)
{
    // With O_DIRECTORY in flags the open fails for a path that is not a folder.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = ::fsync(fd) == 0;
    // Only these two errors mean that the folder cannot be flushed at all; others, such as EIO,
    // stay failures.
    if (!synced && folder && (errno == EINVAL || errno == ENOTSUP))
        synced = true;
    ::close(fd);
    return synced;
}

} // namespace

bool syncFile(const QString& path)
{
    return sync(path, O_RDONLY, false);
}

bool syncFolder(const QString& folder)
{
    return sync(folder, O_RDONLY | O_DIRECTORY, true);
}

bool putInPlace(const QString& part, const QString& target)
{
    // The content is flushed before the rename, so that the name never leads to data not yet on
    // the disk.
    return syncFile(part) &&
           ::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0 &&
           syncFolder(QFileInfo(target).absolutePath());
}

} // namespace vrn
