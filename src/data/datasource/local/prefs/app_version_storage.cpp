/*
 * Reads and writes three independent preference keys: the test version, the update date and the
 * last shown version. Getters give none for a key that was never stored, while a write or removal
 * the store refuses throws PreferenceWriteError.
 */
#include "data/datasource/local/prefs/app_version_storage.h"

#include "core/utils/time/clock.h"
#include "data/datasource/local/prefs/preference_store.h"

QCoro::Task<std::optional<QString>> AppVersionStorage::getTestAppVersion() {
    PreferenceStore* store = co_await prefs();
    co_return store->getString(kTestVersion);
}

// Takes no version because the value is the fixed kTestVersionValue; removeTestAppVersion undoes
// it.
QCoro::Task<> AppVersionStorage::saveTestAppVersion() {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setString(kTestVersion, kTestVersionValue), kTestVersion);
}

QCoro::Task<> AppVersionStorage::removeTestAppVersion() {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->remove(kTestVersion), kTestVersion);
}

// Replaces the earlier date. Stored as an integer, so getUpdateAppDate returns the same
// milliseconds without parsing.
QCoro::Task<> AppVersionStorage::saveUpdateAppDate() {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setInt(kUpdateDate, Clock::instance().nowMs()), kUpdateDate);
}

QCoro::Task<std::optional<qint64>> AppVersionStorage::getUpdateAppDate() {
    PreferenceStore* store = co_await prefs();
    co_return store->getInt(kUpdateDate);
}

QCoro::Task<> AppVersionStorage::savePreviousAppVersion(QString version) {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setString(kLastShownVersion, version), kLastShownVersion);
}

QCoro::Task<std::optional<QString>> AppVersionStorage::getPreviousAppVersion() {
    PreferenceStore* store = co_await prefs();
    co_return store->getString(kLastShownVersion);
}
