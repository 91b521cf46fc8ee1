/*
 * Reads the stored interface language and asks the backend for the questions in it, using "en"
 * when none is stored.
 */
#include "data/repositories/faq_repository.h"

#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/remote/app_api.h"

QCoro::Task<QList<FAQModel>> FAQRepository::getFAQList() {
    const std::optional<QString> stored = co_await m_languageStorage.getCurrentLanguage();
    const QString language = stored.value_or(QStringLiteral("en"));
    co_return co_await m_api.getFAQList(language);
}
