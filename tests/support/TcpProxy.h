// A TCP proxy on 127.0.0.1 between the program and a server, that a test cuts, stalls and mends: the
// network between a workstation and the office's database server, as it fails.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QString>

#include "data/ConnectionSettings.h"

namespace vrn::test {

class TcpProxy
{
public:
    // Forwards connections to host:port (a host that is a path: that local socket, port unused); listens
    // on a free port of its own.
    TcpProxy(const QString& host, quint16 port);
    explicit TcpProxy(const ConnectionSettings& target);
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    quint16 port() const { return m_port; }
    // The settings with the server and port replaced by the proxy's.
    ConnectionSettings route(ConnectionSettings settings) const;

    // The server is gone: every connection through the proxy is closed now and new ones are refused.
    void cut();
    // The server stops answering without refusing: connections stay open and new ones are taken, but no
    // byte passes either way.
    void stall();
    // Passes again. After a stall the bytes held back flow on, as a frozen server resumes its work.
    void mend();
    // Closes every connection now and goes on taking new ones (the server restarted at once).
    void dropConnections();
    // Connections open now pass; each new one is taken and closed before the server's greeting, as a
    // server that goes away at the handshake (the client's error 2013). mend() ends it.
    void endAtHandshake();
    // The next COMMIT a connection sends reaches the server, which runs it; its answer never comes back:
    // the proxy then closes that connection, as a link that broke once the server had committed.
    void cutAfterCommit();
    // The network fails just as the program sends a given statement: at the first bytes the program
    // sends that hold text, the proxy stalls (those bytes held back with the rest), cuts, or drops the
    // connections and goes on taking new ones (the bytes are lost either way). Until then it passes.
    void stallAt(const QByteArray& text);
    void cutAt(const QByteArray& text);
    void dropAt(const QByteArray& text);
    // The server does what it is asked and its answer comes late: the bytes that hold text reach the
    // server, and what it sends back on that connection is held until mend(). Other connections pass.
    void holdAnswerAt(const QByteArray& text);
    // True once the armed text has come and the proxy failed at it.
    bool tripped();

private:
    enum class Mode { Pass, Refuse, Stall, HoldAnswer };
    void run();
    void setMode(Mode mode, bool drop);
    void armAt(const QByteArray& text, Mode mode, bool drop);
    bool listen();
    void wake();

    QString m_host;
    quint16 m_targetPort;
    quint16 m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};

    std::mutex m_mutex;
    std::condition_variable m_done;
    Mode m_mode = Mode::Pass;
    bool m_drop = false;
    bool m_cutAfterCommit = false;
    bool m_endAtHandshake = false;
    bool m_stop = false;
    QByteArray m_trigger;            // the text that makes the proxy fail; empty when none
    Mode m_triggerMode = Mode::Pass; // how it fails then
    bool m_triggerDrops = false;
    bool m_tripped = false;
    bool m_answersHeld = false; // a connection's answers are held until the mend
    quint64 m_asked = 0;        // changes asked for
    quint64 m_applied = 0;      // changes the proxy's thread has made
    std::thread m_thread;
};

} // namespace vrn::test
