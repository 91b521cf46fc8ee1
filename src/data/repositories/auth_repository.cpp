/*
 * Runs the sign-in steps against AuthApi and keeps the resulting account id in DeviceInfoStorage.
 * The e-mail code and Google sign-in are separate ways in, but both check the account id for
 * emptiness and end in saveAccountId, which registers it with the logger before storing it. The
 * remaining methods mostly pass calls through to the storage, the API or the device service.
 */
#include "data/repositories/auth_repository.h"

#include <cmath>
#include <stdexcept>

#include "core/utils/logger/app_logger.h"
#include "core/utils/services/device_info_service.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/auth_api.h"

AuthRepository::AuthRepository(AppLogger& logger, AuthApi& api, DeviceInfoStorage& deviceInfo,
                               DeviceInfoService& deviceInfoService)
    : m_logger(logger),
      m_api(api),
      m_deviceInfo(deviceInfo),
      m_deviceInfoService(deviceInfoService) {}

QCoro::Task<QString> AuthRepository::getUserId() {
    co_return co_await m_deviceInfo.getUserId();
}

QCoro::Task<std::optional<QString>> AuthRepository::getAccountId() {
    co_return co_await m_deviceInfo.getAccountId();
}

QCoro::Task<std::optional<QString>> AuthRepository::getDeviceId() {
    co_return co_await m_deviceInfo.getDeviceId();
}

// Removes the stored id alone; no request goes to the backend.
QCoro::Task<> AuthRepository::delAccountId() {
    co_await m_deviceInfo.delAccountId();
}

QString AuthRepository::getDeviceName() {
    return m_deviceInfoService.getDeviceName();
}

QCoro::Task<CaptchaDataModel> AuthRepository::getCaptchaData() {
    co_return co_await m_api.getCaptchaData();
}

QCoro::Task<> AuthRepository::sendCaptchaPuzzlePartPosition(QString captchaId, double x) {
    const qint64 position = std::llround(x);  // halves away from zero
    co_await m_api.sendCaptchaPuzzlePartPosition(captchaId, position);
}

QCoro::Task<> AuthRepository::registerUser(QString email, std::optional<QString> captchaId) {
    // A missing device id is passed on as it is, whereas authWithGoogle refuses to go on without
    // one.
    const std::optional<QString> deviceId = co_await m_deviceInfo.getDeviceId();
    const QString deviceName = getDeviceName();
    co_await m_api.registerUser(email, deviceId, deviceName, captchaId);
}

QCoro::Task<> AuthRepository::verifyUserCode(QString email, QString code) {
    const QString accountId = co_await m_api.verifyCode(email, code);
    // An empty id must not be stored, so it is turned into a failure before saveAccountId is
    // reached.
    if (accountId.isEmpty()) throw std::runtime_error("Invalid verification code");
    co_await saveAccountId(accountId);
}

QCoro::Task<> AuthRepository::authWithGoogle(QString idToken) {
    const std::optional<QString> deviceId = co_await m_deviceInfo.getDeviceId();
    // Read before the device id is checked, so when both are missing the failure is the one about
    // the computer name.
    const QString deviceName = getDeviceName();
    if (!deviceId) throw std::runtime_error("No device id");
    const QString accountId = co_await m_api.authWithGoogle(*deviceId, deviceName, idToken);
    if (accountId.isEmpty()) throw std::runtime_error("No account id received");
    co_await saveAccountId(accountId);
}

QCoro::Task<> AuthRepository::saveAccountId(QString accountId) {
    // The account id is a credential of the backend: it never reaches the log.
    m_logger.pinSecret(accountId);
    // Comes after the pinning, so the logger already knows the value while the write is under way.
    co_await m_deviceInfo.saveAccountId(accountId);
}

// Returns the token reply as received; nothing is stored here, and signing in with the id token is
// a separate call to authWithGoogle.
QCoro::Task<QJsonObject> AuthRepository::getOAuthTokens(QString code, QString redirectUri,
                                                        std::optional<QString> codeVerifier) {
    co_return co_await m_api.getOAuthTokens(code, redirectUri, codeVerifier);
}
