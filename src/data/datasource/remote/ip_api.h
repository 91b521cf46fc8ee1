#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

#include "data/datasource/remote/api_request.h"

class HttpClient;
class DioService;

// The country of the caller's IP address.
class IpApi {
public:
    IpApi(HttpClient& client, DioService& dio);

    // GET /my_ip; the "countryCode" on 200, none for another 2xx status.
    QCoro::Task<std::optional<QString>> getIpCountryCode();

private:
    ApiRequester m_api;
};
