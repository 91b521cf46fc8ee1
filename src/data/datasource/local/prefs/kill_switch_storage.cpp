/*
 * Keeps one boolean in the preference store through the handle that prefs() yields. A missing
 * value, or one of another type, reads as false.
 */
#include "data/datasource/local/prefs/kill_switch_storage.h"

#include "data/datasource/local/prefs/preference_store.h"

QCoro::Task<bool> KillSwitchStorage::getKillSwitchValue() {
    PreferenceStore* store = co_await prefs();
    co_return store->getBool(kKillSwitchEnabled).value_or(false);
}

QCoro::Task<> KillSwitchStorage::saveKillSwitchValue(bool value) {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setBool(kKillSwitchEnabled, value), kKillSwitchEnabled);
}
