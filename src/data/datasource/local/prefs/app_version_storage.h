#pragma once

#include <optional>

#include "data/datasource/local/prefs/base_storage.h"

// The developer's app-version override and what the update check last saw.
class AppVersionStorage : public BaseStorage {
public:
    static inline const QString kTestVersion = QStringLiteral("test_version");
    static inline const QString kUpdateDate = QStringLiteral("update_date");
    static inline const QString kLastShownVersion = QStringLiteral("last_shown_version");
    // The only override the developer menu offers.
    static inline const QString kTestVersionValue = QStringLiteral("1.8.0");

    QCoro::Task<std::optional<QString>> getTestAppVersion();
    QCoro::Task<> saveTestAppVersion();
    QCoro::Task<> removeTestAppVersion();
    // Now, in whole milliseconds since the epoch.
    QCoro::Task<> saveUpdateAppDate();
    QCoro::Task<std::optional<qint64>> getUpdateAppDate();
    QCoro::Task<> savePreviousAppVersion(QString version);
    QCoro::Task<std::optional<QString>> getPreviousAppVersion();
};
