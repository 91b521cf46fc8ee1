#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

class VpnStorage;

// Connection counters and the start of the running connection.
class VpnRepository {
public:
    explicit VpnRepository(VpnStorage& storage) : m_storage(storage) {}

    QCoro::Task<> incrementVpnConnectCount();
    QCoro::Task<> incrementVpnDisconnectCount();
    QCoro::Task<qint64> getVpnConnectCount();
    QCoro::Task<> saveStartSessionTime(qint64 startMs);
    // Milliseconds since the epoch.
    QCoro::Task<std::optional<qint64>> getStartSessionTime();
    QCoro::Task<> resetStartSessionTime();

private:
    VpnStorage& m_storage;
};
