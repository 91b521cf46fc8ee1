#include "core/config/di/locator_tray.h"

#include <QApplication>
#include <QSystemTrayIcon>

#include "core/config/di/service_locator.h"
#include "core/utils/logger/app_logger.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/tray/context_menu_app.h"
#include "presentation/bloc/tray/tray_surface.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

void registerTray() {
    sl.registerLazySingleton<ContextMenuApp>(
        [] { return sl.make<ContextMenuApp, AppLogger, VpnCubit, ServerCubit, LanguageCubit>(); });
    sl.registerLazySingleton<TraySurface>([] { return std::make_unique<SystemTraySurface>(); });
}

void startTray(WindowControl* window) {
    // QMenu needs a widgets application; the shell may still come up later (watched).
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // The surface first: the locator releases newest first, so the menus let go of it before it
    // goes.
    TraySurface& surface = sl.get<TraySurface>();
    sl.get<ContextMenuApp>().attach(&surface, window);
}
