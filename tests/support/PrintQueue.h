// A print queue of the test's own on the private print server that scripts/test starts.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vrn::test {

// A queue whose printer takes PDF as it is and keeps each job's file (tests/scripts/keep-backend),
// with A4 (its default), A5 and Letter paper; removed when it goes. While it lives the program prints
// through the test print server ($VRN_PRINT_DIR/cups.sock, as CUPS_SERVER would name it), and sees
// no printer once it has gone. Aborts the test without the server.
class PrintQueue
{
public:
    enum class Printer {
        // Prints to the sheet's edge, one-sided, in one colour, from one tray (tests/scripts/keep.ppd).
        Plain,
        // An office's printer (tests/scripts/office.ppd): two-sided by default, colour or gray, trays
        // "Auto", "Tray1" and "Tray2", and a 12 point edge round each sheet that it cannot print on.
        Office,
    };
    explicit PrintQueue(Printer printer = Printer::Plain);
    ~PrintQueue();
    PrintQueue(const PrintQueue&) = delete;
    PrintQueue& operator=(const PrintQueue&) = delete;

    const QString& name() const { return m_name; }
    // The queue stops accepting jobs, as cupsreject makes it, with the reason given if any.
    void reject(const QString& reason = {}) const;
    // The queue's printer is stopped (paused at the server), as cupsdisable makes it: the queue still
    // takes jobs, which wait.
    void stop(const QString& reason = {}) const;
    // The server's default printer becomes this queue, the one a new printer of the program starts with.
    void makeDefault() const;
    // Saves an instance of the queue with its own options ("InputSlot=Tray2", ...) in the test server's
    // lpoptions file, as "lpoptions -p queue/instance -o ..." saves one; gives its name as the print
    // dialog lists it. Needs CUPS_SERVERROOT set to the server's folder from the start (scripts/test).
    QString addInstance(const QString& instance, const QStringList& options) const;
    // The files of the jobs the printer received, oldest first.
    QStringList jobs() const;
    // The jobs once there are count of them, or those there are after a few seconds.
    QStringList waitForJobs(int count) const;
    // The jobs the server knows of for this queue, done or not (lpstat -W all).
    QStringList serverJobs() const;
    // The jobs of this queue the server has not finished with: waiting, held or printing.
    QStringList unfinishedJobs() const;
    // A kept job's options as the printer got them ("media=A5", ...), its copies first.
    static QStringList options(const QString& job);

    // The print server stops answering while one lives (its process is stopped) and goes on when it goes.
    class ServerPause
    {
    public:
        ServerPause();
        ~ServerPause();
        ServerPause(const ServerPause&) = delete;
        ServerPause& operator=(const ServerPause&) = delete;

    private:
        qint64 m_pid = 0;
    };

    // The program finds no print server while one lives: it is pointed at a socket nothing listens on.
    class NoServer
    {
    public:
        NoServer();
        ~NoServer();
        NoServer(const NoServer&) = delete;
        NoServer& operator=(const NoServer&) = delete;

    private:
        QByteArray m_before;
    };

private:
    QString m_name;
    QString m_folder;
    mutable QStringList m_instances;
};

} // namespace vrn::test
