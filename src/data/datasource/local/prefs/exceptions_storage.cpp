/*
 * Records consent as a stored true; nothing here writes false or removes the key.
 */
#include "data/datasource/local/prefs/exceptions_storage.h"

#include "data/datasource/local/prefs/preference_store.h"

QCoro::Task<> ExceptionsStorage::saveHaveAppScanConsent() {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setBool(kHaveAppsScanConsent, true), kHaveAppsScanConsent);
}
