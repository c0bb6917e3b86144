// The hand-over of a drawn report to a CUPS queue, each server step on a thread of its own.
#include "paper/QueueHandOver.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QScopeGuard>
#include <QStringList>

#include <cups/cups.h>

#include "common/WindowHabits.h"

namespace vrn {
namespace {

// Where Qt's CUPS support keeps the options its print dialog chose on the printer: name, value, ...
const auto cupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QStringList chosenOptions(const QPrinter& printer)
{
    return printer.printEngine() ? printer.printEngine()->property(cupsOptionsKey).toStringList()
                                 : QStringList();
}

// What a print queue calls the paper: the name of a standard size, else its size in millimetres.
QByteArray mediaOf(const QPageLayout& paper)
{
    const QPageSize size = paper.pageSize();
    if (size.id() != QPageSize::Custom)
        return size.key().toUtf8();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return QStringLiteral("Custom.%1x%2mm").arg(mm.width()).arg(mm.height()).toUtf8();
}

void setOption(JobOptions& options, const QByteArray& name, const QByteArray& value)
{
    for (auto& option : options)
        if (option.first == name) {
            option.second = value;
            return;
        }
    options.append({name, value});
}

QByteArray valueOf(const JobOptions& options, const QByteArray& name)
{
    for (const auto& option : options)
        if (option.first == name)
            return option.second;
    return {};
}

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr qint64 silenceMs = QueueHandOver::silenceSeconds * 1000;
// How long a step given up waits on for the server, to cancel a job it may yet get.
constexpr qint64 lingerMs = 10 * 60 * 1000;

// One step with the server, run on its own thread while the window's thread waits.
struct Step
{
    enum Phase { Asking, Creating, Sending, LettingGo, Cancelling };
    std::atomic<int> phase{Asking};
    // The window gave up waiting: a job the server got is cancelled.
    std::atomic<bool> cancelled{false};
    std::atomic<qint64> cancelledAt{0};
    // The last time the server was heard from (or the step began).
    std::atomic<qint64> heard{nowMs()};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    // The job is being let go: past this, a cancel comes too late.
    bool lettingGo = false;
    // libcups gave up on a server that stayed silent.
    std::atomic<bool> timedOut{false};
    QueueHandOver::Result result = QueueHandOver::Result::Failed;
    JobOptions saved;
    QString stateMessage;
    int printers = 0;

    void enter(Phase next)
    {
        phase = next;
        heard = nowMs();
    }
    void giveUp()
    {
        if (!cancelled.exchange(true))
            cancelledAt = nowMs();
    }
    // The window's thread waits no more; the step may go on taking back what the server got.
    void finish()
    {
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    }
};

// Called by libcups each tenth of a second that the server is silent: 1 waits on. A step given up
// waits on only where the server may hold a job that is to be cancelled.
int whileSilent(http_t*, void* data)
{
    auto* step = static_cast<Step*>(data);
    const int phase = step->phase;
    const bool cancelling = phase == Step::Creating || phase == Step::Cancelling;
    if (step->cancelled)
        return cancelling && nowMs() - step->cancelledAt < lingerMs ? 1 : 0;
    if (cancelling || nowMs() - step->heard < silenceMs)
        return 1;
    step->timedOut = true;
    return 0;
}

} // namespace

// The print server as the window's thread reaches it; each step's thread reaches it the same way.
struct QueueHandOver::Server
{
    QByteArray host = cupsServer();
    int port = ippPort();
    http_encryption_t encryption = cupsEncryption();
    QByteArray user = cupsUser();

