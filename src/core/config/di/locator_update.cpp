/*
 * Registers the installer check and the update holder that uses it. Resolving the holder builds
 * the check first and starts a detached version check.
 */
#include "core/config/di/locator_update.h"

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/constant/outside_services.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/process/command_runner.h"
#include "core/utils/update/installer_verifier.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/popup_repository.h"
#include "presentation/bloc/update/update_app_cubit.h"

void registerUpdateHolders() {
    sl.registerLazySingleton<InstallerVerifier>(
        [] { return InstallerVerifier::createForPlatform(OutsideServices::updatePublisher()); });
    sl.registerLazySingleton<UpdateAppCubit>([] {
        // Unlike `sl.make`, a plain call leaves open in which order its arguments are resolved, so
        // none of these collaborators may rely on another having been built before it.
        auto cubit = UpdateAppCubit::createForPlatform(
            sl.get<AppLogger>(), sl.get<AppVersionRepository>(), sl.get<DeviceInfoRepository>(),
            sl.get<PopupRepository>(), sl.get<InstallerVerifier>(), sl.get<CommandRunner>());
        // The version is checked once, when the holder is first used.
        runDetached(cubit->checkAppVersion(), QStringLiteral("update_app_cubit checkAppVersion"));
        return cubit;
    });
}
