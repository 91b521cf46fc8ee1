/*
 * Stores a single flag. The optional result lets a caller tell a flag with no stored value from a
 * stored false.
 */
#include "data/datasource/local/prefs/is_logging_screen_storage.h"

#include "data/datasource/local/prefs/preference_store.h"

QCoro::Task<std::optional<bool>> IsLoggingScreenStorage::getIsLogging() {
    PreferenceStore* store = co_await prefs();
    co_return store->getBool(kIsLogging);
}

QCoro::Task<> IsLoggingScreenStorage::saveIsLogging(bool value) {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setBool(kIsLogging, value), kIsLogging);
}
