/*
 * Registers the sign-in holder together with its Firebase client and the step that loads the
 * subscription after a sign-in. Nothing is built at registration: the factories run when a type is
 * first asked for. Asking for AuthCubit therefore pulls in SubscriptionLoader, which in turn pulls
 * in SubscriptionInfoCubit, the object whose load decides whether the sign-in stands.
 */
#include "core/config/di/locator_auth.h"

#include "core/config/di/service_locator.h"
#include "core/config/firebase/firebase_auth.h"
#include "core/utils/logger/app_logger.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/language_repository.h"
#include "data/repositories/subscription_repository.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/auth/subscription_loader.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"

#include <stdexcept>

namespace {

// After a sign-in the subscription holder loads the new account's record; a failed load undoes
// the sign-in, so it is passed on as an error.
class HolderSubscriptionLoader : public SubscriptionLoader {
public:
    // Keeps a reference only, so the holder must outlive this loader.
    explicit HolderSubscriptionLoader(SubscriptionInfoCubit& holder) : m_holder(holder) {}
    QCoro::Task<> loadSubscription() override {
        const bool loaded = co_await m_holder.loadSubscription(true);
        // The holder reports failure as false and leaves the reason in its state; when the state
        // has no message, the fixed text is thrown instead.
        if (!loaded)
            throw std::runtime_error(
                m_holder.state()
                    .errorMessage.value_or(QStringLiteral("Failed to initialize subscription info"))
                    .toStdString());
    }

private:
    SubscriptionInfoCubit& m_holder;
};

}  // namespace

void registerAuthHolders() {
    sl.registerLazySingleton<FirebaseAuth>([] { return RestFirebaseAuth::fromSettings(); });
    sl.registerLazySingleton<SubscriptionLoader>(
        [] { return std::make_unique<HolderSubscriptionLoader>(sl.get<SubscriptionInfoCubit>()); });
    sl.registerLazySingleton<AuthCubit>([] {
        // Looked up one statement at a time, which fixes the order in which missing services are
        // built; inside the call's parentheses C++ would leave that order open.
        AppLogger& logger = sl.get<AppLogger>();
        AuthRepository& repository = sl.get<AuthRepository>();
        SubscriptionLoader& subscription = sl.get<SubscriptionLoader>();
        LanguageRepository& language = sl.get<LanguageRepository>();
        FirebaseAuth& firebase = sl.get<FirebaseAuth>();
        return std::make_unique<AuthCubit>(logger, repository, subscription, language, firebase,
                                           GoogleAuthSettings::fromSettings());
    });
}
