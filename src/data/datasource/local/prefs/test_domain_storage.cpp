/*
 * Stores an optional domain text as given, where an absent key stands for no override.
 */
#include "data/datasource/local/prefs/test_domain_storage.h"

#include "data/datasource/local/prefs/preference_store.h"

QCoro::Task<std::optional<QString>> TestDomainStorage::getTestDomain() {
    PreferenceStore* store = co_await prefs();
    co_return store->getString(kTestApiDomain);
}

QCoro::Task<> TestDomainStorage::saveTestDomain(std::optional<QString> domain) {
    PreferenceStore* store = co_await prefs();
    // An empty but present text is stored, not removed; only an empty optional clears the key.
    if (domain)
        ensureWritten(store->setString(kTestApiDomain, *domain), kTestApiDomain);
    else
        ensureWritten(store->remove(kTestApiDomain), kTestApiDomain);
}
