/*
 * Imitates Google's OAuth sign-in with an authorization page and a token endpoint. The page checks
 * the request, issues a numbered code and redirects to the app at once; the app then posts that
 * code to get fixed tokens. Both handlers share one GoogleAuthState, in which the page records the
 * redirect and challenge that the token endpoint later compares. An issued code works for one
 * exchange attempt, while a code the page never issued can also be accepted, which lets a test
 * skip the page.
 */
#include "routes_google_auth.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <memory>

#include "backend_routes.h"
#include "dev_backend.h"

namespace devbackend {

namespace {

// What the authorization request promised and the token request has to match.
struct IssuedCode {
    QString redirectUri;
    QString codeChallenge;  // empty: none was sent
};

struct GoogleAuthState {
    int nextCode = 1;
    QHash<QString, IssuedCode> codes;  // issued and not yet exchanged
};

Reply oauthError(const QString& error, const QString& description) {
    return Reply::json(QJsonObject{{QStringLiteral("error"), error},
                                   {QStringLiteral("error_description"), description}},
                       400);
}

Reply tokenReply() {
    return Reply::json(QJsonObject{
        {QStringLiteral("access_token"), QStringLiteral("ya29.fake-access-token")},
        {QStringLiteral("expires_in"), 3599},
        {QStringLiteral("scope"),
         QStringLiteral("openid https://www.googleapis.com/auth/userinfo.email")},
        {QStringLiteral("token_type"), QStringLiteral("Bearer")},
        {QStringLiteral("id_token"), fake::kGoogleIdToken},
    });
}

// The S256 transform of PKCE: SHA-256, then URL-safe base64 without padding. The 32-byte digest
// becomes 43 characters, and a trailing "=" would make every comparison fail.
QString s256(const QString& verifier) {
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Only the app's own loopback redirect is accepted, as Google accepts only registered ones.
bool isLoopbackRedirect(const QString& text) {
    // url.port() is -1 when no port is written, so a redirect to port 51234 passes and one without
    // a port fails. A query is refused because the handler appends its own "?" to this text.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"http" && url.host() == u"127.0.0.1" &&
           url.port() > 0 && url.path() == u"/callback" && !url.hasQuery();
}

}  // namespace

void addGoogleAuthRoutes(DevBackend& backend) {
    auto state = std::make_shared<GoogleAuthState>();

    // The authorization page: the user "agrees" at once and the browser goes back to the app.
    backend.addRoute(
        QStringLiteral("GET"), QStringLiteral("/o/oauth2/v2/auth"), [state](const Request& r) {
            // Undoes percent-encoding, but QUrlQuery leaves "+" as it is, so spaces between scopes
            // have to arrive as "%20".
            const auto value = [&r](const char* name) {
                return r.query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
            };
            const QString redirect = value("redirect_uri");
            const QString challenge = value("code_challenge");
            const QString method = value("code_challenge_method");
            // The challenge is optional, but once sent it needs the method S256; "plain" or a
            // missing method is refused. The scope is split so that "openid" must be a whole word.
            const bool valid = value("response_type") == u"code" && !value("client_id").isEmpty() &&
                               isLoopbackRedirect(redirect) &&
                               value("scope").split(u' ').contains(QStringLiteral("openid")) &&
                               (challenge.isEmpty() || method == u"S256");
            // Answers directly instead of redirecting, since the redirect address may itself be
            // the invalid part.
            if (!valid)
                return Reply::text("Error 400: invalid_request", 400, "text/html; charset=utf-8");
            // Codes hold a "/" as Google's do, so the redirect carries "%2F".
            const QString code = QStringLiteral("4/0Afake-%1").arg(state->nextCode++);
            state->codes.insert(code, {redirect, challenge});
            QUrlQuery back;
            // Encoded beforehand because QUrlQuery would leave a "/" in the value as it is. The
            // first code, "4/0Afake-1", travels as "4%2F0Afake-1".
            back.addQueryItem(QStringLiteral("code"),
                              QString::fromLatin1(QUrl::toPercentEncoding(code)));
            // Returned unchanged so the app can match the answer to its request, and left out when
            // the app sent none.
            if (r.query.hasQueryItem(QStringLiteral("state")))
                back.addQueryItem(QStringLiteral("state"),
                                  QString::fromLatin1(QUrl::toPercentEncoding(value("state"))));
            back.addQueryItem(QStringLiteral("scope"), QStringLiteral("email%20profile%20openid"));
            Reply reply = Reply::text("", 302, "text/html; charset=utf-8");
            reply.headers.append(
                {"Location", (redirect + u'?' + back.query(QUrl::FullyEncoded)).toUtf8()});
            return reply;
        });

    // The token endpoint, now aware of the codes the page issued.
    backend.addRoute(
        QStringLiteral("POST"), QStringLiteral("/oauth2/token"), [state](const Request& r) {
            const QUrlQuery form(QString::fromUtf8(r.body));
            const auto value = [&form](const char* name) {
                return form.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
            };
            const QString code = value("code");
            // A code starting with "invalid" is always refused, which gives tests a simple way to
            // provoke the error.
            const bool basic = value("grant_type") == u"authorization_code" && !code.isEmpty() &&
                               !code.startsWith(QStringLiteral("invalid")) &&
                               !value("client_id").isEmpty() && !value("redirect_uri").isEmpty();
            if (!basic)
                return oauthError(QStringLiteral("invalid_grant"), QStringLiteral("Bad Request"));
            const auto issued = state->codes.constFind(code);
            if (issued == state->codes.constEnd()) {
                // The prefix must stay the same as in the codes the page issues; otherwise a used
                // code would fall through and get tokens again.
                if (code.startsWith(QStringLiteral("4/0Afake-")))  // issued once, already used
                    return oauthError(QStringLiteral("invalid_grant"),
                                      QStringLiteral("Bad Request"));
                return tokenReply();
            }
            // Copied first, because removing the entry invalidates the iterator.
            const IssuedCode expected = issued.value();
            // Removed before the checks below, so a failed attempt also uses up the code: a retry
            // with the right verifier gets invalid_grant.
            state->codes.remove(code);
            if (value("redirect_uri") != expected.redirectUri)
                return oauthError(QStringLiteral("redirect_uri_mismatch"),
                                  QStringLiteral("Bad Request"));
            // Without a stored challenge the verifier is not looked at. With one, a missing
            // verifier is hashed as empty text and does not match.
            if (!expected.codeChallenge.isEmpty() &&
                s256(value("code_verifier")) != expected.codeChallenge)
                return oauthError(QStringLiteral("invalid_grant"),
                                  QStringLiteral("Missing code verifier."));
            return tokenReply();
        });
}

}  // namespace devbackend
