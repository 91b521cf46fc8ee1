#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QVariantMap>
#include <optional>

#include "core/utils/services/device_info_service.h"

class AppLogger;
class IpApi;
class AppVersionStorage;

// What the platform says about the running app.
struct PackageInfo {
    QString appName;
    QString packageName;
    QString version;
    QString buildNumber;
    QString buildSignature;
    // The store the app was installed from; none for a direct install.
    std::optional<QString> installerStore;

    bool operator==(const PackageInfo&) const = default;
};

// The device details, the app's package information (or the developer's test version), the
// country of the caller's address and the user's country code.
class DeviceInfoRepository : public DeviceDetailsHolder {
public:
    DeviceInfoRepository(AppLogger& logger, IpApi& ipApi, AppVersionStorage& appVersionStorage)
        : m_logger(logger), m_ipApi(ipApi), m_appVersionStorage(appVersionStorage) {}

    // Filled at start-up by the device service: {"id", "name"}, empty when unreadable.
    QVariantMap deviceDetails() const override { return m_deviceDetails; }
    void setDeviceDetails(const QVariantMap& details) override { m_deviceDetails = details; }

    // Read once per process; with a stored test version, a copy carrying that version.
    QCoro::Task<PackageInfo> getPlatformInfo();
    QCoro::Task<std::optional<QString>> getTestAppVersion();
    // Toggles the developer's test version; the write is not awaited.
    QCoro::Task<> saveTestAppVersion();

    // Kept in memory only.
    void saveUserCountryCode(const QString& code) { m_userCountryCode = code; }
    QString userCountryCode() const { return m_userCountryCode; }
    QCoro::Task<std::optional<QString>> getIpCountryCode();
    QCoro::Task<bool> checkHaveRussianPaymentMethods();

    // The package information of this build.
    static PackageInfo currentPackageInfo();

private:
    AppLogger& m_logger;
    IpApi& m_ipApi;
    AppVersionStorage& m_appVersionStorage;
    QVariantMap m_deviceDetails;
    std::optional<PackageInfo> m_packageInfo;
    QString m_userCountryCode;
};
