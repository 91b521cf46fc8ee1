#pragma once

#include <optional>

#include "data/datasource/local/prefs/base_storage.h"

// The chosen interface language code ("en" or "ru").
class LanguageStorage : public BaseStorage {
public:
    static inline const QString kCurrentLanguage = QStringLiteral("current_language");

    QCoro::Task<std::optional<QString>> getCurrentLanguage();
    QCoro::Task<> saveCurrentLanguage(QString code);
};
