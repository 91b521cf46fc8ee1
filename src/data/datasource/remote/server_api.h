#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonArray>
#include <QString>
#include <optional>

#include "data/datasource/remote/api_request.h"
#include "data/models/config_model.h"

class HttpClient;
class DioService;

// The tunnel core's configurations (sing-box JSON), passed on as received.
class ServerApi {
public:
    ServerApi(HttpClient& client, DioService& dio);

    // GET /credentials/<userId>/<location>?format=singbox-json-v3
    //     [&lb_location=..&protocol=..&sni=..&port=..]; the configuration text.
    QCoro::Task<QString> getServerConfig(QString userId, std::optional<ConfigModel> testConfig,
                                         QString location);
    // GET /xray-subscription/<userId>?format=singbox-json-v3; one configuration per element.
    QCoro::Task<QJsonArray> getAllConfigs(QString userId);

private:
    ApiRequester m_api;
};
