/*
 * Builds the router on first request: platform navigation first, then the observer, then the view
 * table. The factory reads PopupRequester::current() at that moment, so Locator::_di should have
 * created the requester before.
 */
#include "core/config/di/locator_router.h"

#include "core/config/di/service_locator.h"
#include "core/utils/services/popup_requester.h"
#include "presentation/router/app_router.h"
#include "presentation/router/reporter_navigation_observer.h"
#include "presentation/router/view_table.h"

void registerRouter() {
    sl.registerLazySingleton<AppRouter>([] {
        auto router = std::make_unique<AppRouter>(PopupRequester::current(), nullptr);
        router->installPlatformNavigation();
        // Error reports carry the routes that led to them.
        new ReporterNavigationObserver(*router);
        view_table::registerAll(*router);
        return router;
    });
}
