/*
 * Relays bytes between clients on a local port and the real database server from one background
 * thread, and disturbs the traffic on request. Public calls change shared state under m_mutex;
 * those whose effect must hold on return wake the thread through a pipe and wait until it has
 * applied the change. The thread copies the state at the head of each round, polls, then relays,
 * and the connection pairs belong to it alone. A text trigger is matched in the client's bytes and
 * leads to a stall, a cut, a drop or a held answer.
 */
#include "support/TcpProxy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QtGlobal>

namespace vrn::test {
namespace {

// Closing is not automatic, and copies share the two descriptors: a pair that leaves run()'s list
// must go through closePair once.
struct Pair
{
    int client;
    int server;
    bool committed = false;   // a COMMIT went to the server: its answer is dropped and the pair closed
    std::string held;         // the program's bytes held back by a stall at a trigger, passed at the mend
    std::string tail;         // the program's last bytes, so that a trigger split between two reads is found
    bool answersHeld = false; // the server's bytes wait in the system until the mend
};

// Whether data holds a COMMIT statement as the client library sends it: a packet of 7 bytes (its 3-byte
// length and a sequence number first), the query command and the word.
bool holdsCommit(const char* data, ssize_t size)
{
    // The literal is split because \x03C would be read as one hex escape. Command byte and word
    // make 7 bytes, so the packet begins 07 00 00, then a sequence number that is not compared,
    // then 03 COMMIT. Starting at 4 leaves room for that header.
    static const char word[] = "\x03"
                               "COMMIT";
    const ssize_t length = sizeof word - 1;
    for (ssize_t at = 4; at + length <= size; ++at)
        if (std::memcmp(data + at, word, size_t(length)) == 0 && data[at - 4] == 7 && data[at - 3] == 0 &&
            data[at - 2] == 0)
            return true;
    return false;
}

void closePair(const Pair& p)
{
    ::close(p.client);
    ::close(p.server);
}

// Sends all of data; false when the other end has gone.
bool sendAll(int fd, const char* data, ssize_t size)
{
    // send may take only part of the data. MSG_NOSIGNAL turns a vanished peer into an error return
    // instead of a SIGPIPE that could end the test program.
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// A host beginning with a slash is the path of a Unix socket; otherwise each address the name
// resolves to is tried until one connects. Gives -1 on failure, else a descriptor the caller must
// close.
int connectTo(const QString& host, quint16 port)
{
    if (host.startsWith(QLatin1Char('/'))) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = host.toLocal8Bit();
        if (size_t(path.size()) >= sizeof address.sun_path)
            return -1;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0)
            break;
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    if (fd >= 0) {
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return fd;
}

} // namespace

TcpProxy::TcpProxy(const QString& host, quint16 port) : m_host(host), m_targetPort(port)
{
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0 || !listen())
        qFatal("TcpProxy: cannot listen");
    m_thread = std::thread([this] { run(); });
}

TcpProxy::TcpProxy(const ConnectionSettings& target) : TcpProxy(target.server, quint16(target.port.toUInt()))
{
}

TcpProxy::~TcpProxy()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    // The thread may be asleep in poll, which has no time limit. It is joined before the listener
    // and pipe are closed because it uses both.
    wake();
    m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

ConnectionSettings TcpProxy::route(ConnectionSettings settings) const
{
    settings.server = QStringLiteral("127.0.0.1");
    settings.port = QString::number(m_port);
    return settings;
}

bool TcpProxy::listen()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return false;
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // With m_port 0 the system picks a free port, and getsockname below reads it back. A later
    // call binds that same number, so settings from route() stay usable after a cut and a mend.
    address.sin_port = htons(m_port);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(m_listener, 64) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return false;
    }
    m_port = ntohs(address.sin_port);
    return true;
}

void TcpProxy::wake()
{
    const char c = 0;
    // The pipe does not block; if it is full a wake-up is already waiting, so a failed write loses
    // nothing.
    [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &c, 1);
}

