#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

#include "data/datasource/remote/api_request.h"

class HttpClient;
class DioService;

// Promo codes and referral codes.
class PromocodeApi {
public:
    PromocodeApi(HttpClient& client, DioService& dio);

    // POST /promocode/apply {"mac": deviceId or null, "promocode"}; the days the code grants.
    QCoro::Task<qint64> verifyPromoCode(std::optional<QString> deviceId, QString promocode);
    // POST /referalcode/apply {"mac", "id": number}; true on 200.
    QCoro::Task<bool> verifyReferralCode(QString deviceId, qint64 id);

private:
    ApiRequester m_api;
};
