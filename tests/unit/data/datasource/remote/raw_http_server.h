#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

// A loopback server that answers every request with bytes written as they stand, for what the
// local backend cannot send: a reply without a length, a connection cut in the middle. It keeps
// each request's first line exactly as it came over the wire.
class RawHttpServer {
public:
    RawHttpServer() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                auto* buffer = new QByteArray;
                QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    if (!buffer->contains("\r\n\r\n")) return;
                    m_requestLines << buffer->left(buffer->indexOf("\r\n"));
                    buffer->clear();
                    socket->write(m_reply);
                    socket->flush();
                    // The end of the connection is the end of a reply without a length.
                    socket->disconnectFromHost();
                });
            }
        });
    }

    void setReply(const QByteArray& reply) { m_reply = reply; }
    // "HTTP/1.1 200 OK" with the given headers, then the body, then the connection closes.
    void setReply(const QByteArray& headers, const QByteArray& body) {
        m_reply = "HTTP/1.1 200 OK\r\n" + headers + "Connection: close\r\n\r\n" + body;
    }

    QString url(const QString& pathAndQuery = {}) const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()) + pathAndQuery;
    }
    // "GET /path?query HTTP/1.1", oldest first.
    QList<QByteArray> requestLines() const { return m_requestLines; }
    // The request target of the last request: path and query as sent.
    QByteArray lastTarget() const {
        if (m_requestLines.isEmpty()) return {};
        const QList<QByteArray> parts = m_requestLines.last().split(' ');
        return parts.size() == 3 ? parts[1] : QByteArray();
    }

private:
    QTcpServer m_server;
    QByteArray m_reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    QList<QByteArray> m_requestLines;
};
