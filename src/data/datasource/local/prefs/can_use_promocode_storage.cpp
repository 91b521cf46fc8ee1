/*
 * Reads one flag and keeps "never set" (none) apart from a stored false.
 */
#include "data/datasource/local/prefs/can_use_promocode_storage.h"

#include "data/datasource/local/prefs/preference_store.h"

QCoro::Task<std::optional<bool>> CanUsePromocodeStorage::getCanUsePromocode() {
    PreferenceStore* store = co_await prefs();
    co_return store->getBool(kCanUsePromocode);
}