    // A connection of the step's thread, its waits watched by the step; nullptr when none is made.
    http_t* connect(Step& step) const
    {
        cupsSetServer(host.constData());
        ippSetPort(port);
        cupsSetEncryption(encryption);
        cupsSetUser(user.constData());
        http_t* http =
            httpConnect2(host.constData(), port, nullptr, AF_UNSPEC, encryption, 1, int(silenceMs), nullptr);
        if (http)
            httpSetTimeout(http, 0.1, whileSilent, &step);
        return http;
    }
};

namespace {

using Result = QueueHandOver::Result;

// Runs work on a thread of its own and waits for it, calling keepWaiting meanwhile. A cancel or a silent
// server gives the step up at once (it goes on alone, to take back what the server got), unless the job
// is being let go already.
Result run(const std::function<void(Step&)>& work, const std::function<bool()>& keepWaiting,
           std::shared_ptr<Step> step = std::make_shared<Step>())
{
    std::thread([step, work] {
        work(*step);
        step->finish();
    }).detach();
    const auto ended = [&] {
        return step->result == Result::Failed && step->timedOut ? Result::Silent : step->result;
    };
    for (;;) {
        {
            std::unique_lock lock(step->mutex);
            if (step->ended.wait_for(lock, std::chrono::milliseconds(25), [&] { return step->done; }))
                return ended();
        }
        const bool waiting = keepWaiting();
        if (waiting && nowMs() - step->heard < silenceMs)
            continue;
        std::lock_guard lock(step->mutex);
        if (step->done)
            return ended();
        if (!step->lettingGo) {
            step->giveUp();
            return waiting ? Result::Silent : Result::Cancelled;
        }
    }
}

struct Options
{
    int count = 0;
    cups_option_t* list = nullptr;
    explicit Options(const JobOptions& options)
    {
        for (const auto& [name, value] : options)
            count = cupsAddOption(name.constData(), value.constData(), count, &list);
    }
    ~Options() { cupsFreeOptions(count, list); }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
};

// A request on the queue, or on one of its jobs (job > 0), naming the queue as the server knows it.
ipp_t* queueRequest(ipp_op_t operation, const QByteArray& queue, int job = 0)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    if (job > 0)
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

enum class Answer { Ok, Refused, None };

// A request on a job of the queue: letting it go, or changing when it prints. None: no answer came,
// so the server may have done it.
Answer jobRequest(http_t* http, ipp_op_t operation, const QByteArray& queue, int job,
                  const JobOptions& attributes)
{
    ipp_t* request = queueRequest(operation, queue, job);
    const Options options(attributes);
    cupsEncodeOptions2(request, options.count, options.list, IPP_TAG_JOB);
    ipp_t* response = cupsDoRequest(http, request, "/jobs/");
    ippDelete(response);
    if (cupsLastError() <= IPP_STATUS_OK_CONFLICTING)
        return Answer::Ok;
    return response ? Answer::Refused : Answer::None;
}

// Whether the server still holds a job back as it was created: its letting go never reached it.
bool stillHeld(http_t* http, const QByteArray& queue, int job)
{
    ipp_t* request = queueRequest(IPP_OP_GET_JOB_ATTRIBUTES, queue, job);
    static const char* const wanted[] = {"job-state", "job-hold-until"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    const char* hold = ippGetString(ippFindAttribute(response, "job-hold-until", IPP_TAG_ZERO), 0, nullptr);
    const bool held =
        ippGetInteger(ippFindAttribute(response, "job-state", IPP_TAG_ENUM), 0) == IPP_JSTATE_HELD &&
        qstrcmp(hold, "indefinite") == 0;
    ippDelete(response);
    return held;
}

// The queue's state: whether it takes jobs, whether its printer is stopped, and what the server says of it.
void readState(http_t* http, const QByteArray& queue, Step& s)
{
    ipp_t* request = queueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    static const char* const wanted[] = {"printer-is-accepting-jobs", "printer-state",
                                         "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    s.heard = nowMs();
    ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    if (accepting && state) {
        s.stateMessage =
            QString::fromUtf8(
                ippGetString(ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT), 0, nullptr))
                .trimmed();
        s.result = !ippGetBoolean(accepting, 0)                    ? Result::NotAccepting
                   : ippGetInteger(state, 0) == IPP_PSTATE_STOPPED ? Result::Stopped
                                                                   : Result::Done;
    }
    ippDelete(response);
}

} // namespace

JobOptions jobOptions(const QPrinter& printer, const QPageLayout& paper)
{
    JobOptions options;
    setOption(options, "media", mediaOf(paper));
    // The printer makes the copies: each copy starts on a sheet of its own, on two-sided paper too.
    const int copies = std::max(1, printer.copyCount());
    if (copies > 1) {
        setOption(options, "copies", QByteArray::number(copies));
        setOption(options, "collate", printer.collateCopies() ? "true" : "false");
    }
    const bool portrait = paper.orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        setOption(options, "sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        setOption(options, "sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        setOption(options, "sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        setOption(options, "sides", "two-sided-short-edge");
        break;
    }
    // As Qt's engine names landscape paper: with no value, which the server reads as not to turn the
    // pages; they are drawn turned already.
    if (!portrait)
        setOption(options, "landscape", "");
    const QStringList chosen = chosenOptions(printer);
    for (int i = 0; i + 1 < chosen.size(); i += 2) {
        const QByteArray name = chosen.at(i).toUtf8();
        if (name != "page-ranges" && name != "page-set")
            setOption(options, name, chosen.at(i + 1).toUtf8());
    }
    return options;
}

PageSet pageSetOf(const QPrinter& printer)
{
    const QStringList chosen = chosenOptions(printer);
    PageSet set = PageSet::All;
    for (int i = 0; i + 1 < chosen.size(); i += 2)
        if (chosen.at(i) == QLatin1String("page-set"))
            set = chosen.at(i + 1) == QLatin1String("odd")    ? PageSet::Odd
                  : chosen.at(i + 1) == QLatin1String("even") ? PageSet::Even
                                                              : PageSet::All;
    // The dialog turns the set round for a range that starts on an even page, counting the pages of a
    // document that starts with it.
    if (set != PageSet::All && printer.printRange() == QPrinter::PageRange && printer.fromPage() % 2 == 0)
        set = set == PageSet::Odd ? PageSet::Even : PageSet::Odd;
    return set;
}

QueueHandOver::QueueHandOver(const QString& printerName) : m_server(std::make_shared<const Server>())
{
    const QByteArray name = printerName.toUtf8();
    const qsizetype slash = name.indexOf('/');
    m_queue = slash < 0 ? name : name.left(slash);
    m_instance = slash < 0 ? QByteArray() : name.mid(slash + 1);
}

QueueHandOver::~QueueHandOver() = default;

QueueHandOver::Result QueueHandOver::ask(const std::function<bool()>& keepWaiting)
{
    auto step = std::make_shared<Step>();
    const Result result = run(
        [server = m_server, queue = m_queue, instance = m_instance](Step& s) {
            http_t* http = server->connect(s);
            if (!http)
                return;
            cups_dest_t* dest = cupsGetNamedDest(http, queue.constData(),
                                                 instance.isEmpty() ? nullptr : instance.constData());
            s.heard = nowMs();
            if (dest && !instance.isEmpty()) {
                // The instance's own options, besides those of its queue; those of the printer's
                // description the print dialog shows itself, and sends as chosen there.
                cups_dest_t* base = cupsGetNamedDest(http, queue.constData(), nullptr);
                for (int i = 0; base && i < dest->num_options; ++i) {
                    const cups_option_t& option = dest->options[i];
                    const char* inQueue = cupsGetOption(option.name, base->num_options, base->options);
                    if (!QChar::isUpper(option.name[0]) && (!inQueue || qstrcmp(inQueue, option.value) != 0))
                        setOption(s.saved, option.name, option.value);
                }
                cupsFreeDests(1, base);
            }
            if (dest)
                readState(http, queue, s);
            cupsFreeDests(dest ? 1 : 0, dest);
            httpClose(http);
        },
        keepWaiting, step);
    if (result == Result::Done)
        m_saved = step->saved;
    m_stateMessage =
        result == Result::NotAccepting || result == Result::Stopped ? step->stateMessage : QString();
    return result;
}

QueueHandOver::ServerAnswer QueueHandOver::askServer(const std::function<bool()>& keepWaiting)
{
    auto step = std::make_shared<Step>();
    const Result result = run(
        [server = std::make_shared<const Server>()](Step& s) {
            http_t* http = server->connect(s);
            if (!http)
                return;
            cups_dest_t* dests = nullptr;
            s.printers = cupsGetDests2(http, &dests);
            cupsFreeDests(s.printers, dests);
            httpClose(http);
            // A server that answered "no printer" and one that stopped answering look alike here.
            if (!s.timedOut)
                s.result = Result::Done;
        },
        keepWaiting, step);
    switch (result) {
    case Result::Done:
        return step->printers > 0 ? ServerAnswer::Printers : ServerAnswer::NoPrinter;
    case Result::Cancelled:
        return ServerAnswer::Cancelled;
    case Result::Silent:
        return ServerAnswer::Silent;
    default:
        return ServerAnswer::NoPrinter;
    }
}

QueueHandOver::Result QueueHandOver::submit(int fd, const QByteArray& title, const JobOptions& options,
                                            const std::function<bool()>& keepWaiting)
{
    JobOptions all = options;
    for (const auto& [name, value] : std::as_const(m_saved))
        if (valueOf(all, name).isNull())
            setOption(all, name, value);
    // When the job is let go: as the dialog or the instance says, else at once.
    const QByteArray holdUntil = valueOf(all, "job-hold-until");
    setOption(all, "job-hold-until", "indefinite");
    auto step = std::make_shared<Step>();
    const Result result = run(
        [server = m_server, queue = m_queue, fd, title, all, holdUntil](Step& s) {
            const auto closeFile = qScopeGuard([fd] { ::close(fd); });
            http_t* http = server->connect(s);
            if (!http)
                return;
            const auto closeHttp = qScopeGuard([http] { httpClose(http); });
            // A job the server got, taken back when the step was given up or failed.
            int job = 0;
            const auto takeBack = qScopeGuard([&] {
                if (job == 0 || s.result == Result::Done)
                    return;
                const bool letGo = s.result == Result::MayHavePrinted;
                s.finish();
                s.giveUp();
                s.enter(Step::Cancelling);
                if (http_t* other = server->connect(s)) {
                    // A job let go may be printing: it is cancelled only while the server holds it still.
                    if (!letGo || stillHeld(other, queue, job))
                        cupsCancelJob2(other, queue.constData(), job, 0);
                    httpClose(other);
                }
            });
            // The queue may have stopped, or turned jobs away, while the pages were drawn: nothing is sent.
            readState(http, queue, s);
            if (s.result != Result::Done)
                return;
            s.result = Result::Failed;
            s.enter(Step::Creating);
            {
                const Options list(all);
                job = cupsCreateJob(http, queue.constData(), title.constData(), list.count, list.list);
            }
            if (job == 0 && cupsLastError() == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
                s.result = Result::NotAccepting;
            if (job == 0 || s.cancelled)
                return;
            s.enter(Step::Sending);
            if (cupsStartDocument(http, queue.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1) !=
                HTTP_STATUS_CONTINUE)
                return;
            char buffer[65536];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) != 0;) {
                if (n < 0 || s.cancelled ||
                    cupsWriteRequestData(http, buffer, size_t(n)) != HTTP_STATUS_CONTINUE)
                    return;
                s.heard = nowMs();
            }
            if (cupsFinishDocument(http, queue.constData()) > IPP_STATUS_OK_CONFLICTING)
                return;
            {
                std::lock_guard lock(s.mutex);
                if (s.cancelled)
                    return;
                s.lettingGo = true;
            }
            s.enter(Step::LettingGo);
            const bool now = holdUntil.isEmpty() || holdUntil == "no-hold";
            const Answer answer = now ? jobRequest(http, IPP_OP_RELEASE_JOB, queue, job, {})
                                      : jobRequest(http, IPP_OP_SET_JOB_ATTRIBUTES, queue, job,
                                                   {{"job-hold-until", holdUntil}});
            s.result = answer == Answer::Ok     ? Result::Done
                       : answer == Answer::None ? Result::MayHavePrinted
                                                : Result::Failed;
        },
        keepWaiting, step);
    m_stateMessage =
        result == Result::NotAccepting || result == Result::Stopped ? step->stateMessage : QString();
    return result;
}

namespace PrintTexts {
namespace {

// The server's own words on a queue's state, on a line of their own in their own direction.
QString withStateMessage(const QString& stateMessage)
{
    if (stateMessage.isEmpty())
        return {};
    return QStringLiteral("\nپیام چاپگر: ") + QChar(0x2068) + stateMessage + QChar(0x2069);
}

} // namespace

QString printerFailed(const QString& printerName)
{
    return QStringLiteral("چاپگر %1 چاپ را آغاز نکرد و چیزی چاپ نشد. روشن و وصل بودن چاپگر را بررسی کنید.")
        .arg(isolateLeftToRight(printerName));
}

QString notAccepting(const QString& printerName, const QString& stateMessage)
{
    return QStringLiteral(
               "چاپگر %1 اکنون کار چاپی نمی‌پذیرد و چیزی چاپ نشد.")
               .arg(isolateLeftToRight(printerName)) +
           withStateMessage(stateMessage);
}

QString stopped(const QString& printerName, const QString& stateMessage)
{
    return QStringLiteral("چاپگر %1 متوقف است و چیزی به آن فرستاده نشد. آن را دوباره راه "
                          "بیندازید یا چاپگر دیگری را برگزینید.")
               .arg(isolateLeftToRight(printerName)) +
           withStateMessage(stateMessage);
}

QString serverSilent()
{
    return QStringLiteral(
        "سرویس چاپ پاسخ نمی‌دهد و چیزی چاپ نشد. روشن و وصل بودن سرویس چاپ را بررسی کنید.");
}

QString mayHavePrinted(const QString& printerName)
{
    return QStringLiteral(
               "صفحه‌های گزارش به چاپگر %1 داده شد و سرویس چاپ دیگر پاسخ نداد؛ ممکن است "
               "گزارش چاپ شده باشد. پیش از چاپ دوباره، چاپگر را نگاه کنید.")
        .arg(isolateLeftToRight(printerName));
}

QString noPrinterReachable()
{
    return QStringLiteral(
        "چاپگری در دسترس نیست و چیزی چاپ نشد. برای نوشتن گزارش در فایل، دکمه PDF را بزنید.");
}

} // namespace PrintTexts
} // namespace vrn
