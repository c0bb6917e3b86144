// A drawn report handed to a CUPS print queue with what the print dialog chose, off the window's thread:
// every wait on the print server is bounded and can be cancelled, and nothing prints after a cancel.
#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QPageLayout;
class QPrinter;

namespace vrn {

// A job's options as CUPS takes them: name, value.
using JobOptions = QList<QPair<QByteArray, QByteArray>>;

// The pages the print dialog's page set keeps: all, or the odd or even ones by their number.
enum class PageSet { All, Odd, Even };

// What Qt's own engine for a CUPS queue sends with a job, the paper being the one the pages are drawn on:
// media, copies and collation, sides as chosen, landscape, and the options the print dialog left on the
// printer (its properties page, pages a sheet, the job's options). The page range and page set are not
// among them: the pages drawn are the ones chosen (see pageSetOf).
JobOptions jobOptions(const QPrinter& printer, const QPageLayout& paper);
// The page set chosen in the print dialog, by the pages' own numbers.
PageSet pageSetOf(const QPrinter& printer);

class QueueHandOver
{
public:
    // The queue of a printer the print dialog lists: "queue", or a saved instance "queue/instance".
    explicit QueueHandOver(const QString& printerName);
    ~QueueHandOver();
    QueueHandOver(const QueueHandOver&) = delete;
    QueueHandOver& operator=(const QueueHandOver&) = delete;

    enum class Result {
        Done,
        Cancelled,      // keepWaiting gave false: nothing was given or it was taken back
        Failed,         // the queue is gone, or refused the job
        NotAccepting,   // the queue takes no jobs now
        Stopped,        // the queue takes jobs but its printer is stopped: they would wait
        Silent,         // the server did not answer within silenceSeconds
        MayHavePrinted, // the job was let go and the server never answered: it may be printing
    };
    // Whether the queue takes jobs now and prints them; reads the options saved with an instance.
    // keepWaiting is called on the window's thread every few hundredths of a second while the server is
    // asked, and ends the wait when it gives false.
    Result ask(const std::function<bool()>& keepWaiting);
    // What the server said of the queue's state at the last ask or submit (a stopped or refusing queue's
    // reason); empty when it said nothing.
    const QString& stateMessage() const { return m_stateMessage; }
    // Hands the PDF document read from fd (taken over) to the queue with options and the instance's
    // saved ones: the job is held until the whole document is there, then let go. A queue that stopped or
    // turned jobs away since it was asked gets nothing (NotAccepting, Stopped). On a cancel, a failure
    // or a time-out, a job the server got is cancelled there, later if the server answers later. A job
    // let go whose answer never came is left to print, unless the server still holds it back.
    Result submit(int fd, const QByteArray& title, const JobOptions& options,
                  const std::function<bool()>& keepWaiting);

    // How long the server may stay silent before a hand-over gives up.
    static constexpr int silenceSeconds = 15;

    // What the print server offers, asked the same way off the window's thread, before Qt's print
    // support asks it on the window's thread without end.
    enum class ServerAnswer {
        Printers,  // it answered with a printer at least
        NoPrinter, // it cannot be reached, or offers none
        Silent,
        Cancelled,
    };
    static ServerAnswer askServer(const std::function<bool()>& keepWaiting);

private:
    struct Server;
    std::shared_ptr<const Server> m_server;
    QByteArray m_queue;
    QByteArray m_instance;
    JobOptions m_saved;
    QString m_stateMessage;
};

// What the clerk is told when a print does not go.
namespace PrintTexts {
// The printer did not start the print.
QString printerFailed(const QString& printerName);
// stateMessage: what the server gives as the reason, if anything.
QString notAccepting(const QString& printerName, const QString& stateMessage = {});
QString stopped(const QString& printerName, const QString& stateMessage);
QString serverSilent();
// The pages were handed over and the server went silent: the print may have gone out.
QString mayHavePrinted(const QString& printerName);
QString noPrinterReachable();
} // namespace PrintTexts

} // namespace vrn
