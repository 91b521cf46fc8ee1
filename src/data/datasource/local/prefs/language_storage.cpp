/*
 * Passes one text to and from the preference store unchanged. An absent value stays absent, so the
 * caller picks the default, and the code is not checked here.
 */
#include "data/datasource/local/prefs/language_storage.h"

#include "data/datasource/local/prefs/preference_store.h"

QCoro::Task<std::optional<QString>> LanguageStorage::getCurrentLanguage() {
    PreferenceStore* store = co_await prefs();
    co_return store->getString(kCurrentLanguage);
}

QCoro::Task<> LanguageStorage::saveCurrentLanguage(QString code) {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setString(kCurrentLanguage, code), kCurrentLanguage);
}
