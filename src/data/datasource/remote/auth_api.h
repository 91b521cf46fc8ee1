#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <optional>

#include "data/datasource/remote/api_request.h"
#include "data/models/captcha_data_model.h"

class HttpClient;
class DioService;

// Sign-in: the slider captcha, the e-mail code, sign-in with a Google ID token, and the
// authorization-code exchange at Google's token endpoint that comes before it.
class AuthApi {
public:
    static inline const QString kGoogleTokenEndpoint =
        QStringLiteral("https://oauth2.googleapis.com/token");

    AuthApi(HttpClient& client, DioService& dio);

    // POST /captcha/generate?quality=high.
    QCoro::Task<CaptchaDataModel> getCaptchaData();
    // POST /captcha/verify {"captcha_id", "x_position"}.
    QCoro::Task<> sendCaptchaPuzzlePartPosition(QString captchaId, qint64 x);
    // POST /auth {"email", "device_id", "device_name", "captcha_id"}; absent ids go as null.
    QCoro::Task<> registerUser(QString email, std::optional<QString> deviceId, QString deviceName,
                               std::optional<QString> captchaId);
    // POST /auth/verify {"email", "token": the code as a number}; the account id. A code that is
    // not a decimal integer fails (std::invalid_argument) before anything is sent.
    QCoro::Task<QString> verifyCode(QString email, QString code);
    // POST /auth/google {"id_token", "device_id", "device_name"}; the account id.
    QCoro::Task<QString> authWithGoogle(QString deviceId, QString deviceName, QString idToken);
    // The authorization-code grant at the token endpoint; any 2xx reply object is returned.
    // A failure raises the bare text error "OAuth Token Error: <reply body or null>".
    // `codeVerifier` proves that this client asked for the code (PKCE); sent only when given.
    QCoro::Task<QJsonObject> getOAuthTokens(QString code, QString redirectUri,
                                            std::optional<QString> codeVerifier = std::nullopt);

    // The build-time token endpoint (Google's in a release) unless a test points it elsewhere.
    void setTokenEndpoint(const QUrl& url) { m_tokenEndpoint = url; }
    QUrl tokenEndpoint() const { return m_tokenEndpoint; }

private:
    ApiRequester m_api;
    QUrl m_tokenEndpoint;
};
