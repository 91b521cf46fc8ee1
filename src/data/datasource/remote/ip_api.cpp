/*
 * Asks the backend for the caller's country code with a single GET and answers an optional, so
 * callers must be ready for no country even after a successful request.
 */
#include "data/datasource/remote/ip_api.h"

#include "core/config/http/http_client.h"
#include "core/utils/json/json_reader.h"

IpApi::IpApi(HttpClient& client, DioService& dio) : m_api(client, dio, QStringLiteral("ip_api")) {}

QCoro::Task<std::optional<QString>> IpApi::getIpCountryCode() {
    HttpRequest request = makeApiRequest("GET", apiurl::backend(QStringLiteral("/my_ip")));
    const QString logName = QStringLiteral("getIpCountryCode()");
    const HttpResponse response = co_await m_api.sendAccepting2xx(std::move(request), logName);
    // Another 2xx status only means the country is not known.
    if (response.statusCode != 200) co_return std::nullopt;
    // Reached only on 200, so the body of any other reply is never parsed here.
    co_return JsonReader(replyObject(response, logName), "IpInfo")
        .maybeString(QStringLiteral("countryCode"));
}
