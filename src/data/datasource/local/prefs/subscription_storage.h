#pragma once

#include <optional>

#include "data/datasource/local/prefs/base_storage.h"

// The developer's override of the server time (seconds since the epoch).
class SubscriptionStorage : public BaseStorage {
public:
    static inline const QString kTestServerTime = QStringLiteral("test_server_time");

    QCoro::Task<std::optional<qint64>> getTestServerTime();
    // No value removes the override.
    QCoro::Task<> saveTestServerTime(std::optional<qint64> seconds);
};
