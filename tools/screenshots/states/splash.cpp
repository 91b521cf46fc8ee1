// The splash page held on its ring (its domain check waits for a network answer that does not
// come while the shot is taken), and the four onboarding slides.
#include <QList>
#include <QObject>

#include <qcoro/qcorosignal.h>

#include "core/config/di/service_locator.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/api_domain_service.h"
#include "core/utils/time/clock.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "presentation/bloc/onboarding/onboarding_cubit.h"
#include "shot_states.h"

namespace {

// The stand-ins of the run and the gates their checks wait on, kept until it ends.
struct Held {
    QObject* gate;
    ApiDomainService* service;
};
QList<Held> g_held;

// Stands in for the domain service while the splash is shot: its network check never answers,
// so the page stays on its ring. Each shot leaves one waiting for the rest of the run.
void holdSplash() {
    // A plain signal: Qt's own signals carry a private tag that qCoro hands on as a reference
    // to nothing.
    auto* gate = new ClockWake;
    ApiDomainService::Options options;
    options.readTestDomain = []() -> QCoro::Task<std::optional<QString>> {
        co_return std::nullopt;
    };
    options.hasNetwork = [gate]() -> QCoro::Task<bool> {
        co_await qCoro(gate, &ClockWake::fired);
        co_return false;
    };
    auto* service = new ApiDomainService(sl.get<AppLogger>(), sl.get<PreferenceStore>(), options);
    g_held.append({gate, service});
    sl.setOverride<ApiDomainService>(service);
}

// The page already waits on the stand-in; later pages get the app's own service again.
void releaseOverride(QQuickItem*) {
    sl.setOverride<ApiDomainService>(nullptr);
}

const screenshots::ShotStates splash("SplashScreen", {{"ring", {}, holdSplash, releaseOverride}});

screenshots::ShotState slide(int index) {
    return {QStringLiteral("slide_%1").arg(index + 1), {}, [index] {
                sl.get<OnboardingCubit>().seed(OnboardingState{index});
            }};
}

const screenshots::ShotStates onboarding("OnboardingScreen",
                                         {slide(0), slide(1), slide(2), slide(3)});

}  // namespace
