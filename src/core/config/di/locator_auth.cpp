#include "core/config/di/locator_auth.h"

#include "core/config/di/service_locator.h"
#include "core/config/firebase/firebase_auth.h"
#include "core/utils/logger/app_logger.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/language_repository.h"
#include "data/repositories/subscription_repository.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/auth/subscription_loader.h"

void registerAuthHolders() {
    sl.registerLazySingleton<FirebaseAuth>([] { return RestFirebaseAuth::fromSettings(); });
    // Fetches the record itself until the subscription holder takes this role.
    sl.registerLazySingleton<SubscriptionLoader>([] {
        return std::make_unique<RepositorySubscriptionLoader>(sl.get<SubscriptionRepository>());
    });
    sl.registerLazySingleton<AuthCubit>([] {
        AppLogger& logger = sl.get<AppLogger>();
        AuthRepository& repository = sl.get<AuthRepository>();
        SubscriptionLoader& subscription = sl.get<SubscriptionLoader>();
        LanguageRepository& language = sl.get<LanguageRepository>();
        FirebaseAuth& firebase = sl.get<FirebaseAuth>();
        return std::make_unique<AuthCubit>(logger, repository, subscription, language, firebase,
                                           GoogleAuthSettings::fromSettings());
    });
}
