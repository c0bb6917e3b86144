// A print queue of the test's own on the private print server that scripts/test starts.
#pragma once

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
    PrintQueue();
    ~PrintQueue();
    PrintQueue(const PrintQueue&) = delete;
    PrintQueue& operator=(const PrintQueue&) = delete;

    const QString& name() const { return m_name; }
    // The queue stops accepting jobs, as cupsreject makes it.
    void reject() const;
    // The files of the jobs the printer received, oldest first.
    QStringList jobs() const;
    // The jobs once there are count of them, or those there are after a few seconds.
    QStringList waitForJobs(int count) const;
    // The jobs the server knows of for this queue, done or not (lpstat -W all).
    QStringList serverJobs() const;
    // A kept job's options as the printer got them ("media=A5", ...), its copies first.
    static QStringList options(const QString& job);

private:
    QString m_name;
    QString m_folder;
};

} // namespace vrn::test
