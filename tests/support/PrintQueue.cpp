#include "support/PrintQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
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

} // namespace

PrintQueue::PrintQueue()
{
    static int made = 0;
    const QString server = folderOfServer();
    // The program's printing (Qt's and ours, through libcups) and the CUPS commands below.
    const QByteArray socket = QFile::encodeName(server + QStringLiteral("/cups.sock"));
    qputenv("CUPS_SERVER", socket);
    cupsSetServer(socket.constData());
    m_name = QStringLiteral("keep_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    m_folder = server + QStringLiteral("/jobs/") + m_name;
    cups(QStringLiteral("lpadmin"), {QStringLiteral("-p"), m_name, QStringLiteral("-E"), QStringLiteral("-v"),
                                     QStringLiteral("keep:") + m_folder, QStringLiteral("-P"),
                                     QStringLiteral(VRN_SOURCE_DIR "/tests/scripts/keep.ppd")});
}

PrintQueue::~PrintQueue()
{
    cups(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_name}, false);
    qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

void PrintQueue::reject() const
{
    cups(QStringLiteral("cupsreject"), {m_name});
}

QStringList PrintQueue::jobs() const
{
    QStringList files;
    const QDir dir(m_folder);
    QStringList names = dir.entryList({QStringLiteral("job-*.pdf")}, QDir::Files);
    // By job number.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.mid(4).chopped(4).toInt() < b.mid(4).chopped(4).toInt();
    });
    for (const QString& name : std::as_const(names))
        files << dir.filePath(name);
    return files;
}

QStringList PrintQueue::waitForJobs(int count) const
{
    const QDeadlineTimer deadline(15000);
    while (jobs().size() < count && !deadline.hasExpired())
        QThread::msleep(50);
    return jobs();
}

QStringList PrintQueue::serverJobs() const
{
    QStringList ids;
    const QString listed =
        cups(QStringLiteral("lpstat"),
             {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), m_name}, false);
    for (const QString& line : listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        ids << line.section(QLatin1Char(' '), 0, 0);
    return ids;
}

QStringList PrintQueue::options(const QString& job)
{
    QFile file(
        QString(job).replace(QRegularExpression(QStringLiteral("\\.pdf$")), QStringLiteral(".options")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll())
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

} // namespace vrn::test
