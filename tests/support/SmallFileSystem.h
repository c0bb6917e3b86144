// A folder on a small file system of its own, as the office's shared folder on a full disk.
#pragma once

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vrn::test {

// A folder on a file system of its own with little room, as the office's shared folder on a full disk: a
// small tmpfs mounted for the test where it may mount (as root); else a folder under /dev/shm, with
// this process's file size limit lowered while it is to be full (a write past it fails as on a full
// disk).
class SmallFileSystem
{
public:
    explicit SmallFileSystem(const QString& mountPoint)
    {
        QDir().mkpath(mountPoint);
        if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=2m") == 0) {
            m_mounted = mountPoint;
            m_path = mountPoint;
        } else if (m_shm.isValid()) {
            m_path = m_shm.path();
        }
    }
    ~SmallFileSystem()
    {
        leaveFree(-1);
        if (!m_mounted.isEmpty())
            ::umount2(QFile::encodeName(m_mounted).constData(), MNT_DETACH);
    }
    // On another file system than the test's folder.
    bool isValid() const
    {
        struct stat here = {}, there = {};
        return !m_path.isEmpty() && ::stat(QFile::encodeName(m_path).constData(), &there) == 0 &&
               ::stat(QFile::encodeName(QDir::tempPath()).constData(), &here) == 0 &&
               here.st_dev != there.st_dev;
    }
    QString path() const { return m_path; }
    // A file system of its own that fills up as a disk does (not only a lowered file size limit).
    bool mounted() const { return !m_mounted.isEmpty(); }
    // Writes are refused as on a drive mounted read-only (false: room to write again); false when the
    // file system is not one of its own.
    bool setReadOnly(bool readOnly)
    {
        return mounted() && ::mount("tmpfs", QFile::encodeName(m_mounted).constData(), "tmpfs",
                                    MS_REMOUNT | (readOnly ? MS_RDONLY : 0), "size=2m") == 0;
    }
    // Leaves only bytes free for a file (-1: room again).
    void leaveFree(qint64 bytes)
    {
        if (!m_mounted.isEmpty()) {
            const QString filler = m_mounted + QStringLiteral("/.filler");
            QFile::remove(filler);
            struct statvfs fs = {};
            if (bytes < 0 || ::statvfs(QFile::encodeName(m_mounted).constData(), &fs) != 0)
                return;
            const qint64 room = qint64(fs.f_bavail) * qint64(fs.f_frsize);
            QFile f(filler);
            if (room > bytes && f.open(QIODevice::WriteOnly))
                f.write(QByteArray(room - bytes, 'f'));
            return;
        }
        if (bytes >= 0 && !m_limited) {
            ::getrlimit(RLIMIT_FSIZE, &m_limit);
            std::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit lower = {rlim_t(bytes), m_limit.rlim_max};
            m_limited = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
        } else if (bytes < 0 && m_limited) {
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
            m_limited = false;
        }
    }

private:
    QTemporaryDir m_shm{QStringLiteral("/dev/shm/vrn-share-XXXXXX")};
    QString m_mounted;
    QString m_path;
    struct rlimit m_limit = {};
    bool m_limited = false;
};

} // namespace vrn::test
