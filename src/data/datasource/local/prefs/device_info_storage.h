#pragma once

#include <optional>

#include "core/utils/services/device_info_service.h"
#include "data/datasource/local/prefs/base_storage.h"

class AppLogger;

// The identities the backend requests carry: the device id made at start-up and the account
// id of the signed-in user; and the random value behind the device hash of a machine without
// an identifier. Store failures are logged here and never reach the caller.
class DeviceInfoStorage : public BaseStorage, public DeviceSeedStore {
public:
    static inline const QString kDeviceId = QStringLiteral("device_id");
    static inline const QString kDeviceSeed = QStringLiteral("device_seed");
    static inline const QString kAccountId = QStringLiteral("account_id");
    static inline const QString kUserTelegram = QStringLiteral("user_telegram");

    explicit DeviceInfoStorage(AppLogger& logger) : m_logger(logger) {}

    QCoro::Task<std::optional<QString>> getDeviceId();
    QCoro::Task<> saveDeviceId(QString id);
    QCoro::Task<std::optional<QString>> getAccountId();
    QCoro::Task<> saveAccountId(QString id);
    // Sign-out; the removal is not awaited.
    QCoro::Task<> delAccountId();
    // The account id when one is stored, else the device id, else "".
    QCoro::Task<QString> getUserId();
    // The user id up to its first "_".
    QCoro::Task<QString> getUserIdShort();
    QCoro::Task<QString> getUserTelegram();

    QCoro::Task<std::optional<QString>> getDeviceSeed() override;
    QCoro::Task<> saveDeviceSeed(QString seed) override;

private:
    void logFailure(const QString& operation);

    AppLogger& m_logger;
};
