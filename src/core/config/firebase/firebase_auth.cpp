/*
 * Exchanges a Google credential for a Firebase sign-in with one JSON POST and reduces the outcome
 * to a plain return or a FirebaseAuthException. The tokens are form-encoded into a string inside
 * the JSON body, while the API key travels in the query. Failures of the HTTP client are
 * translated, so callers need to know only one exception type for a refused or failed request.
 */
#include "core/config/firebase/firebase_auth.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <chrono>
#include <optional>

#include "core/config/firebase/firebase_core.h"
#include "core/config/http/http_client.h"
#include "core/utils/constant/outside_services.h"

namespace {

// The reply's {"error": {"message": ...}}, else a fixed text.
QString errorMessageOf(const std::optional<HttpResponse>& response) {
    // Data that is not a JSON object, such as an HTML error page, turns into an empty object here
    // and ends at the fixed text.
    if (response && response->hasData()) {
        const QJsonObject error = response->data.toObject().value(u"error").toObject();
        const QString message = error.value(u"message").toString();
        if (!message.isEmpty()) return message;
    }
    return QStringLiteral("Firebase sign-in failed");
}

// Encodes `&`, `=` and `+` too, so a token cannot end its own pair and a plus is not read as a
// space.
QByteArray formValue(const QString& value) {
    return QUrl::toPercentEncoding(value);
}

}  // namespace

RestFirebaseAuth::RestFirebaseAuth(QString apiKey, QUrl identityToolkitOrigin)
    : m_apiKey(std::move(apiKey)),
      m_origin(std::move(identityToolkitOrigin)),
      m_client(std::make_unique<HttpClient>(HttpClient::sharedOptions())) {}

// Defined here because HttpClient is only forward-declared in the header, and unique_ptr needs the
// complete type to delete it.
RestFirebaseAuth::~RestFirebaseAuth() = default;

std::unique_ptr<RestFirebaseAuth> RestFirebaseAuth::fromSettings() {
    return std::make_unique<RestFirebaseAuth>(FirebaseOptions::compiled().apiKey,
                                              QUrl(OutsideServices::identityToolkitUrl()));
}

QCoro::Task<> RestFirebaseAuth::signInWithGoogleCredential(QString idToken, QString accessToken) {
    if (m_apiKey.isEmpty()) throw FirebaseAuthException(QStringLiteral("No Firebase API key"));
    QUrl url = m_origin;
    // Drops one trailing slash before appending: "/base/" and "/base" both give
    // "/base/v1/accounts:signInWithIdp".
    url.setPath(url.path().chopped(url.path().endsWith(u'/') ? 1 : 0) +
                QStringLiteral("/v1/accounts:signInWithIdp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), QString::fromLatin1(formValue(m_apiKey)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);

    // The Google credential, as the identity toolkit takes it: a form-encoded "postBody".
    QByteArray postBody = "providerId=google.com";
    // An empty token is left out entirely instead of being sent as an empty value.
    if (!idToken.isEmpty()) postBody += "&id_token=" + formValue(idToken);
    if (!accessToken.isEmpty()) postBody += "&access_token=" + formValue(accessToken);
    const QJsonObject body{{QStringLiteral("postBody"), QString::fromLatin1(postBody)},
                           {QStringLiteral("requestUri"), QStringLiteral("http://localhost")},
                           {QStringLiteral("returnIdpCredential"), true},
                           {QStringLiteral("returnSecureToken"), true}};

    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = HttpBody::fromJson(body);
    std::optional<HttpResponse> failed;
    bool failedWithoutReply = false;
    try {
        co_await m_client->fetch(std::move(request));
        co_return;
    } catch (const HttpException& e) {
        failed = e.response;
        failedWithoutReply = !e.response;
    }
    // Covers each failure without a reply, time-outs included; only a real reply is searched for a
    // message.
    if (failedWithoutReply) throw FirebaseAuthException(QStringLiteral("Firebase network error"));
    throw FirebaseAuthException(errorMessageOf(failed));
}
