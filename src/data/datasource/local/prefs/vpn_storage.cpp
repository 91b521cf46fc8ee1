/*
 * Keeps two running counters and one session start time in the preference store. Counter writes go
 * through ensureWritten, while the session time's write and removal go through reportUnawaited.
 */
#include "data/datasource/local/prefs/vpn_storage.h"

#include "data/datasource/local/prefs/preference_store.h"

QCoro::Task<> VpnStorage::increment(QString key) {
    PreferenceStore* store = co_await prefs();
    // An absent counter starts at 0, so the first call stores 1. Nothing suspends between this
    // read and the write below, so another coroutine on the same thread cannot slip in and lose a
    // count.
    const qint64 count = store->getInt(key).value_or(0);
    ensureWritten(store->setInt(key, count + 1), key);
}

QCoro::Task<> VpnStorage::incrementVpnConnectCount() {
    co_await increment(kConnectCount);
}

QCoro::Task<> VpnStorage::incrementVpnDisconnectCount() {
    co_await increment(kDisconnectCount);
}

QCoro::Task<qint64> VpnStorage::getVpnConnectCount() {
    PreferenceStore* store = co_await prefs();
    co_return store->getInt(kConnectCount).value_or(0);
}

QCoro::Task<> VpnStorage::saveStartSessionTime(qint64 startMs) {
    PreferenceStore* store = co_await prefs();
    reportUnawaited(store->setInt(kStartSessionTime, startMs), kStartSessionTime);
}

QCoro::Task<std::optional<qint64>> VpnStorage::getStartSessionTime() {
    PreferenceStore* store = co_await prefs();
    // No default here: an empty result means no session start is recorded, which 0 would hide.
    co_return store->getInt(kStartSessionTime);
}

QCoro::Task<> VpnStorage::removeStartSessionTime() {
    PreferenceStore* store = co_await prefs();
    reportUnawaited(store->remove(kStartSessionTime), kStartSessionTime);
}
