#pragma once

#include <optional>

#include "data/datasource/local/prefs/base_storage.h"

// Index of the chosen theme: 0 dark, 1 light.
class ThemeStorage : public BaseStorage {
public:
    static inline const QString kCurrentTheme = QStringLiteral("current_theme");

    QCoro::Task<std::optional<qint64>> getCurrentTheme();
    QCoro::Task<> saveCurrentTheme(qint64 index);
};
