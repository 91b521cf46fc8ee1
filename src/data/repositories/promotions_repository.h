#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

class AppLogger;
class PromocodeApi;
class DeviceInfoStorage;

// Promo and referral codes; both are applied to the device, not the account.
class PromotionsRepository {
public:
    PromotionsRepository(AppLogger& logger, PromocodeApi& api, DeviceInfoStorage& deviceInfo)
        : m_logger(logger), m_api(api), m_deviceInfo(deviceInfo) {}

    // The days the code grants.
    QCoro::Task<qint64> applyPromoCode(QString promocode);
    // False, without a request, when the device has no id yet.
    QCoro::Task<bool> applyReferralCode(qint64 id);

private:
    AppLogger& m_logger;
    PromocodeApi& m_api;
    DeviceInfoStorage& m_deviceInfo;
};
