#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

#include "data/models/config_model.h"

class SpeedtestStorage;

// What the configuration check found: the best test configuration and how many it tried.
class SpeedtestRepository {
public:
    explicit SpeedtestRepository(SpeedtestStorage& storage) : m_storage(storage) {}

    // Starts both writes and completes without waiting for them.
    QCoro::Task<> saveConfigResults(std::optional<ConfigModel> bestConfig, qint64 checkedNumber);
    QCoro::Task<std::optional<ConfigModel>> getBestConfig();
    QCoro::Task<qint64> getCheckedConfigNumber();

private:
    SpeedtestStorage& m_storage;
};
