// A real HTTP server on 127.0.0.1 for tests: scripted replies or files of a folder, and a record of
// every request as it arrived.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrlQuery>

class QTcpSocket;

namespace vrn::test {

class HttpServer : public QObject
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // One request as it came in.
    struct Request
    {
        QByteArray method;
        QByteArray target; // as sent, still percent-encoded
        QByteArray version;
        Headers headers;
        QByteArray body;

        QByteArray header(const QByteArray& name) const;
        // The path of the target, percent-decoded.
        QString path() const;
        // The raw query of the target (after "?"), still percent-encoded.
        QByteArray rawQuery() const;
        // A query value, percent-decoded as UTF-8.
        QString queryValue(const QString& name) const;
    };

    // What to answer to one request.
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        Headers headers = {};
        int delayMs = 0;     // answer after this delay
        bool silent = false; // never answer (the connection stays open)
        bool drop = false;   // close the connection once the request is read, without answering
        int trickleMs = 0;   // the head at once, then the body one byte each trickleMs
    };

    // Serves files under root (none when empty) once the scripted replies are used up; 404 otherwise.
    explicit HttpServer(const QString& root = {});
    ~HttpServer() override;

    // "http://127.0.0.1:<port>"
    QString url() const;
    // Replies for the next requests, in order.
    void script(const Reply& reply) { m_script << reply; }
    void script(int status, const QByteArray& body) { script(Reply{status, body}); }
    // Closes the next request's connection without an answer.
    void scriptDrop() { script(Reply{200, {}, {}, {}, 0, false, true}); }
    // Replies left unused.
    int scriptedLeft() const { return int(m_script.size()); }

    // Every request received, whether answered or not.
    const QList<Request>& requests() const { return m_requests; }
    // The paths asked for, in order.
    QStringList paths() const;
    void clear() { m_requests.clear(); }

private:
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    Reply fileReply(const Request& request) const;

    QString m_root;
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Reply> m_script;
    QList<Request> m_requests;
};

} // namespace vrn::test
