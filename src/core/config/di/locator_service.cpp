#include "core/config/di/locator_service.h"

#include "core/config/di/service_locator.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/logger_service.h"

QCoro::Task<> Locator::init(AppLogger& logger) {
    _di(logger);
    co_await _initDomain(logger);
    co_await _initDeviceInfo();
    co_await _initDeviceId();
    _initDatabase();
    co_await _initVpn();
}

void Locator::_di(AppLogger& logger) {
    sl.registerLazySingletonUnowned<AppLogger>([&logger]() -> AppLogger& { return logger; });

    sl.registerLazySingleton<Logger>([] {
        // The account, device and subscription repositories feed the header once they exist;
        // until then the header carries its "unknown" values.
        return std::make_unique<Logger>(sl.get<AppLogger>(), Logger::Sources{});
    });
}

QCoro::Task<> Locator::_initDomain(AppLogger&) {
    // Without a test domain and without network traffic the start-up choice is the last of the
    // ten alternate domains; the domain service takes this over with its stored choices.
    ApiConstant::setBaseApiUrl(ApiConstant::downloadZodoDomain());
    co_return;
}

QCoro::Task<> Locator::_initDeviceInfo() { co_return; }

QCoro::Task<> Locator::_initDeviceId() { co_return; }

void Locator::_initDatabase() {}

QCoro::Task<> Locator::_initVpn() { co_return; }
