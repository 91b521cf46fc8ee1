/*
 * Stores the theme index as an integer without a range check; until one is saved the getter gives
 * no value.
 */
#include "data/datasource/local/prefs/theme_storage.h"

#include "data/datasource/local/prefs/preference_store.h"

QCoro::Task<std::optional<qint64>> ThemeStorage::getCurrentTheme() {
    PreferenceStore* store = co_await prefs();
    co_return store->getInt(kCurrentTheme);
}

QCoro::Task<> ThemeStorage::saveCurrentTheme(qint64 index) {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setInt(kCurrentTheme, index), kCurrentTheme);
}
