#include "single_instance.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>

#include <QSysInfo>
#include <cerrno>
#include <csignal>

namespace {
const char kRaiseMessage[] = "raise\n";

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
