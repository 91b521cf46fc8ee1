#include "single_instance.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>

#include <QSysInfo>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <list>

namespace {
const char kRaiseMessage[] = "raise\n";
// Anyone of this user may connect to the guard's socket; a connection that stays costs a
// descriptor. So few are kept open at once (more are closed at once), each only until its
// message has come or a short time has passed, and a message is read only up to this length.
constexpr int kMaxOpenConnections = 8;
constexpr std::chrono::milliseconds kConnectionTimeout{3000};
constexpr qsizetype kMaxMessageBytes = 64;

// Whether the process named in the lock may still hold it. Only a holder known to be gone
// counts as gone: a lock of another machine (a shared folder) or one that cannot be read yet
// (written a moment ago) is taken as held.
bool holderMayRun(const QLockFile& lock) {
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0) return true;
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) return true;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QString describe(QLockFile::LockError error) {
    switch (error) {
        case QLockFile::NoError:
            return QStringLiteral("no error");
        case QLockFile::LockFailedError:
            return QStringLiteral("the lock of a process that is gone cannot be removed");
        case QLockFile::PermissionError:
            return QStringLiteral("no permission to write the lock file");
        case QLockFile::UnknownError:
            break;
    }
    return QStringLiteral("the lock file cannot be written (a full disk?)");
}
}  // namespace

struct SingleInstanceGuard::Impl {
    struct Connection {
        QLocalSocket* socket;
        QByteArray received;
    };

    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
    std::function<void()> onRaise;
    std::list<Connection> connections;

    ~Impl() {
        // The server takes its sockets along: none may reach the list while it goes.
        for (const Connection& connection : connections)
            QObject::disconnect(connection.socket, nullptr, nullptr, nullptr);
    }

    void accept(QLocalSocket* socket);
    // The socket's connection, or the list's end.
    std::list<Connection>::iterator find(QLocalSocket* socket) {
        return std::find_if(connections.begin(), connections.end(),
                            [socket](const Connection& each) { return each.socket == socket; });
    }
    // Reads what came; a whole message (or too much) ends the connection.
    void read(std::list<Connection>::iterator connection);
    void drop(std::list<Connection>::iterator connection);
};

void SingleInstanceGuard::Impl::accept(QLocalSocket* socket) {
    if (int(connections.size()) >= kMaxOpenConnections) {
        // A message that came with it still counts; the connection itself is not kept.
        if (socket->read(kMaxMessageBytes).contains("raise") && onRaise) onRaise();
        socket->abort();
        socket->deleteLater();
        return;
    }
    const auto connection = connections.insert(connections.end(), Connection{socket, {}});
    // On the socket: it ends with the connection. A time-out due as the connection is dropped
    // finds it gone.
    const auto listed = [this, socket](void (Impl::*step)(std::list<Connection>::iterator)) {
        return [this, socket, step] {
            const auto it = find(socket);
            if (it != connections.end()) (this->*step)(it);
        };
    };
    QTimer::singleShot(kConnectionTimeout, socket, listed(&Impl::drop));
    QObject::connect(socket, &QLocalSocket::readyRead, socket, listed(&Impl::read));
    QObject::connect(socket, &QLocalSocket::disconnected, socket, listed(&Impl::drop));
    if (socket->bytesAvailable() > 0) read(connection);
}

void SingleInstanceGuard::Impl::read(std::list<Connection>::iterator connection) {
    connection->received +=
        connection->socket->read(kMaxMessageBytes - connection->received.size());
    const bool raise = connection->received.contains("raise");
    if (raise || connection->received.contains('\n') ||
        connection->received.size() >= kMaxMessageBytes)
        drop(connection);
    if (raise && onRaise) onRaise();
}

void SingleInstanceGuard::Impl::drop(std::list<Connection>::iterator connection) {
    QLocalSocket* socket = connection->socket;
    connections.erase(connection);
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    socket->deleteLater();
}

std::string SingleInstanceGuard::guardName() {
    const QByteArray key = qgetenv("RUVADID_INSTANCE_KEY");
    return key.isEmpty() ? std::string("GrrqOQHOdyjgzjWbvaeaJcwhplehBwshh") : key.toStdString();
}

SingleInstanceGuard::SingleInstanceGuard() : m_impl(std::make_unique<Impl>()) {}
SingleInstanceGuard::~SingleInstanceGuard() = default;

SingleInstanceGuard::Result SingleInstanceGuard::acquire(const std::string&) {
    const QString name = QString::fromStdString(guardName());
    // The lock file is the guard itself (a crashed owner's stale lock is taken over); the local
    // socket carries the request to raise the window.
    m_impl->lock = std::make_unique<QLockFile>(
        QDir(QDir::tempPath()).filePath(name + QStringLiteral(".lock")));
    m_impl->lock->setStaleLockTime(0);
    bool locked = m_impl->lock->tryLock(0);
    if (!locked && m_impl->lock->error() == QLockFile::LockFailedError &&
        !holderMayRun(*m_impl->lock)) {
        // The holder crashed or was killed, and Qt's own take-over failed: it writes a marker
        // file first, which a full disk refuses. A lock whose holder is gone is no running
        // instance: it is removed and taken here, or the program runs without it.
        m_impl->lock->removeStaleLockFile();
        locked = m_impl->lock->tryLock(0);
    }
    if (!locked) {
        if (m_impl->lock->error() == QLockFile::LockFailedError && holderMayRun(*m_impl->lock)) {
            QLocalSocket socket;
            socket.connectToServer(name);
            if (socket.waitForConnected(1000)) {
                socket.write(kRaiseMessage);
                socket.waitForBytesWritten(1000);
                socket.disconnectFromServer();
            }
            return Result::handedOver;
        }
        // The guard cannot be made for another reason: go on as the first instance.
        m_unguardedBecause = describe(m_impl->lock->error()).toStdString();
        return Result::firstInstance;
    }

    m_impl->server = std::make_unique<QLocalServer>();
    QLocalServer::removeServer(name);  // a leftover socket of a crashed owner
    m_impl->server->setSocketOptions(QLocalServer::UserAccessOption);
    m_impl->server->listen(name);
    Impl* impl = m_impl.get();
    QObject::connect(impl->server.get(), &QLocalServer::newConnection, impl->server.get(), [impl] {
        while (QLocalSocket* socket = impl->server->nextPendingConnection()) impl->accept(socket);
    });
    return Result::firstInstance;
}

void SingleInstanceGuard::onRaiseRequested(std::function<void()> callback) {
    m_impl->onRaise = std::move(callback);
}
