#pragma once

#include <optional>

#include "data/datasource/local/prefs/base_storage.h"

class AppLogger;

// The identities the backend requests carry: the device id made at start-up and the account
// id of the signed-in user. Store failures are logged here and never reach the caller.
class DeviceInfoStorage : public BaseStorage {
public:
    static inline const QString kDeviceId = QStringLiteral("device_id");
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

private:
    void logFailure(const QString& operation);

    AppLogger& m_logger;
};
