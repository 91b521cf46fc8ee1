/*
 * Keeps the language code in memory beside the stored one, so languageCode() can answer without
 * awaiting storage.
 */
#include "data/repositories/language_repository.h"

#include "core/utils/async/detached.h"
#include "data/datasource/local/prefs/language_storage.h"

QCoro::Task<std::optional<QString>> LanguageRepository::getLanguageCode() {
    const std::optional<QString> stored = co_await m_storage.getCurrentLanguage();
    m_languageCode = stored.value_or(QStringLiteral("en"));
    co_return stored;
}

QCoro::Task<> LanguageRepository::saveLanguageCode(QString code) {
    // Set before the write starts, so readers get the new code even if the write is slow or fails.
    m_languageCode = code;
    runDetached(m_storage.saveCurrentLanguage(code),
                QStringLiteral("language_repository saveLanguageCode"));
    co_return;
}
