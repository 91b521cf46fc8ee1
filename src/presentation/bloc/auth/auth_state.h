#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "data/models/captcha_data_model.h"

namespace AuthStatusEnum {
Q_NAMESPACE
QML_ELEMENT
// The sign-in step. Views compare by name, never by number.
enum class AuthStatus {
    initial,
    enterEmail,
    qr,
    sendingCode,
    codeSent,
    resendCode,
    verifying,
    verified,
    errorEmail,
    errorCode,
    errorGoogle,
    errorDeviceLimit,
};
Q_ENUM_NS(AuthStatus)

// Why the sign-in screen was opened; it picks the screen's follow-up after a sign-in.
enum class AuthScreenMode { base, beforePurchase, onboarding, promoPopup, restore };
Q_ENUM_NS(AuthScreenMode)
}  // namespace AuthStatusEnum

using AuthStatus = AuthStatusEnum::AuthStatus;
using AuthScreenMode = AuthStatusEnum::AuthScreenMode;

// "AuthStatus.codeSent" and so on.
QString toString(AuthStatus status);

// The fields a copy may replace; a field not given keeps its value.
struct AuthStateChanges {
    std::optional<AuthStatus> status;
    std::optional<QString> email;
    std::optional<QString> errorMessage;
    std::optional<int> resendCounter;
    std::optional<AuthScreenMode> screenMode;
    std::optional<CaptchaDataModel> captchaData;
    std::optional<bool> isCaptchaLoading;
    std::optional<bool> isCaptchaVerifying;
    std::optional<bool> isCaptchaError;
    std::optional<bool> shouldCloseCaptchaPopup;
    std::optional<bool> isCaptchaRequiredError;
    std::optional<bool> isCaptchaCompleted;
};

// Where the sign-in stands: the step, the address the code went to, the last failure, the
// resend counter, why the screen was opened, and the slider puzzle.
struct AuthState {
    Q_GADGET
    QML_VALUE_TYPE(authState)
    Q_PROPERTY(AuthStatusEnum::AuthStatus status MEMBER status)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString errorMessage MEMBER errorMessage)
    Q_PROPERTY(QVariant resendCounter READ resendCounterValue)
    Q_PROPERTY(AuthStatusEnum::AuthScreenMode screenMode MEMBER screenMode)
    Q_PROPERTY(QVariant captchaData READ captchaDataValue)
    Q_PROPERTY(bool isCaptchaLoading MEMBER isCaptchaLoading)
    Q_PROPERTY(bool isCaptchaVerifying MEMBER isCaptchaVerifying)
    Q_PROPERTY(bool isCaptchaError MEMBER isCaptchaError)
    Q_PROPERTY(bool shouldCloseCaptchaPopup MEMBER shouldCloseCaptchaPopup)
    Q_PROPERTY(bool isCaptchaRequiredError MEMBER isCaptchaRequiredError)
    Q_PROPERTY(bool isCaptchaCompleted MEMBER isCaptchaCompleted)

public:
    AuthStatus status = AuthStatus::initial;
    QString email;
    QString errorMessage;
    std::optional<int> resendCounter;
    AuthScreenMode screenMode = AuthScreenMode::base;
    std::optional<CaptchaDataModel> captchaData;
    bool isCaptchaLoading = false;
    bool isCaptchaVerifying = false;
    bool isCaptchaError = false;
    bool shouldCloseCaptchaPopup = false;
    bool isCaptchaRequiredError = false;
    bool isCaptchaCompleted = false;

    AuthState copyWith(const AuthStateChanges& changes) const;

    QVariant resendCounterValue() const;  // seconds, or null
    // null, or {"id", "background" and "piece" (Base64 image bytes), "pieceY", "width",
    // "pieceSize"}.
    QVariant captchaDataValue() const;

    // Puzzles compare by id, as the model does.
    bool operator==(const AuthState&) const = default;
};

Q_DECLARE_METATYPE(AuthState)
