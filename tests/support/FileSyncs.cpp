// The system's fsync, fdatasync and rename calls of the test program, recorded on their way to the system.
#include "support/FileSyncs.h"

#include <atomic>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vrn::test {
namespace {

// Interposes the C calls that flush a file or give it a name: with C linkage here, they record an
// Event and pass the call on to the next definition found by dlsym. One list, shared by the whole
// process and guarded by a mutex, holds events in the order they were added. A FileSyncs empties
// that list and switches recording on, and its destructor switches it off. wrongPlacing then reads
// the list, matching flushes by device and inode and namings by cleaned absolute path.
struct Event
{
    bool naming;  // a rename or link gave a file a name; else a flush
    // A flush is known by device and inode, not by path: a file flushed under a temporary name
    // keeps its inode through the rename, so it can still be matched to the target afterwards.
    dev_t device; // what was flushed
    ino_t inode;
    QString named; // the name given
};

std::atomic<bool> recording{false};
std::mutex mutex;
QList<Event> events;

QString pathOf(int fd)
{
    char link[4096];
    // readlink adds no terminating zero, so the length it returns marks the end of the path.
    const ssize_t n =
        ::readlink(QStringLiteral("/proc/self/fd/%1").arg(fd).toLatin1().constData(), link, sizeof link - 1);
    return n > 0 ? QFile::decodeName(QByteArray(link, n)) : QString();
}

// Resolves a name as the *at calls do: an absolute name ignores folderFd, and AT_FDCWD means the
// current folder. With folderFd open on /tmp/a, "../b" becomes "/tmp/a/../b" and then "/tmp/b".
QString absolute(int folderFd, const char* path)
{
    const QString name = QFile::decodeName(path);
    if (QDir::isAbsolutePath(name) || folderFd == AT_FDCWD)
        return QDir::cleanPath(QFileInfo(name).absoluteFilePath());
    return QDir::cleanPath(pathOf(folderFd) + QLatin1Char('/') + name);
}

void synced(int fd)
{
    struct stat file = {};
    if (!recording || ::fstat(fd, &file) != 0)
        return;
    std::lock_guard lock(mutex);
    events.append({false, file.st_dev, file.st_ino, {}});
}

void named(int folderFd, const char* to)
{
    if (!recording)
        return;
    // The path is resolved before the lock is taken, so the mutex is held just for the append.
    const Event event{true, 0, 0, absolute(folderFd, to)};
    std::lock_guard lock(mutex);
    events.append(event);
}

// RTLD_NEXT skips the definition in this program; a default lookup would find the wrapper itself
// and recurse without end. F must match the true signature, as the cast checks nothing.
template <class F> F real(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

FileSyncs::FileSyncs()
{
    // Starting a second FileSyncs would wipe the events of the first, and ending either stops
    // recording for both, so keep one alive at a time.
    std::lock_guard lock(mutex);
    events.clear();
    recording = true;
}

FileSyncs::~FileSyncs()
{
    recording = false;
}

QString FileSyncs::wrongPlacing(const QString& target) const
{
    // Cleaned the same way as in absolute(), because the two paths are compared as plain strings.
    const QString file = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    const QString folder = QFileInfo(file).absolutePath();
    struct stat fileId = {}, folderId = {};
    if (::stat(QFile::encodeName(file).constData(), &fileId) != 0 ||
        ::stat(QFile::encodeName(folder).constData(), &folderId) != 0)
        return file + QStringLiteral(" is not there");
    const auto flushes = [](const Event& e, const struct stat& id) {
        return !e.naming && e.device == id.st_dev && e.inode == id.st_ino;
    };
    std::lock_guard lock(mutex);
    // The last naming of the target counts. For the events flush of temp (0), rename to target
    // (1), flush of folder (2), namedAt is 1: the file is looked for in event 0 and the folder in
    // event 2.
    qsizetype namedAt = -1;
    for (qsizetype i = 0; i < events.size(); ++i)
        if (events.at(i).naming && events.at(i).named == file)
            namedAt = i;
    bool fileSynced = false;
    // With no naming recorded, namedAt stays -1: this loop covers all events, and the folder loop
    // below starts at 0 and does too.
    for (qsizetype i = 0; i < (namedAt < 0 ? events.size() : namedAt); ++i)
        fileSynced = fileSynced || flushes(events.at(i), fileId);
    if (!fileSynced)
        return file + QStringLiteral(" was not flushed before it took its name");
    bool folderSynced = false;
    for (qsizetype i = namedAt + 1; i < events.size(); ++i)
        folderSynced = folderSynced || flushes(events.at(i), folderId);
    if (!folderSynced)
        return QStringLiteral("the folder %1 was not flushed after %2 took its name").arg(folder, file);
    return {};
}

} // namespace vrn::test

// The calls themselves, made by the program's code and the libraries it uses.
extern "C" {

int fsync(int fd)
{
    // Looked up once, on the first call; later calls reuse the pointer.
    static const auto call = vrn::test::real<int (*)(int)>("fsync");
    vrn::test::synced(fd);
    return call(fd);
}

int fdatasync(int fd)
{
    static const auto call = vrn::test::real<int (*)(int)>("fdatasync");
    vrn::test::synced(fd);
    return call(fd);
}

int rename(const char* from, const char* to)
{
    static const auto call = vrn::test::real<int (*)(const char*, const char*)>("rename");
    const int result = call(from, to);
    // Recorded after the call and on success alone, since a failed rename gave no name.
    if (result == 0)
        vrn::test::named(AT_FDCWD, to);
    return result;
}

int renameat(int fromFd, const char* from, int toFd, const char* to)
{
    static const auto call = vrn::test::real<int (*)(int, const char*, int, const char*)>("renameat");
    const int result = call(fromFd, from, toFd, to);
    // The new name is relative to toFd, so that folder, not fromFd, goes along.
    if (result == 0)
        vrn::test::named(toFd, to);
    return result;
}

int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned int flags)
{
    static const auto call =
        vrn::test::real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    const int result = call(fromFd, from, toFd, to, flags);
    if (result == 0)
        vrn::test::named(toFd, to);
    return result;
}

int link(const char* from, const char* to)
{
    static const auto call = vrn::test::real<int (*)(const char*, const char*)>("link");
    const int result = call(from, to);
    if (result == 0)
        vrn::test::named(AT_FDCWD, to);
    return result;
}

int linkat(int fromFd, const char* from, int toFd, const char* to, int flags)
{
    static const auto call = vrn::test::real<int (*)(int, const char*, int, const char*, int)>("linkat");
    const int result = call(fromFd, from, toFd, to, flags);
    if (result == 0)
        vrn::test::named(toFd, to);
    return result;
}
}
