/*
 * Runs the sign-in calls against the backend and the code exchange at the OAuth token endpoint.
 * The backend calls go through ApiRequester, so failures and statuses follow its conventions;
 * verifyCode and authWithGoogle are the two that end in an account id. getOAuthTokens goes around
 * that path: it calls the HTTP client directly, takes any 2xx reply and gives client failures its
 * own text.
 */
#include "data/datasource/remote/auth_api.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <stdexcept>

#include "core/config/http/http_client.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/constant/outside_services.h"
#include "core/utils/json/json_reader.h"

namespace {

// An absent value goes in as an explicit null, since an undefined QJsonValue would make
// QJsonObject leave the key out.
QJsonValue textOrNull(const std::optional<QString>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// A decimal integer with an optional sign, as the code field accepts it ("0042" is 42).
qint64 parseCode(const QString& code) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    const qint64 value = code.toLongLong(&ok, 10);
    // Both checks are needed. The pattern refuses text that toLongLong would take, such as " 42"
    // with a leading blank, while ok catches numbers beyond 64 bits, such as 9223372036854775808.
    if (!decimal.match(code).hasMatch() || !ok)
        throw std::invalid_argument("Invalid radix-10 number: " + code.toStdString());
    return value;
}

QString accountIdOf(const HttpResponse& response, const QString& operation) {
    // The shape is checked first, so a reply that is no object fails with the operation's name in
    // its message.
    return JsonReader(replyObject(response, operation), "AuthApi")
        .requireString(QStringLiteral("account_id"));
}

}  // namespace

AuthApi::AuthApi(HttpClient& client, DioService& dio)
    : m_api(client, dio, QStringLiteral("auth_api")) {
    // Read once, at construction: a later change of the configured value has no effect here,
    // whereas apiurl::backend reads its base on each call. An empty setting falls back to Google's
    // address.
    const QString configured = OutsideServices::googleTokenUrl();
    m_tokenEndpoint = QUrl(configured.isEmpty() ? kGoogleTokenEndpoint : configured);
}

QCoro::Task<CaptchaDataModel> AuthApi::getCaptchaData() {
    HttpRequest request =
        makeApiRequest("POST", apiurl::backend(QStringLiteral("/captcha/generate?quality=high")));
    // The closing false leaves the status out: a 204 raises "Captcha generate error" alone.
    ApiOperation operation{QStringLiteral("getCaptchaData"),
                           QStringLiteral("Captcha generate error"), false};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    co_return CaptchaDataModel::fromJson(replyObject(response, operation.logName));
}

QCoro::Task<> AuthApi::sendCaptchaPuzzlePartPosition(QString captchaId, qint64 x) {
    const QJsonObject body{{QStringLiteral("captcha_id"), captchaId},
                           {QStringLiteral("x_position"), x}};
    HttpRequest request = makeApiRequest("POST", apiurl::backend(QStringLiteral("/captcha/verify")),
                                         HttpBody::fromJson(body));
    // This text is raised only for a 2xx status other than 200. A refusal with a 4xx status takes
    // the failure path and arrives as a DioErrorModel.
    ApiOperation operation{
        QStringLiteral("sendCaptchaPuzzlePartPosition"),
        QStringLiteral("Invalid captcha ID, max attempts exceeded, or incorrect position"), false};
    co_await m_api.send(std::move(request), operation);
}

QCoro::Task<> AuthApi::registerUser(QString email, std::optional<QString> deviceId,
                                    QString deviceName, std::optional<QString> captchaId) {
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("device_id"), textOrNull(deviceId)},
                           {QStringLiteral("device_name"), deviceName},
                           {QStringLiteral("captcha_id"), textOrNull(captchaId)}};
    HttpRequest request =
        makeApiRequest("POST", apiurl::backend(QStringLiteral("/auth")), HttpBody::fromJson(body));
    // appendStatus keeps its default here, so a 202 reads "Auth Unexpected error: 202".
    ApiOperation operation{QStringLiteral("registerUser"),
                           QStringLiteral("Auth Unexpected error: ")};
    co_await m_api.send(std::move(request), operation);
}

QCoro::Task<QString> AuthApi::verifyCode(QString email, QString code) {
    // Parsed inside the coroutine, so a malformed code reaches the caller as an exception when the
    // task is awaited, not at the call itself.
    const qint64 token = parseCode(code);
    const QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("token"), token}};
    HttpRequest request = makeApiRequest("POST", apiurl::backend(QStringLiteral("/auth/verify")),
                                         HttpBody::fromJson(body));
    ApiOperation operation{QStringLiteral("verifyCode"),
                           QStringLiteral("Invalid token or validation error"), false};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    co_return accountIdOf(response, operation.logName);
}

QCoro::Task<QString> AuthApi::authWithGoogle(QString deviceId, QString deviceName,
                                             QString idToken) {
    const QJsonObject body{{QStringLiteral("id_token"), idToken},
                           {QStringLiteral("device_id"), deviceId},
                           {QStringLiteral("device_name"), deviceName}};
    HttpRequest request = makeApiRequest("POST", apiurl::backend(QStringLiteral("/auth/google")),
                                         HttpBody::fromJson(body));
    ApiOperation operation{QStringLiteral("authWithGoogle"), QStringLiteral("Invalid Google token"),
                           false};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    co_return accountIdOf(response, operation.logName);
}

QCoro::Task<QJsonObject> AuthApi::getOAuthTokens(QString code, QString redirectUri,
                                                 std::optional<QString> codeVerifier) {
    QList<QPair<QString, QString>> fields{
        {QStringLiteral("code"), code},
        {QStringLiteral("client_id"), ApiConstant::googleAuthIdWeb()},
        {QStringLiteral("client_secret"), ApiConstant::googleAuthWebSecret()},
        {QStringLiteral("redirect_uri"), redirectUri},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
    };
    if (codeVerifier) fields.append({QStringLiteral("code_verifier"), *codeVerifier});
    HttpRequest request = makeApiRequest("POST", m_tokenEndpoint, HttpBody::fromForm(fields));

    // ApiRequester is bypassed because it would pass a failure to DioService and raise that error
    // instead of the text below. Only HttpException is converted; another exception leaves this
    // method unchanged.
    std::optional<HttpResponse> response;
    std::optional<HttpException> failure;
    try {
        response = co_await m_api.client().fetch(std::move(request));
    } catch (const HttpException& e) {
        failure = e;
    }
    if (failure) {
        // Google's error replies carry no credentials, only the reason.
        QString body = QStringLiteral("null");
        // A failure without a reply, such as a lost connection, keeps the word null: "OAuth Token
        // Error: null". Otherwise the text of the reply's data takes its place.
        if (failure->response && failure->response->hasData())
            body = JsonReader::textOf(failure->response->data);
        throw std::runtime_error(("OAuth Token Error: " + body).toStdString());
    }
    // A 2xx reply that is not a JSON object fails here with a TypeError, not with the OAuth text.
    co_return replyObject(*response, QStringLiteral("getOAuthTokens"));
}
