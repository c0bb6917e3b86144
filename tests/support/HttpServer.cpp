// A real HTTP server on 127.0.0.1 for tests.
#include "support/HttpServer.h"

#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace vrn::test {
namespace {

// Turns raw TCP connections into parsed requests and answers them from a queue of prepared
// replies, or from files when the queue is empty. Incoming bytes gather in a buffer per socket
// until a head and its declared body are complete; the request is then recorded before it is
// answered. Replies may be held back, trickled or withheld, and those that are sent end by closing
// the connection. Everything runs on signals and timers, so the server's thread must keep its
// event loop turning while a client waits.
QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 520:
        return "Web Server Returned an Unknown Error";
    case 521:
        return "Web Server Is Down";
    case 522:
        return "Connection Timed Out";
    case 523:
        return "Origin Is Unreachable";
    case 524:
        return "A Timeout Occurred";
    default:
        return "Status";
    }
}

} // namespace

QByteArray HttpServer::Request::header(const QByteArray& name) const
{
    // The first match wins; an absent header and an empty one both give an empty result.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString HttpServer::Request::path() const
{
    // The query is cut off before decoding, so an encoded %3F stays part of the path:
    // "/a%20b%3F?x=1" gives "/a b?".
    const qsizetype q = target.indexOf('?');
    return QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
}

QByteArray HttpServer::Request::rawQuery() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? QByteArray() : target.mid(q + 1);
}

QString HttpServer::Request::queryValue(const QString& name) const
{
    // Splitting comes before decoding, so encoded separators survive: in "a=1&b=x%3Dy" the value
    // of b is "x=y". Pairs without "=" are skipped, the first match wins, and a "+" stays a plus.
    for (const QByteArray& pair : rawQuery().split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq >= 0 && QUrl::fromPercentEncoding(pair.left(eq)) == name)
            return QUrl::fromPercentEncoding(pair.mid(eq + 1));
    }
    return {};
}

HttpServer::HttpServer(const QString& root) : m_root(root)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is drained.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // Dropping the buffer keeps a later socket at the same address from inheriting old
                // bytes. The socket is deleted later because this runs inside its own signal.
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
    // No port is given, so the system picks a free one, which url() reports.
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("the test HTTP server cannot listen on 127.0.0.1");
}

HttpServer::~HttpServer()
{
    m_server.close();
    // The connections go first, while the buffers their handlers touch still exist.
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>()) {
        // Deleting an open socket can emit disconnected; without this cut the handler would run on
        // a socket already being destroyed.
        socket->disconnect(this);
        delete socket;
    }
}

QString HttpServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

QStringList HttpServer::paths() const
{
    QStringList list;
    for (const Request& r : m_requests)
        list << r.path();
    return list;
}

// Runs whenever bytes arrive, which may be any fragment of a request. Until the request is
// complete it just returns, and the next call parses the head again from the start.
void HttpServer::read(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    Request request;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    // value() gives an empty field where the request line is too short.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    request.version = first.value(2);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        request.headers << qMakePair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
        if (line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    // The 4 is the blank line's "\r\n\r\n". A head ending at 60 with Content-Length 5 needs 69
    // bytes in the buffer.
    if (buffer.size() < end + 4 + length)
        return; // the body is still on its way
    request.body = buffer.mid(end + 4, length);
    // The request's bytes leave the buffer before answering: closing the socket there can remove
    // its entry from m_buffers, so the reference must not be used after answer().
    buffer.remove(0, end + 4 + length);
    m_requests << request;
    answer(socket, request);
}

HttpServer::Reply HttpServer::fileReply(const Request& request) const
{
    const QString path = request.path();
    QFile file(m_root + path);
    // An empty root serves nothing, and ".." anywhere in the decoded path gives 404, even inside a
    // file name.
    if (!m_root.isEmpty() && request.method == "GET" && !path.contains(QLatin1String("..")) &&
        QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly))
        return Reply{200, file.readAll(), "application/octet-stream"};
    return Reply{404, "not found", "text/plain"};
}

void HttpServer::answer(QTcpSocket* socket, const Request& request)
{
    // A scripted reply is used up even when it is silent or drops the connection.
    const Reply reply = m_script.isEmpty() ? fileReply(request) : m_script.takeFirst();
    if (reply.silent)
        return;
    if (reply.drop) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray data = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) +
                      "\r\nContent-Type: " + reply.contentType +
                      "\r\nContent-Length: " + QByteArray::number(reply.body.size());
    for (const auto& [name, value] : reply.headers)
        data += "\r\n" + name + ": " + value;
    data += "\r\nConnection: close\r\n\r\n";
    QPointer<QTcpSocket> target(socket);
    // Trickling takes precedence: delayMs is ignored here. Content-Length already announces the
    // full body, so the client knows more is coming.
    if (reply.trickleMs > 0) {
        socket->write(data);
        // As a child of the socket, the timer dies with it and cannot fire on a deleted one.
        auto* timer = new QTimer(socket);
        auto left = std::make_shared<QByteArray>(reply.body);
        connect(timer, &QTimer::timeout, socket, [target, timer, left] {
            // The close takes a tick of its own: 3 bytes at 10 ms go out at about 10, 20 and 30
            // ms, and the connection closes at about 40.
            if (left->isEmpty()) {
                timer->stop();
                target->disconnectFromHost();
                return;
            }
            target->write(left->left(1));
            left->remove(0, 1);
        });
        timer->start(reply.trickleMs);
        return;
    }
    data += reply.body;
    auto send = [target, data] {
        // The client may hang up during the delay and the socket be deleted; the QPointer is null
        // then.
        if (!target)
            return;
        target->write(data);
        // Bytes still waiting are written out before the connection closes.
        target->disconnectFromHost();
    };
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, send);
    else
        send();
}

} // namespace vrn::test
