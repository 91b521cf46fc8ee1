/*
 * Manages the device's identity and the devices tied to its account. initializeDeviceId runs at
 * start-up and makes sure an id exists before others ask for it. Account, device and parent ids
 * are pinned in the logger as they are obtained there or from checkHasParentSubaccount. A parent
 * that is found becomes the stored account id, which getSubaccount then uses.
 */
#include "data/repositories/subaccount_repository.h"

#include "core/utils/logger/app_logger.h"
#include "core/utils/services/device_info_service.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/subaccount_api.h"

SubaccountRepository::SubaccountRepository(AppLogger& logger, SubaccountApi& api,
                                           DeviceInfoService& deviceInfoService,
                                           DeviceInfoStorage& deviceInfo)
    : m_logger(logger),
      m_api(api),
      m_deviceInfoService(deviceInfoService),
      m_deviceInfo(deviceInfo) {}

QCoro::Task<> SubaccountRepository::initializeDeviceId() {
    // Ids are credentials of the backend: the ones an earlier run stored are masked too.
    const std::optional<QString> accountId = co_await m_deviceInfo.getAccountId();
    // Done before the device id is looked at, because the early return below would otherwise skip
    // it.
    if (accountId) m_logger.pinSecret(*accountId);
    const std::optional<QString> stored = co_await m_deviceInfo.getDeviceId();
    // An existing id is kept; generating another would make the device a new one to the backend.
    if (stored) {
        m_logger.pinSecret(*stored);
        m_logger.debug(
            QStringLiteral("subaccount_repository initializeDeviceId: existing device id found"));
        co_return;
    }
    const QString deviceId = co_await m_deviceInfoService.generateDeviceId();
    // Pinned before the save, so that anything logged while saving is already masked.
    m_logger.pinSecret(deviceId);
    co_await m_deviceInfo.saveDeviceId(deviceId);
    m_logger.debug(QStringLiteral(
        "subaccount_repository initializeDeviceId: new device id generated and saved"));
}

QCoro::Task<QList<QJsonObject>> SubaccountRepository::getSubaccount() {
    const std::optional<QString> accountId = co_await m_deviceInfo.getAccountId();
    // Without an account there is nothing to ask the backend for, so the list is built locally
    // from the device hash and name and always has one entry.
    if (!accountId) {
        const QString hash = co_await m_deviceInfoService.getDeviceHash();
        const QString name = m_deviceInfoService.getDeviceName();
        co_return QList<QJsonObject>{
            QJsonObject{{QStringLiteral("mac"), hash}, {QStringLiteral("device_name"), name}}};
    }
    co_return co_await m_api.getSubaccount(*accountId);
}

QCoro::Task<std::optional<QString>> SubaccountRepository::checkHasParentSubaccount() {
    const QString userId = co_await m_deviceInfo.getUserId();
    const std::optional<QString> parent = co_await m_api.checkHasParentSubaccount(userId);
    if (parent) {
        // Pinned before it is stored, as in initializeDeviceId. When no parent is found, the
        // account id already stored stays as it is.
        m_logger.pinSecret(*parent);
        co_await m_deviceInfo.saveAccountId(*parent);
    }
    co_return parent;
}

// The current user is the owner to which subAccount is added; the id is read at call time.
QCoro::Task<> SubaccountRepository::addSubaccount(QString subAccount, QString deviceName) {
    const QString userId = co_await m_deviceInfo.getUserId();
    co_await m_api.addSubaccount(userId, subAccount, deviceName);
}

QCoro::Task<> SubaccountRepository::deleteSubaccount(QString mac) {
    co_await m_api.deleteSubaccount(mac);
}

QCoro::Task<std::optional<QString>> SubaccountRepository::getDeviceId() {
    co_return co_await m_deviceInfo.getDeviceId();
}
