/*
 * Turns failures of the subscription load into a series of retries. A state change that enters the
 * error status calls schedule(), which starts a one-shot retry timer and a repeating network look;
 * leaving that status drops both. The retry timer, a network that returned and a window shown
 * again all meet in retryNow(), which lets one try run at a time. The counter of tries sets the
 * next wait and goes back to zero once the account is loaded.
 */
#include "presentation/screens/home/widgets/load_retry_watch.h"

#include <QPointer>
#include <algorithm>

#include "core/utils/async/detached.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/time/clock.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"

LoadRetryWatch::LoadRetryWatch(SubscriptionInfoCubit& subscription,
                               NetworkConnectivity& connectivity, Reload reload, QObject* parent)
    : QObject(parent),
      m_subscription(subscription),
      m_connectivity(connectivity),
      m_reload(std::move(reload)) {
    connect(&m_subscription, &CubitBase::stateChanged, this,
            &LoadRetryWatch::onSubscriptionChanged);
}

// Defined here because the header only forward-declares ClockTimer, whose full type the unique_ptr
// members need for deletion.
LoadRetryWatch::~LoadRetryWatch() = default;

std::chrono::seconds LoadRetryWatch::delayOf(int attempt) {
    std::chrono::seconds delay = kFirstDelay;
    // Attempts 0 to 4 give 5, 10, 20, 40 and 60 s (80 capped). Stopping at the cap also keeps a
    // large attempt from overflowing.
    for (int i = 0; i < attempt && delay < kLongestDelay; ++i) delay *= 2;
    return std::min(delay, kLongestDelay);
}

void LoadRetryWatch::onSubscriptionChanged() {
    const SubscriptionInfoStatus status = m_subscription.state().status;
    const bool failed = status == SubscriptionInfoStatus::error;
    // Only the step into failure schedules; a repeated error notification would otherwise restart
    // the running wait.
    const bool rose = failed && !m_failed;
    m_failed = failed;
    if (!failed) {
        // A load runs (the user's, ours or another's) or one has succeeded.
        stopWaiting();
        if (status == SubscriptionInfoStatus::loaded && !m_trying) m_attempt = 0;
        return;
    }
    if (rose) schedule();
}

void LoadRetryWatch::schedule() {
    QPointer<LoadRetryWatch> self(this);
    m_retryTimer = Clock::instance().startTimer(delayOf(m_attempt), false, [self] {
        if (self) self->retryNow();
    });
    if (m_networkTimer) return;
    // Forgets the earlier series, so the first look only sets a baseline and cannot pass for a
    // return of the network.
    m_online.reset();
    m_networkTimer = Clock::instance().startTimer(kNetworkPoll, true, [self] {
        if (self && !self->m_lookingAtNetwork)
            runDetached(self->lookAtNetwork(), QStringLiteral("load_retry_watch network"));
    });
}

void LoadRetryWatch::stopWaiting() {
    m_retryTimer.reset();
    m_networkTimer.reset();
}

void LoadRetryWatch::windowShown() {
    if (m_failed) retryNow();
}

void LoadRetryWatch::retryNow() {
    m_retryTimer.reset();
    // A try still under way goes on; the next is planned when it ends.
    if (m_trying) return;
    // Counted before the load, so a failure reported during it already gets the longer wait.
    ++m_attempt;
    runDetached(retry(), QStringLiteral("load_retry_watch reload"));
}

QCoro::Task<> LoadRetryWatch::retry() {
    QPointer<LoadRetryWatch> self(this);
    m_trying = true;
    co_await m_reload();
    if (!self) co_return;
    m_trying = false;
    if (m_subscription.state().status == SubscriptionInfoStatus::loaded)
        m_attempt = 0;
    else if (m_failed && !m_retryTimer)
        schedule();
}

QCoro::Task<> LoadRetryWatch::lookAtNetwork() {
    QPointer<LoadRetryWatch> self(this);
    m_lookingAtNetwork = true;
    const QStringList kinds = co_await m_connectivity.checkConnectivity();
    if (!self) co_return;
    m_lookingAtNetwork = false;
    // Nothing known counts as connected, as everywhere else.
    const bool online = !kinds.contains(QStringLiteral("none"));
    // An unset m_online does not equal false, so a return needs an earlier look that found no
    // network.
    const bool cameBack = m_online == false && online;
    m_online = online;
    if (cameBack && m_failed) retryNow();
}
