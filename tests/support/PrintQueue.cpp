/*
 * Creates a CUPS queue for the life of an object, drives it through the command-line tools and
 * reads back what arrived. The constructor points the environment and libcups at the test server
 * before the first command runs, and the destructor removes the queue while that setting still
 * holds. Received jobs are read from the queue's folder, the server's own view of them from
 * lpstat. Two guard classes freeze or hide the server for a scope and undo it afterwards.
 */
#include "support/PrintQueue.h"

#include <csignal>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cups/cups.h>

namespace vrn::test {
namespace {

QString folderOfServer()
{
    const QString dir = qEnvironmentVariable("VRN_PRINT_DIR");
    if (dir.isEmpty() || !QFileInfo::exists(dir + QStringLiteral("/cups.sock")))
        qFatal("no test print server: run the tests through scripts/test (VRN_PRINT_DIR)");
    return dir;
}

// Runs a CUPS command; aborts the test when it fails.
QString cups(const QString& program, const QStringList& arguments, bool mustWork = true)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (mustWork && (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0))
        qFatal("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))),
               process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The ids of the queue's jobs lpstat lists with a -W choice.
QStringList jobIds(const QString& queue, const QString& which)
{
    QStringList ids;
    const QString listed =
        cups(QStringLiteral("lpstat"), {QStringLiteral("-W"), which, QStringLiteral("-o"), queue}, false);
    for (const QString& line : listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        ids << line.section(QLatin1Char(' '), 0, 0);
    return ids;
}

} // namespace

PrintQueue::PrintQueue(Printer printer)
{
    // Process id plus counter keeps names apart: process 4711's second queue is keep_4711_2, so
    // test programs running side by side share neither a queue nor its job folder.
    static int made = 0;
    const QString server = folderOfServer();
    // The program's printing (Qt's and ours, through libcups) and the CUPS commands below.
    const QByteArray socket = QFile::encodeName(server + QStringLiteral("/cups.sock"));
    // The variable is inherited by the commands that cups() starts, while cupsSetServer covers
    // libcups inside this process. Both must come before lpadmin below, or it would look for
    // another server.
    qputenv("CUPS_SERVER", socket);
    cupsSetServer(socket.constData());
    m_name = QStringLiteral("keep_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    m_folder = server + QStringLiteral("/jobs/") + m_name;
    const QString ppd = printer == Printer::Office
                            ? QStringLiteral(VRN_SOURCE_DIR "/tests/scripts/office.ppd")
                            : QStringLiteral(VRN_SOURCE_DIR "/tests/scripts/keep.ppd");
    // -E after -p enables the queue and makes it accept jobs; ahead of -p it would ask for
    // encryption instead.
    cups(QStringLiteral("lpadmin"), {QStringLiteral("-p"), m_name, QStringLiteral("-E"), QStringLiteral("-v"),
                                     QStringLiteral("keep:") + m_folder, QStringLiteral("-P"), ppd});
}

PrintQueue::~PrintQueue()
{
    // The instances saved for it go with it.
    if (!m_instances.isEmpty()) {
        QFile file(folderOfServer() + QStringLiteral("/lpoptions"));
        if (file.open(QIODevice::ReadOnly)) {
            QStringList kept;
            // In a line "Dest keep_4711_1/tray InputSlot=Tray2" field 1 is the instance's name.
            // Lines of other queues are written back.
            for (const QString& line :
                 QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (!m_instances.contains(line.section(QLatin1Char(' '), 1, 1)))
                    kept << line;
            file.close();
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write((kept.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        }
    }
    // A failed removal is let pass, since qFatal here would end the test program during clean-up.
    // It runs before the variable is unset because lpadmin still needs the server.
    cups(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_name}, false);
    qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

void PrintQueue::reject(const QString& reason) const
{
    cups(QStringLiteral("cupsreject"),
         reason.isEmpty() ? QStringList{m_name} : QStringList{QStringLiteral("-r"), reason, m_name});
}

void PrintQueue::stop(const QString& reason) const
{
    cups(QStringLiteral("cupsdisable"),
         reason.isEmpty() ? QStringList{m_name} : QStringList{QStringLiteral("-r"), reason, m_name});
}

void PrintQueue::makeDefault() const
{
    cups(QStringLiteral("lpadmin"), {QStringLiteral("-d"), m_name});
}

QString PrintQueue::addInstance(const QString& instance, const QStringList& options) const
{
    // The lpoptions command writes the user's own file (~/.cups/lpoptions), shared by every test run
    // of the user: the tests keep their instances in the server's own folder, read before that file.
    const QString folder = folderOfServer();
    if (QFileInfo(qEnvironmentVariable("CUPS_SERVERROOT")) != QFileInfo(folder))
        qFatal("CUPS_SERVERROOT is not the test print server's folder: run the tests through scripts/test");
    const QString name = m_name + QLatin1Char('/') + instance;
    QFile file(folder + QStringLiteral("/lpoptions"));
    if (!file.open(QIODevice::Append) ||
        file.write(QStringLiteral("Dest %1 %2\n").arg(name, options.join(QLatin1Char(' '))).toUtf8()) < 0)
        qFatal("the test print server's lpoptions could not be written");
    file.close();
    // Noted only once it is written. The list is mutable so that this const method can tell the
    // destructor which lines to take out.
    m_instances << name;
    // As the server and its commands see it.
    if (!cups(QStringLiteral("lpoptions"), {QStringLiteral("-p"), name}).contains(options.value(0)))
        qFatal("the instance %s is not known", qPrintable(name));
    return name;
}

QStringList PrintQueue::jobs() const
{
    QStringList files;
    const QDir dir(m_folder);
    QStringList names = dir.entryList({QStringLiteral("job-*.pdf")}, QDir::Files);
    // By job number.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // job-12.pdf loses its first 4 and last 4 characters and gives 12. Comparing numbers puts
        // job-2 before job-10, which sorting by name would not.
        return a.mid(4).chopped(4).toInt() < b.mid(4).chopped(4).toInt();
    });
    for (const QString& name : std::as_const(names))
        files << dir.filePath(name);
    return files;
}

QStringList PrintQueue::waitForJobs(int count) const
{
    const QDeadlineTimer deadline(15000);
    // Only the count ends the wait early; after a timeout the caller gets fewer files than asked
    // for and must check.
    while (jobs().size() < count && !deadline.hasExpired())
        QThread::msleep(50);
    return jobs();
}

QStringList PrintQueue::serverJobs() const
{
    return jobIds(m_name, QStringLiteral("all"));
}

QStringList PrintQueue::unfinishedJobs() const
{
    return jobIds(m_name, QStringLiteral("not-completed"));
}

QStringList PrintQueue::options(const QString& job)
{
    // The options lie beside the PDF: job-3.pdf becomes job-3.options. A file that cannot be
    // opened gives an empty list.
    QFile file(
        QString(job).replace(QRegularExpression(QStringLiteral("\\.pdf$")), QStringLiteral(".options")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll())
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

PrintQueue::ServerPause::ServerPause()
{
    QFile pidFile(folderOfServer() + QStringLiteral("/cupsd.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        qFatal("the print server's process is not known");
    m_pid = pidFile.readAll().trimmed().toLongLong();
    // toLongLong gives 0 for text that is no number, and kill with 0 would stop the test's own
    // process group, so ids below 1 are refused first.
    if (m_pid <= 0 || ::kill(pid_t(m_pid), SIGSTOP) != 0)
        qFatal("the print server could not be paused");
}

PrintQueue::ServerPause::~ServerPause()
{
    ::kill(pid_t(m_pid), SIGCONT);
    // It answers again before the test goes on.
    const QDeadlineTimer deadline(15000);
    // lpstat may fail until the server has caught up, so its success is not required; the wait
    // ends after 15 seconds either way.
    while (!cups(QStringLiteral("lpstat"), {QStringLiteral("-r")}, false)
                .contains(QStringLiteral("is running")) &&
           !deadline.hasExpired())
        QThread::msleep(50);
}

// Remembers the setting in force, so that a queue alive around this guard gets its server back
// afterwards.
PrintQueue::NoServer::NoServer() : m_before(qgetenv("CUPS_SERVER"))
{
    const QByteArray nowhere = QFile::encodeName(folderOfServer() + QStringLiteral("/no-server.sock"));
    qputenv("CUPS_SERVER", nowhere);
    cupsSetServer(nowhere.constData());
}

PrintQueue::NoServer::~NoServer()
{
    if (m_before.isEmpty()) {
        qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    } else {
        qputenv("CUPS_SERVER", m_before);
        cupsSetServer(m_before.constData());
    }
}

} // namespace vrn::test
