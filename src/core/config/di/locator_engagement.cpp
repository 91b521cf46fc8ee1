/*
 * Registers the holders for chat, problem reports, quests, rating and stories as factories that
 * run on first use. Three of them, besides the chat itself, are built on the one shared
 * ChatRepository. Registration does no work of its own, so the repositories named here need to be
 * available only when a holder is first asked for.
 */
#include "core/config/di/locator_engagement.h"

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/logger/app_logger.h"
#include "data/repositories/app_launch_repository.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/language_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/quests_repository.h"
#include "data/repositories/vpn_repository.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/crashreport/crashreport_cubit.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/story/story_cubit.h"

void registerEngagementHolders() {
    // The template list names the type to build first and then the services it is built from.
    sl.registerLazySingleton<ChatCubit>(
        [] { return sl.make<ChatCubit, AppLogger, ChatRepository, LanguageRepository>(); });
    sl.registerLazySingleton<CrashreportCubit>(
        [] { return sl.make<CrashreportCubit, AppLogger, ChatRepository>(); });
    sl.registerLazySingleton<QuestsCubit>([] {
        auto cubit = sl.make<QuestsCubit, AppLogger, QuestsRepository, ChatRepository>();
        // The list is loaded as soon as anything first asks for the holder.
        runDetached(cubit->init(), QStringLiteral("quests_cubit init"));
        // The load is not awaited, so the first user may get the holder before the quests have
        // arrived.
        return cubit;
    });
    sl.registerLazySingleton<RatingCubit>([] {
        return sl.make<RatingCubit, AppLogger, AppVersionRepository, PopupRepository,
                       AppLaunchRepository, VpnRepository, ChatRepository>();
    });
    // Takes nothing from the locator, unlike the other holders here.
    sl.registerLazySingleton<StoryCubit>([] { return std::make_unique<StoryCubit>(nullptr); });
}
