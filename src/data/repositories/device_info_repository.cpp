/*
 * Supplies the app's package information and passes the country lookup to the IP service. The
 * build's own values are cached in m_packageInfo after the first request, while the stored test
 * version is read again on each getPlatformInfo() call, so switching it takes effect without a
 * restart.
 */
#include "data/repositories/device_info_repository.h"

#include "app_version.h"
#include "core/utils/async/detached.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/remote/ip_api.h"

PackageInfo DeviceInfoRepository::currentPackageInfo() {
    // The names and the version of the program's version resource.
    const QString full = QStringLiteral(VOVE_APP_VERSION);
    PackageInfo info;
    info.appName = QStringLiteral("Vove ZAZ");
    info.packageName = QStringLiteral("Vove ZAZ");
    // The version string is split at its first '+': "1.4.2+37" gives version "1.4.2" and build
    // number "37". Without a '+', the version is the whole string and the build number is empty.
    info.version = full.section(QLatin1Char('+'), 0, 0);
    info.buildNumber = full.section(QLatin1Char('+'), 1);
    return info;
}

QCoro::Task<PackageInfo> DeviceInfoRepository::getPlatformInfo() {
    if (!m_packageInfo) m_packageInfo = currentPackageInfo();
    // A local copy: g++ 12 moves from a member named in co_return.
    PackageInfo info = *m_packageInfo;
    const std::optional<QString> testVersion = co_await getTestAppVersion();
    if (!testVersion) co_return info;
    m_logger.debug(QStringLiteral("update_app_cubit установлена тестовая версия приложения = ") +
                   *testVersion);
    // Only the local copy is changed, so the cached member keeps the build's real version and it
    // shows again once the test version is removed. The build number stays that of the build.
    info.version = *testVersion;
    co_return info;
}

QCoro::Task<std::optional<QString>> DeviceInfoRepository::getTestAppVersion() {
    co_return co_await m_appVersionStorage.getTestAppVersion();
}

QCoro::Task<> DeviceInfoRepository::saveTestAppVersion() {
    const std::optional<QString> testVersion = co_await getTestAppVersion();
    // The stored value decides the direction: a present one is removed, an absent one is saved.
    if (testVersion)
        runDetached(m_appVersionStorage.removeTestAppVersion(),
                    QStringLiteral("device_info_repository removeTestAppVersion"));
    else
        runDetached(m_appVersionStorage.saveTestAppVersion(),
                    QStringLiteral("device_info_repository saveTestAppVersion"));
}

QCoro::Task<std::optional<QString>> DeviceInfoRepository::getIpCountryCode() {
    co_return co_await m_ipApi.getIpCountryCode();
}

QCoro::Task<bool> DeviceInfoRepository::checkHaveRussianPaymentMethods() {
    co_return true;
}