void TcpProxy::setMode(Mode mode, bool drop)
{
    std::unique_lock lock(m_mutex);
    m_mode = mode;
    m_drop = m_drop || drop;
    // Each request takes a number: request 5 waits until m_applied is at least 5. run() sets
    // m_applied to the newest number, so one round can release several callers. The proxy's own
    // thread must not call this, as it would wait for itself.
    const quint64 asked = ++m_asked;
    wake();
    // Returns once the change holds: a cut connection is closed when cut() returns.
    m_done.wait(lock, [&] { return m_applied >= asked; });
}

void TcpProxy::cut()
{
    setMode(Mode::Refuse, true);
}

void TcpProxy::stall()
{
    setMode(Mode::Stall, false);
}

void TcpProxy::mend()
{
    {
        std::lock_guard lock(m_mutex);
        // Both flags are cleared before the mode is set, so the round that setMode waits for sees
        // them too. An armed text trigger is left in place.
        m_answersHeld = false;
        m_endAtHandshake = false;
    }
    setMode(Mode::Pass, false);
}

void TcpProxy::endAtHandshake()
{
    {
        std::lock_guard lock(m_mutex);
        m_endAtHandshake = true;
    }
    setMode(Mode::Pass, false);
}

void TcpProxy::stallAt(const QByteArray& text)
{
    armAt(text, Mode::Stall, false);
}

void TcpProxy::cutAt(const QByteArray& text)
{
    armAt(text, Mode::Refuse, true);
}

// The connections close when the text appears, but Pass keeps the listener open, so the program
// can reconnect at once; after cutAt() it is refused until a mend.
void TcpProxy::dropAt(const QByteArray& text)
{
    armAt(text, Mode::Pass, true);
}

void TcpProxy::holdAnswerAt(const QByteArray& text)
{
    armAt(text, Mode::HoldAnswer, false);
}

void TcpProxy::armAt(const QByteArray& text, Mode mode, bool drop)
{
    std::lock_guard lock(m_mutex);
    m_trigger = text;
    m_triggerMode = mode;
    m_triggerDrops = drop;
    m_tripped = false;
}

bool TcpProxy::tripped()
{
    std::lock_guard lock(m_mutex);
    return m_tripped;
}

void TcpProxy::cutAfterCommit()
{
    std::unique_lock lock(m_mutex);
    m_cutAfterCommit = true;
    const quint64 asked = ++m_asked;
    wake();
    m_done.wait(lock, [&] { return m_applied >= asked; });
}

void TcpProxy::dropConnections()
{
    std::unique_lock lock(m_mutex);
    const Mode mode = m_mode;
    lock.unlock();
    setMode(mode, true);
}

