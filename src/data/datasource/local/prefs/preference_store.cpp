/*
 * Hands out the address of the locator's store; callers do not own it.
 */
#include "data/datasource/local/prefs/preference_store.h"

#include "core/config/di/service_locator.h"

QCoro::Task<PreferenceStore*> PreferenceStore::getInstance() {
    co_return &sl.get<PreferenceStore>();
}
