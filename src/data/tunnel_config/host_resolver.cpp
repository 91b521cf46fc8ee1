/*
 * Resolves a host name through Qt's asynchronous lookup and gives the first address as text. The
 * HostLookup object lives in the coroutine's frame and stores the answer before it signals, so the
 * resumed coroutine finds it there.
 */
#include "data/tunnel_config/host_resolver.h"

#include <qcoro/qcorosignal.h>

#include <QHostAddress>
#include <QHostInfo>
#include <QObject>
#include <memory>
#include <optional>

#include "core/utils/errors.h"

namespace {

// Keeps the lookup's answer, so an answer that arrives before the coroutine waits is not lost.
class HostLookup : public QObject {
    Q_OBJECT
public:
    std::optional<QHostInfo> result;

    void take(const QHostInfo& info) {
        result = info;
        Q_EMIT finished();
    }

Q_SIGNALS:
    void finished();
};

}  // namespace

QCoro::Task<QString> SystemHostResolver::resolve(QString host) {
    auto lookup = std::make_unique<HostLookup>();
    HostLookup* watcher = lookup.get();
    QHostInfo::lookupHost(host, watcher, &HostLookup::take);
    if (!watcher->result) co_await qCoro(watcher, &HostLookup::finished);
    const QHostInfo info = *watcher->result;
    // A lookup can end without an error and still give no address; both cases throw, so first()
    // below is not reached with an empty list.
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        QString reason = info.errorString();
        if (reason.isEmpty()) reason = QStringLiteral("no address");
        throw AppException(QStringLiteral("Failed host lookup: '%1' (%2)").arg(host, reason));
    }
    const QString address = info.addresses().first().toString();
    co_return address;
}

#include "host_resolver.moc"