void TcpProxy::run()
{
    std::vector<Pair> pairs;
    char buffer[65536];
    for (;;) {
        Mode mode;
        std::string trigger;
        bool cutAfterCommit;
        bool endAtHandshake;
        {
            std::lock_guard lock(m_mutex);
            cutAfterCommit = m_cutAfterCommit;
            if (!m_answersHeld)
                for (Pair& p : pairs)
                    p.answersHeld = false;
            endAtHandshake = m_endAtHandshake;
            if (m_stop)
                break;
            mode = m_mode;
            trigger = m_trigger.toStdString();
            if (m_drop || mode == Mode::Refuse) {
                for (const Pair& p : pairs)
                    closePair(p);
                pairs.clear();
                m_drop = false;
            }
            if (mode == Mode::Refuse && m_listener >= 0) {
                ::close(m_listener);
                m_listener = -1;
            } else if (mode != Mode::Refuse && m_listener < 0 && !listen()) {
                qFatal("TcpProxy: cannot listen again on port %u", unsigned(m_port));
            }
            m_applied = m_asked;
        }
        m_done.notify_all();
        if (mode == Mode::Pass)
            for (Pair& p : pairs) {
                // Held bytes go out before anything newer is read from the client, which keeps
                // their order. On failure the client is only shut down: the next poll reports it
                // and the usual path closes the pair.
                if (!p.held.empty() && !sendAll(p.server, p.held.data(), ssize_t(p.held.size())))
                    ::shutdown(p.client, SHUT_RDWR);
                p.held.clear();
            }

        // Slot 0 is the pipe and slot 1 the listener; pair i has its client at 2 + 2i and its
        // server at 3 + 2i, so pair 1 uses slots 4 and 5.
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}};
        // While stalled nothing is taken or passed: the system still completes new connections.
        if (mode == Mode::Pass) {
            fds.push_back({m_listener, POLLIN, 0});
            for (const Pair& p : pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, short(p.answersHeld ? 0 : POLLIN), 0});
            }
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            qFatal("TcpProxy: poll failed");
        }
        if (fds[0].revents) {
            // The pipe is emptied and the round started afresh, so the new state is applied before
            // another byte is relayed.
            while (::read(m_wake[0], buffer, sizeof buffer) > 0) {
            }
            continue;
        }
        if (mode != Mode::Pass)
            continue;
        const size_t polled = pairs.size();
        // Survivors go to a second list, so that pairs keeps matching the slots of fds while some
        // are closed.
        std::vector<Pair> kept;
        // Once a trigger is met, nothing more passes in this round: what is left waits in the system.
        bool tripped = false;
        for (size_t i = 0; i < polled; ++i) {
            Pair& p = pairs[i];
            bool open = true;
            for (int side = 0; side < 2 && open && !tripped; ++side) {
                const pollfd& f = fds[2 + 2 * i + size_t(side)];
                if (!f.revents)
                    continue;
                const int from = side == 0 ? p.client : p.server;
                const int to = side == 0 ? p.server : p.client;
                const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
                if (n > 0 && side == 0 && !trigger.empty()) {
                    // With the trigger UPDATE, one read ending in UPD and the next beginning with
                    // ATE, the tail supplies UPD and the text is found.
                    const std::string seen = p.tail + std::string(buffer, size_t(n));
                    if (seen.find(trigger) != std::string::npos) {
                        std::lock_guard lock(m_mutex);
                        m_trigger.clear();
                        m_tripped = true;
                        trigger.clear();
                        if (m_triggerMode == Mode::HoldAnswer) {
                            // The request goes on; its answer waits.
                            p.answersHeld = true;
                            m_answersHeld = true;
                            open = sendAll(p.server, buffer, n);
                            continue;
                        }
                        tripped = true;
                        m_mode = m_triggerMode;
                        m_drop = m_drop || m_triggerDrops;
                        // A stall keeps these bytes for the mend; with a drop they are discarded,
                        // since the next round closes the pair. Either way the server has not
                        // received them.
                        if (!m_triggerDrops)
                            p.held.append(buffer, size_t(n));
                        break;
                    }
                    // One byte less than the trigger is kept (5 for UPDATE): enough to complete a
                    // split match, too short to match alone.
                    p.tail = seen.substr(seen.size() - std::min(seen.size(), trigger.size() - 1));
                }
                // The server answered the COMMIT: the answer is lost with the connection.
                if (side == 1 && p.committed) {
                    open = false;
                    break;
                }
                open = n > 0 && sendAll(to, buffer, n);
                // Checked only after the bytes were passed on, so the server was sent the COMMIT.
                // The flag is cleared here and in the shared state, so a single COMMIT is caught.
                if (open && side == 0 && cutAfterCommit && holdsCommit(buffer, n)) {
                    p.committed = true;
                    cutAfterCommit = false;
                    std::lock_guard lock(m_mutex);
                    m_cutAfterCommit = false;
                }
            }
            if (open)
                kept.push_back(std::move(p));
            else
                closePair(p);
        }
        if (!tripped && (fds[1].revents & POLLIN)) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0 && endAtHandshake) {
                ::close(client);
            } else if (client >= 0) {
                const int server = connectTo(m_host, m_targetPort);
                if (server < 0) {
                    ::close(client);
                } else {
                    const int on = 1;
                    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    // A new connection's answers pass even while another pair's are held.
                    kept.push_back({client, server, false, {}, {}});
                }
            }
        }
        pairs = kept;
    }
    for (const Pair& p : pairs)
        closePair(p);
}

} // namespace vrn::test
