#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QUrl>
#include <memory>
#include <stdexcept>

class HttpClient;

// A refusal of Firebase Authentication (its error message, such as "INVALID_IDP_RESPONSE"), or
// a reply that could not be read.
class FirebaseAuthException : public std::runtime_error {
public:
    explicit FirebaseAuthException(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// Firebase Authentication as far as the Google sign-in needs it: signing in with a Google
// credential. Only success or failure matters to the caller.
class FirebaseAuth {
public:
    virtual ~FirebaseAuth() = default;
    // Throws on any failure.
    virtual QCoro::Task<> signInWithGoogleCredential(QString idToken, QString accessToken) = 0;
};

// Firebase Authentication's public REST interface: "accounts:signInWithIdp" of the identity
// toolkit with the project's web API key. It has its own HTTP client, as Firebase's own client
// library has, so the tokens never pass the app's request logging.
class RestFirebaseAuth : public FirebaseAuth {
public:
    // `identityToolkitOrigin` is the scheme and host of the identity toolkit.
    RestFirebaseAuth(QString apiKey, QUrl identityToolkitOrigin);
    ~RestFirebaseAuth() override;

    QCoro::Task<> signInWithGoogleCredential(QString idToken, QString accessToken) override;

    // The build-time options and address.
    static std::unique_ptr<RestFirebaseAuth> fromSettings();

private:
    QString m_apiKey;
    QUrl m_origin;
    std::unique_ptr<HttpClient> m_client;
};
