/*
 * Watches the sign-in status and reacts when it changes into an outcome. A verified sign-in
 * reloads the account data, closes the route and continues with a purchase or the device-added
 * popup; the device limit and a failed Google sign-in have reactions of their own. The work runs
 * in detached coroutines that can outlive the screen, so they hold guarded pointers and check them
 * again after waiting.
 */
#include "presentation/screens/auth/auth_screen_flow.h"

#include <QTimer>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/router/popup_names.h"

namespace {
const QString kSuccessLog = QStringLiteral("screen_auth _handleAuthSuccess error: ");

// A free function that uses nothing of the flow, so the popup can outlast the screen.
QCoro::Task<> openDeviceLimitPopup() {
    co_await PlatformService::openPopup(PopupNames::kDeviceLimitExceededPopup);
}

// Turns the locator's exception for a missing service into null, so that callers can skip that
// step.
template <typename T>
T* located() {
    try {
        return &sl.get<T>();
    } catch (...) {
        return nullptr;
    }
}
}  // namespace

AuthScreenFlow::FollowUp AuthScreenFlow::followUpFor(AuthScreenMode mode) {
    switch (mode) {
        case AuthScreenMode::beforePurchase:
            return FollowUp::startPurchase;
        case AuthScreenMode::base:
        case AuthScreenMode::onboarding:
        case AuthScreenMode::promoPopup:
        case AuthScreenMode::restore:
            return FollowUp::showDeviceAddedPopup;
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn about a new mode left unhandled.
    return FollowUp::showDeviceAddedPopup;
}

AuthScreenFlow::AuthScreenFlow(QObject* parent) : QObject(parent) {
    attach(located<AuthCubit>());
}

AuthScreenFlow::AuthScreenFlow(AuthCubit& auth, QObject* parent) : QObject(parent) {
    attach(&auth);
}

void AuthScreenFlow::attach(AuthCubit* auth) {
    m_auth = auth;
    if (!auth) return;
    // Remembering the current status first keeps an old outcome from counting as a change.
    m_lastStatus = auth->state().status;
    connect(auth, &AuthCubit::stateChanged, this, &AuthScreenFlow::onStateChanged);
}

void AuthScreenFlow::open() {
    if (!m_auth) return;
    m_auth->resetState();
    SubscriptionInfoCubit* subscription = located<SubscriptionInfoCubit>();
    // Loads the data only while no account id is known.
    if (subscription && subscription->state().accountId.isEmpty())
        runDetached(subscription->initializeActualSubscriptionInfo(),
                    QStringLiteral("screen_auth initState error: "));
}

void AuthScreenFlow::close() {
    if (AppRouter* router = located<AppRouter>()) router->pop();
    // With this object as context, the timer's call is dropped if the flow is deleted within the
    // second.
    QTimer::singleShot(1000, this, [this] {
        if (m_auth) m_auth->resetState();
    });
}

void AuthScreenFlow::onStateChanged() {
    if (!m_auth) return;
    const AuthStatus previous = m_lastStatus;
    const AuthStatus current = m_auth->state().status;
    // Stored before reacting, because a reaction may set the status itself: after errorDeviceLimit
    // the popup step sets initial, and a nested call must not have its value overwritten.
    m_lastStatus = current;
    if (current == previous) return;
    switch (current) {
        case AuthStatus::verified:
            runDetached(handleAuthSuccess(), kSuccessLog);
            break;
        case AuthStatus::errorDeviceLimit:
            showDeviceLimitPopup();
            break;
        case AuthStatus::errorGoogle:
            Q_EMIT googleSignInFailed();
            break;
        default:
            break;
    }
}

void AuthScreenFlow::showDeviceLimitPopup() {
    // The method choice stands behind the popup.
    m_auth->setAuthStatus(AuthStatus::initial);
    runDetached(openDeviceLimitPopup(),
                QStringLiteral("screen_auth _showDeviceLimitPopup error: "));
}

QCoro::Task<> AuthScreenFlow::handleAuthSuccess() {
    // Every wait below may outlast the screen or a service, so these are guarded pointers held in
    // the coroutine, not raw ones.
    QPointer<AuthScreenFlow> self(this);
    QPointer<SubscriptionInfoCubit> subscription = located<SubscriptionInfoCubit>();
    QPointer<ServerCubit> servers = located<ServerCubit>();
    QPointer<SubaccountCubit> subaccounts = located<SubaccountCubit>();
    QPointer<AppRouter> router = located<AppRouter>();

    // The loads run one after another, and a missing service skips only its own step. The screen
    // is not checked between them, so they go on after it closes.
    if (subscription) co_await subscription->initializeActualSubscriptionInfo(true);
    if (servers) co_await servers->getServers();
    if (subscription) co_await subscription->initTrafficInfo();
    if (subaccounts) co_await subaccounts->loadDevices();
    // The check of self has to come first, since m_auth is a member and may be read only while
    // this object exists.
    if (!self || !m_auth) co_return;

    const FollowUp followUp = followUpFor(m_auth->state().screenMode);
    // Closing the route deletes the screen and this object: only locals from here on.
    if (router && router->canPop()) router->pop();
    if (followUp == FollowUp::startPurchase) {
        if (!subscription) co_return;
        co_await subscription->initializeActualSubscriptionInfo(true);
        // The terms or payment-method popup; it runs on by itself.
        if (subscription) subscription->startPurchase();
        co_return;
    }
    co_await PlatformService::showDeviceAddedPopup();
}

#include "moc_auth_screen_flow.cpp"
