/*
 * Redeems promo and referral codes against the device id read from storage for each call.
 */
#include "data/repositories/promotions_repository.h"

#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/promocode_api.h"

QCoro::Task<qint64> PromotionsRepository::applyPromoCode(QString promocode) {
    const std::optional<QString> deviceId = co_await m_deviceInfo.getDeviceId();
    // A missing id is passed on as nullopt; applyReferralCode, by contrast, stops before the API.
    co_return co_await m_api.verifyPromoCode(deviceId, promocode);
}

QCoro::Task<bool> PromotionsRepository::applyReferralCode(qint64 id) {
    const std::optional<QString> deviceId = co_await m_deviceInfo.getDeviceId();
    if (!deviceId) co_return false;
    co_return co_await m_api.verifyReferralCode(*deviceId, id);
}
