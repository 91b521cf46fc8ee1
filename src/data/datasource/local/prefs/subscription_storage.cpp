/*
 * Stores an optional number of seconds, where an absent key stands for no override.
 */
#include "data/datasource/local/prefs/subscription_storage.h"

#include "data/datasource/local/prefs/preference_store.h"

QCoro::Task<std::optional<qint64>> SubscriptionStorage::getTestServerTime() {
    PreferenceStore* store = co_await prefs();
    co_return store->getInt(kTestServerTime);
}

QCoro::Task<> SubscriptionStorage::saveTestServerTime(std::optional<qint64> seconds) {
    PreferenceStore* store = co_await prefs();
    // A value of 0 is still a value and is stored; only an empty optional removes the key.
    if (seconds)
        ensureWritten(store->setInt(kTestServerTime, *seconds), kTestServerTime);
    else
        ensureWritten(store->remove(kTestServerTime), kTestServerTime);
}
