#pragma once

#include <optional>

#include "data/datasource/local/prefs/base_storage.h"

// Connection counters and the start of the running connection, so that the shown duration
// survives a restart of the app.
class VpnStorage : public BaseStorage {
public:
    static inline const QString kConnectCount = QStringLiteral("vpn_connect_count");
    static inline const QString kDisconnectCount = QStringLiteral("vpn_disconnect_count");
    static inline const QString kStartSessionTime = QStringLiteral("vpn_start_session_time_ms");

    QCoro::Task<> incrementVpnConnectCount();
    QCoro::Task<> incrementVpnDisconnectCount();
    QCoro::Task<qint64> getVpnConnectCount();
    // In whole milliseconds since the epoch; not awaited.
    QCoro::Task<> saveStartSessionTime(qint64 startMs);
    QCoro::Task<std::optional<qint64>> getStartSessionTime();
    // Not awaited.
    QCoro::Task<> removeStartSessionTime();

private:
    QCoro::Task<> increment(QString key);
};
