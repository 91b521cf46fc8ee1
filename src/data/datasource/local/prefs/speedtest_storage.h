#pragma once

#include <optional>

#include "data/datasource/local/prefs/base_storage.h"
#include "data/models/config_model.h"

// What the configuration check found: the best test configuration and how many it tried.
class SpeedtestStorage : public BaseStorage {
public:
    static inline const QString kBestConfig = QStringLiteral("best_config_name");
    static inline const QString kCheckedConfigNumber = QStringLiteral("checked_config_number");

    // Fails when the stored text is not a configuration.
    QCoro::Task<std::optional<ConfigModel>> getBestConfig();
    // No value removes the key.
    QCoro::Task<> saveBestConfig(std::optional<ConfigModel> config);
    QCoro::Task<qint64> getCheckedConfigNumber();
    QCoro::Task<> saveCheckedConfigNumber(qint64 number);
};
