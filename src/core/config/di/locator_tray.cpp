#include "core/config/di/locator_tray.h"

#include "core/config/di/service_locator.h"
#include "core/config/window/window_control.h"
#include "core/utils/logger/app_logger.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/tray/context_menu_app.h"
#include "presentation/bloc/tray/tray_surface.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

namespace {

// Whether the platform has a tray icon to offer (Windows always; Linux with a StatusNotifier
// host on the session bus). The tray itself may still come up later (watched).
bool canShowTray() {
    return SystemTraySurface::platformHasTray();
}

}  // namespace

void registerTray() {
    sl.registerLazySingleton<TraySurface>([] { return std::make_unique<SystemTraySurface>(); });
    sl.registerLazySingleton<ContextMenuApp>([] {
        // The surface first: the locator releases newest first, so the menus let go of it
        // before it goes. It shows nothing until the menus start.
        TraySurface* surface = canShowTray() ? &sl.get<TraySurface>() : nullptr;
        auto menus = sl.make<ContextMenuApp, AppLogger, VpnCubit, ServerCubit, LanguageCubit>();
        menus->setStarter(
            [menus = menus.get(), surface] { menus->attach(surface, sl.find<WindowControl>()); });
        return menus;
    });
}
