#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QString>
#include <optional>

#include "data/models/captcha_data_model.h"

class AppLogger;
class AuthApi;
class DeviceInfoStorage;
class DeviceInfoService;

// Sign-in: the captcha, the e-mail code, Google sign-in, and the account id that results.
class AuthRepository {
public:
    AuthRepository(AppLogger& logger, AuthApi& api, DeviceInfoStorage& deviceInfo,
                   DeviceInfoService& deviceInfoService);

    // The account id when signed in, else the device id, else "".
    QCoro::Task<QString> getUserId();
    QCoro::Task<std::optional<QString>> getAccountId();
    QCoro::Task<std::optional<QString>> getDeviceId();
    // Signs out: the device id is the user id again.
    QCoro::Task<> delAccountId();
    // Throws AppException when the system gives no computer name.
    QString getDeviceName();

    QCoro::Task<CaptchaDataModel> getCaptchaData();
    // x is rounded to the nearest integer, halves away from zero.
    QCoro::Task<> sendCaptchaPuzzlePartPosition(QString captchaId, double x);
    QCoro::Task<> registerUser(QString email, std::optional<QString> captchaId);
    // Fails with "Invalid verification code" when the backend gives an empty account id.
    QCoro::Task<> verifyUserCode(QString email, QString code);
    // Fails with "No device id" before any request when the device has none, and with
    // "No account id received" when the backend gives an empty account id.
    QCoro::Task<> authWithGoogle(QString idToken);
    // From then on the account id is the user id.
    QCoro::Task<> saveAccountId(QString accountId);
    QCoro::Task<QJsonObject> getOAuthTokens(QString code, QString redirectUri,
                                            std::optional<QString> codeVerifier = std::nullopt);

private:
    AppLogger& m_logger;
    AuthApi& m_api;
    DeviceInfoStorage& m_deviceInfo;
    DeviceInfoService& m_deviceInfoService;
};
