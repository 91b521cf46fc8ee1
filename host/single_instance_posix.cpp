#include "single_instance.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>

namespace {
const char kRaiseMessage[] = "raise\n";
}

struct SingleInstanceGuard::Impl {
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
    std::function<void()> onRaise;
};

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
    if (!m_impl->lock->tryLock(0)) {
        if (m_impl->lock->error() == QLockFile::LockFailedError) {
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
        return Result::firstInstance;
    }

    m_impl->server = std::make_unique<QLocalServer>();
    QLocalServer::removeServer(name);  // a leftover socket of a crashed owner
    m_impl->server->setSocketOptions(QLocalServer::UserAccessOption);
    m_impl->server->listen(name);
    Impl* impl = m_impl.get();
    QObject::connect(impl->server.get(), &QLocalServer::newConnection, impl->server.get(), [impl] {
        while (QLocalSocket* socket = impl->server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [impl, socket] {
                if (socket->readAll().contains("raise") && impl->onRaise) impl->onRaise();
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return Result::firstInstance;
}

void SingleInstanceGuard::onRaiseRequested(std::function<void()> callback) {
    m_impl->onRaise = std::move(callback);
}
