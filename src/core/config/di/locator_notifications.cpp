/*
 * Registers lazy factories for the notification and popup cubits and for the start popup sequence.
 * A call to the function only records the factories. The sequence gets at its holders through the
 * StartPopupHolders interface, resolved when the sequence is first asked for.
 */
#include "core/config/di/locator_notifications.h"

#include "core/config/di/service_locator.h"
#include "core/utils/logger/app_logger.h"
#include "data/repositories/notifications_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/subscription_repository.h"
#include "presentation/bloc/notifications/notifications_cubit.h"
#include "presentation/bloc/popup/popup_cubit.h"
#include "presentation/bloc/popup/start_popup_sequence.h"

void registerNotificationHolders() {
    sl.registerLazySingleton<NotificationsCubit>(
        [] { return sl.make<NotificationsCubit, AppLogger, NotificationsRepository>(); });
    sl.registerLazySingleton<PopupCubit>(
        [] { return sl.make<PopupCubit, AppLogger, PopupRepository, SubscriptionRepository>(); });
    // Registered under the interface, because that is the type the sequence below asks for.
    sl.registerLazySingleton<StartPopupHolders>(
        [] { return std::make_unique<LocatorStartPopupHolders>(); });
    sl.registerLazySingleton<StartPopupSequence>(
        [] { return sl.make<StartPopupSequence, AppLogger, StartPopupHolders>(); });
}
