#pragma once

#include <QDateTime>
#include <optional>

#include "data/datasource/local/prefs/base_storage.h"

// Launch bookkeeping: the first counted launch and the number of launches.
class AppLaunchStorage : public BaseStorage {
public:
    static inline const QString kFirstDate = QStringLiteral("is_first_date");
    static inline const QString kLaunchCount = QStringLiteral("launch_count");
    // Kept by earlier versions instead of a count; read once and removed.
    static inline const QString kLegacyFirstRun = QStringLiteral("is_first_run");

    QCoro::Task<std::optional<QDateTime>> getFirstUseDate();
    QCoro::Task<> setFirstLaunchDate();
    QCoro::Task<> saveLaunchCount(qint64 count);
    // The stored count (or, when none, what an earlier version's marker implies) plus one.
    QCoro::Task<qint64> getLaunchCount();
    // 1 when the earlier versions' marker existed, else 0; the marker is removed.
    QCoro::Task<qint64> _migrationCount();
};
