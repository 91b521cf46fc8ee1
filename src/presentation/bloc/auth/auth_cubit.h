#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/auth/auth_state.h"
#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class AuthRepository;
class ClockTimer;
class FirebaseAuth;
class GoogleAuthListener;
class LanguageRepository;
class SubscriptionLoader;

// Where the Google sign-in sends the browser and listens for its return.
struct GoogleAuthSettings {
    // Google's authorization page.
    QString authorizationEndpoint;
    // The web client id of the app's Google project.
    QString clientId;
    // The loopback port of the redirect.
    quint16 port = 3000;

    // The build-time settings.
    static GoogleAuthSettings fromSettings();
};

// The user cancelled on Google's page.
class GoogleAuthCancelledException : public std::runtime_error {
public:
    GoogleAuthCancelledException() : std::runtime_error("Google sign-in cancelled by user") {}
};
// No redirect arrived within the time limit.
class GoogleAuthTimeoutException : public std::runtime_error {
public:
    GoogleAuthTimeoutException() : std::runtime_error("Google sign-in timed out") {}
};
// A newer attempt took over the listener (or the sign-in holder closed).
class GoogleAuthAbortedException : public std::runtime_error {
public:
    GoogleAuthAbortedException()
        : std::runtime_error("Google sign-in replaced by a newer attempt") {}
};

// The sign-in: the slider captcha, the e-mail code with its resend counter, the six code boxes,
// Google sign-in over a loopback listener, and signing out. Owns the e-mail input and the six
// code boxes the sign-in screens bind to (an empty box holds one blank).
class AuthCubit : public CUBIT_BASE(AuthState), public LocatorSingleton<AuthCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(AuthState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString emailText READ emailText WRITE setEmailText NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList codeDigits READ codeDigits NOTIFY fieldsChanged)

public:
    static constexpr int kCodeLength = 6;
    static constexpr int kResendSeconds = 60;
    static constexpr std::chrono::milliseconds kVerificationDelay{500};
    static constexpr std::chrono::seconds kGoogleTimeLimit{120};
    static constexpr std::chrono::seconds kListenerCloseDelay{1};

    AuthCubit(AppLogger& logger, AuthRepository& repository, SubscriptionLoader& subscription,
              LanguageRepository& language, FirebaseAuth& firebase, GoogleAuthSettings google,
              QObject* parent = nullptr);
    ~AuthCubit() override;

    Q_INVOKABLE void setAuthStatus(AuthStatusEnum::AuthStatus status);
    Q_INVOKABLE void setAuthScreenMode(AuthStatusEnum::AuthScreenMode mode);
    // Validates the trimmed e-mail input; an invalid one is reported and the input emptied.
    Q_INVOKABLE bool checkIsEmailValid();

    QCoro::Task<> registerUser();
    QCoro::Task<> resendCode();
    QCoro::Task<> submitVerification();
    QCoro::Task<> getCaptchaData();
    QCoro::Task<> sendCaptchaPuzzlePartPosition(double x);
    QCoro::Task<> exitAccount();
    QCoro::Task<> authWithGoogle();

    // The Google ID token of one browser sign-in; throws its failure.
    QCoro::Task<QString> getGoogleAuthTokenWithOAuth();
    // The redirect address for the configured port.
    QString redirectUri() const;

    Q_INVOKABLE void updateCodeDigit(const QString& text, int index);
    Q_INVOKABLE void handlePasteCode(const QStringList& digits);
    Q_INVOKABLE void resetState();
    Q_INVOKABLE void resetInputs();
    Q_INVOKABLE void resetCodeControllers();

    QString emailText() const { return m_emailText; }
    void setEmailText(const QString& text);
    QStringList codeDigits() const { return m_codeDigits; }

    Q_INVOKABLE QCoro::QmlTask startRegisterUser() { return startOperation(registerUser()); }
    Q_INVOKABLE QCoro::QmlTask startResendCode() { return startOperation(resendCode()); }
    Q_INVOKABLE QCoro::QmlTask startGetCaptchaData() { return startOperation(getCaptchaData()); }
    Q_INVOKABLE QCoro::QmlTask startAuthWithGoogle() { return startOperation(authWithGoogle()); }

Q_SIGNALS:
    void fieldsChanged();

protected:
    void onClose() override;

private:
    QCoro::Task<> completeVerification();
    QCoro::Task<> requestCodeAgain(QString email, std::optional<QString> captchaId);
    QCoro::Task<> loadCaptchaData();
    QCoro::Task<> checkCaptchaPosition(QString captchaId, double x);
    void handleVerificationError(const QString& failure);
    void startResendTimer();
    void tickResendTimer();
    void cancelResendTimer();
    void setCodeDigit(int index, const QString& text);
    QCoro::Task<QString> runGoogleAttempt(std::shared_ptr<GoogleAuthListener> listener,
                                          QString state, QString codeVerifier);
    QString authorizationUrl(const QString& redirect, const QString& state,
                             const QString& codeChallenge) const;
    void abortGoogleAttempt();

    AppLogger& m_logger;
    AuthRepository& m_repository;
    SubscriptionLoader& m_subscription;
    LanguageRepository& m_language;
    FirebaseAuth& m_firebase;
    GoogleAuthSettings m_google;

    QString m_emailText;
    QStringList m_codeDigits;
    std::unique_ptr<ClockTimer> m_resendTimer;
    // Set from the first press until the verification ends, so a second press within the
    // wait does nothing.
    bool m_isSubmitting = false;
    // The listener of the attempt that runs now; each attempt closes only its own.
    QPointer<GoogleAuthListener> m_googleListener;
};
