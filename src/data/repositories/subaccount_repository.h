#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class AppLogger;
class SubaccountApi;
class DeviceInfoService;
class DeviceInfoStorage;

// The device id, the devices of the account and the parent account of this device.
class SubaccountRepository {
public:
    SubaccountRepository(AppLogger& logger, SubaccountApi& api,
                         DeviceInfoService& deviceInfoService, DeviceInfoStorage& deviceInfo);

    // Once at start-up: makes and stores a device id when there is none.
    QCoro::Task<> initializeDeviceId();
    // Without an account, this device alone ({"mac", "device_name"}) and no request.
    QCoro::Task<QList<QJsonObject>> getSubaccount();
    // A parent account found is stored as the account id, so the device acts for it.
    QCoro::Task<std::optional<QString>> checkHasParentSubaccount();
    QCoro::Task<> addSubaccount(QString subAccount, QString deviceName);
    QCoro::Task<> deleteSubaccount(QString mac);
    QCoro::Task<std::optional<QString>> getDeviceId();

private:
    AppLogger& m_logger;
    SubaccountApi& m_api;
    DeviceInfoService& m_deviceInfoService;
    DeviceInfoStorage& m_deviceInfo;
};
