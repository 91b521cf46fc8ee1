/*
 * Posts promo codes and referral codes to the backend and reports the granted days or plain
 * success. Both methods send a JSON body through the shared requester, and a failed request
 * reaches the caller as an exception, not as a return value.
 */
#include "data/datasource/remote/promocode_api.h"

#include "core/config/http/http_client.h"
#include "core/utils/json/json_reader.h"

PromocodeApi::PromocodeApi(HttpClient& client, DioService& dio)
    : m_api(client, dio, QStringLiteral("promocode_api")) {}

QCoro::Task<qint64> PromocodeApi::verifyPromoCode(std::optional<QString> deviceId,
                                                  QString promocode) {
    // Without a device id the "mac" key is still sent, as JSON null; an id that is present but
    // empty is sent as "".
    const QJsonObject body{
        {QStringLiteral("mac"), deviceId ? QJsonValue(*deviceId) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("promocode"), promocode},
    };
    HttpRequest request = makeApiRequest(
        "POST", apiurl::backend(QStringLiteral("/promocode/apply")), HttpBody::fromJson(body));
    ApiOperation operation{QStringLiteral("verifyPromoCode"), QStringLiteral("Unexpected error: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    co_return JsonReader(replyObject(response, operation.logName), "PromoCode")
        .requireInt(QStringLiteral("days"));
}

QCoro::Task<bool> PromocodeApi::verifyReferralCode(QString deviceId, qint64 id) {
    const QJsonObject body{{QStringLiteral("mac"), deviceId}, {QStringLiteral("id"), id}};
    HttpRequest request = makeApiRequest(
        "POST", apiurl::backend(QStringLiteral("/referalcode/apply")), HttpBody::fromJson(body));
    ApiOperation operation{QStringLiteral("verifyReferralCode"),
                           QStringLiteral("Unexpected error: ")};
    co_await m_api.send(std::move(request), operation);
    // The reply body is not read. Getting past the await is the success, so this method has no
    // path that returns false.
    co_return true;
}
