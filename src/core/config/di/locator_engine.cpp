/*
 * Registers the platform services that the connection engine works with, each built on first use
 * and then shared by everything that asks the locator for it. Callers see the general types, such
 * as ProcessLauncher, while the factories choose the concrete ones.
 */
#include "core/config/di/locator_parts.h"
#include "core/config/di/service_locator.h"
#include "core/utils/process/command_runner.h"
#include "core/utils/process/process_inspector.h"
#include "core/utils/process/process_launcher.h"
#include "core/utils/services/job_object_manager_service.h"
#include "data/tunnel_config/host_resolver.h"
#include "presentation/bloc/vpn/inspectors/ifacemon.h"
#include "presentation/bloc/vpn/inspectors/softlist.h"

// The connection engine's platform pieces: processes, commands, host names, inspectors.
void locator_parts::registerEngine() {
    // Looking up the job object service here builds it before the launcher, which receives its
    // address.
    sl.registerLazySingleton<ProcessLauncher>(
        [] { return std::make_unique<QtProcessLauncher>(&sl.get<JobObjectManagerService>()); });
    sl.registerLazySingleton<ProcessInspector>(
        [] { return ProcessInspector::createForPlatform(); });
    sl.registerLazySingleton<CommandRunner>([] { return CommandRunner::createForPlatform(); });
    sl.registerLazySingleton<HostResolver>([] { return std::make_unique<SystemHostResolver>(); });
    // The messenger is read when the inspector is first built, not at registration, so it has to
    // be set by then.
    sl.registerLazySingleton<Ifacemon>(
        [] { return std::make_unique<Ifacemon>(pluginMessenger()); });
    sl.registerLazySingleton<Softlist>(
        [] { return std::make_unique<Softlist>(pluginMessenger()); });
}
