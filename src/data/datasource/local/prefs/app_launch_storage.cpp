/*
 * Keeps the first launch date as text and the launch count as an integer in the preference store.
 * Reading the count does not save it: the caller passes the result to saveLaunchCount.
 */
#include "data/datasource/local/prefs/app_launch_storage.h"

#include "core/utils/time/clock.h"
#include "data/datasource/local/prefs/iso_date_time.h"
#include "data/datasource/local/prefs/preference_store.h"

QCoro::Task<std::optional<QDateTime>> AppLaunchStorage::getFirstUseDate() {
    PreferenceStore* store = co_await prefs();
    const std::optional<QString> text = store->getString(kFirstDate);
    if (!text) co_return std::nullopt;
    co_return IsoDateTime::tryParse(*text);
}

// Overwrites a date already stored, so it should be called for the first launch only.
QCoro::Task<> AppLaunchStorage::setFirstLaunchDate() {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setString(kFirstDate, IsoDateTime::toLocalText(Clock::instance().now())),
                  kFirstDate);
}

QCoro::Task<> AppLaunchStorage::saveLaunchCount(qint64 count) {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setInt(kLaunchCount, count), kLaunchCount);
}

QCoro::Task<qint64> AppLaunchStorage::getLaunchCount() {
    PreferenceStore* store = co_await prefs();
    const std::optional<qint64> stored = store->getInt(kLaunchCount);
    // The migration always runs so that the legacy marker disappears at the first call.
    const qint64 migrated = co_await _migrationCount();
    // A stored 5 gives 6; no count gives 2 with the legacy marker and 1 without it. The marker is
    // gone afterwards, so an unsaved 2 would be 1 at the next call.
    co_return (stored ? *stored : migrated) + 1;
}

QCoro::Task<qint64> AppLaunchStorage::_migrationCount() {
    PreferenceStore* store = co_await prefs();
    if (!store->containsKey(kLegacyFirstRun)) co_return 0;
    reportUnawaited(store->remove(kLegacyFirstRun), kLegacyFirstRun);
    co_return 1;
}
