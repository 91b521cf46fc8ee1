/*
 * Passes the connection counters and the session's start time straight through to VpnStorage. It
 * keeps no copy, so each read asks the storage again. The storage is held by reference and has to
 * outlive the repository and its running tasks.
 */
#include "data/repositories/vpn_repository.h"

#include "data/datasource/local/prefs/vpn_storage.h"

QCoro::Task<> VpnRepository::incrementVpnConnectCount() {
    co_await m_storage.incrementVpnConnectCount();
}

QCoro::Task<> VpnRepository::incrementVpnDisconnectCount() {
    co_await m_storage.incrementVpnDisconnectCount();
}

QCoro::Task<qint64> VpnRepository::getVpnConnectCount() {
    co_return co_await m_storage.getVpnConnectCount();
}

QCoro::Task<> VpnRepository::saveStartSessionTime(qint64 startMs) {
    co_await m_storage.saveStartSessionTime(startMs);
}

QCoro::Task<std::optional<qint64>> VpnRepository::getStartSessionTime() {
    co_return co_await m_storage.getStartSessionTime();
}

QCoro::Task<> VpnRepository::resetStartSessionTime() {
    co_await m_storage.removeStartSessionTime();
}
