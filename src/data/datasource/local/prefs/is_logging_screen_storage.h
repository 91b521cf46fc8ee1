#pragma once

#include <optional>

#include "data/datasource/local/prefs/base_storage.h"

// Whether the hidden log screen is unlocked.
class IsLoggingScreenStorage : public BaseStorage {
public:
    static inline const QString kIsLogging = QStringLiteral("is_logging");

    QCoro::Task<std::optional<bool>> getIsLogging();
    QCoro::Task<> saveIsLogging(bool value);
};
