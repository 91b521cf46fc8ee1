#include "core/config/di/locator_router.h"

#include "core/config/di/service_locator.h"
#include "core/utils/services/popup_requester.h"
#include "presentation/router/app_router.h"
#include "presentation/router/view_table.h"

void registerRouter() {
    sl.registerLazySingleton<AppRouter>([] {
        auto router = std::make_unique<AppRouter>(PopupRequester::current(), nullptr);
        router->installPlatformNavigation();
        view_table::registerAll(*router);
        return router;
    });
}
