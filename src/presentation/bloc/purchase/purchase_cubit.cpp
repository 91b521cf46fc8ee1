/*
 * Loads subscription plans and white-list packages, keeps the user's selection, and takes one web
 * payment from link to result. Plans are loaded for a subscription remembered in m_plansFor, so a
 * later change of account or plan can trigger a reload. For a payment the order is
 * setPurchasedProduct, getPaymentLink, startCheckPaymentTimer: each step reads what the one before
 * left in the state. The poll number m_poll ties timer ticks and status answers to the poll that
 * started them, and stopPoll makes earlier ones stale.
 */
#include "presentation/bloc/purchase/purchase_cubit.h"

#include <QPointer>
#include <algorithm>

#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/time/clock.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/subscription_repository.h"

namespace {

// Groups appear in the order their period is first met: plans of 365, 30 and 365 days give the
// groups 365 and 30. Inside a group the dearest plan comes first, which defaultOfGroup and
// maxTariffPlan build on.
QList<PlanGroup> groupByPeriod(const QList<SubscriptionPlanModel>& plans) {
    QList<PlanGroup> groups;
    for (const SubscriptionPlanModel& plan : plans) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const PlanGroup& group) { return group.period == plan.period; });
        if (it == groups.end()) {
            groups.append(PlanGroup{plan.period, {}});
            // Appending may reallocate the list and invalidate the iterator, so it is taken again.
            it = groups.end() - 1;
        }
        it->plans.append(plan);
    }
    for (PlanGroup& group : groups)
        std::stable_sort(group.plans.begin(), group.plans.end(),
                         [](const SubscriptionPlanModel& a, const SubscriptionPlanModel& b) {
                             // Equal prices keep the order in which the plans arrived, because the
                             // sort is stable.
                             return a.price > b.price;
                         });
    return groups;
}

// The second dearest plan, or the only one.
std::optional<SubscriptionPlanModel> defaultOfGroup(const QList<SubscriptionPlanModel>& plans) {
    // Relies on the descending price order: prices 10, 8 and 5 pick the plan at 8.
    if (plans.size() > 1) return plans.at(1);
    if (!plans.isEmpty()) return plans.first();
    return std::nullopt;
}

}  // namespace

PurchaseCubit::PurchaseCubit(AppLogger& logger, PaymentRepository& payments,
                             SubscriptionRepository& subscriptions,
                             DeviceInfoRepository& deviceInfo, QObject* parent)
    : Cubit(QStringLiteral("PurchaseCubit"), PurchaseState{}, parent),
      m_logger(logger),
      m_payments(payments),
      m_subscriptions(subscriptions),
      m_deviceInfo(deviceInfo) {}

PurchaseCubit::~PurchaseCubit() = default;

void PurchaseCubit::setSubscriptionReload(std::function<QCoro::Task<>()> reload) {
    m_reloadSubscription = std::move(reload);
}

QCoro::Task<> PurchaseCubit::initializeSubscriptionPlan() {
    QPointer<PurchaseCubit> self(this);
    std::optional<QString> planCallback;
    qint64 subscriptionId = 0;
    std::exception_ptr failure;
    try {
        const SubscriptionInfoModel info = co_await m_subscriptions.getSubscriptionInfo();
        subscriptionId = info.id;
        if (info.plan) planCallback = info.plan->callback;
    } catch (...) {
        // Held until self has been checked, because reporting the failure uses the member
        // m_logger. A failure leaves m_plansFor unset, so followSubscription stays idle.
        failure = std::current_exception();
    }
    if (!self || isClosed()) co_return;
    if (failure) {
        reportFailure(m_logger,
                      QStringLiteral("subscription_plan_cubit initializeSubscriptionPlan error: "),
                      describeException(failure));
        co_return;
    }
    m_logger.debug(QStringLiteral("subscription_plan_cubit initializeSubscriptionPlan "
                                  "currentCallback = ") +
                   planCallback.value_or(kDefaultPlanCode));
    // Recorded before the load starts, so a followSubscription call with the same pair during the
    // load does not start a second one. The raw code is stored, not the mapped one, with an empty
    // string for no plan.
    m_plansFor = std::pair(subscriptionId, planCallback.value_or(QString()));
    co_await loadPlans(currentCodeOf(planCallback));
}

// No plan and a code such as "demo3" both give "premium365days"; other codes pass through
// unchanged.
QString PurchaseCubit::currentCodeOf(const std::optional<QString>& planCallback) {
    if (!planCallback) return kDefaultPlanCode;
    // A trial account is offered the premium yearly plan as its current choice.
    if (planCallback->startsWith(QStringLiteral("demo"))) return kDefaultPlanCode;
    return *planCallback;
}

void PurchaseCubit::followSubscription(qint64 subscriptionId, std::optional<QString> planCallback) {
    if (!m_plansFor || isClosed()) return;
    const std::pair<qint64, QString> now(subscriptionId, planCallback.value_or(QString()));
    if (*m_plansFor == now) return;
    m_plansFor = now;
    // Detached because the caller does not wait; m_plansFor is already updated, so a repeated call
    // with the same values returns early.
    runDetached(loadPlans(currentCodeOf(planCallback)),
                QStringLiteral("subscription_plan_cubit followSubscription"));
}

// Fetches the plans and the payment-method flag first and emits them in one state, so views never
// see new plans with an old flag. On failure nothing is emitted: the previous plans stay and the
// error is only logged. The code is taken by value because the coroutine outlives the caller's
// argument.
QCoro::Task<> PurchaseCubit::loadPlans(QString currentCallback) {
    QPointer<PurchaseCubit> self(this);
    std::exception_ptr failure;
    try {
        const QList<SubscriptionPlanModel> plans = co_await m_payments.getSubscriptionPlans();
        if (plans.isEmpty()) throw AppException(QStringLiteral("No subscription plans"));
        const bool russian = co_await m_deviceInfo.checkHaveRussianPaymentMethods();
        if (!self || isClosed()) co_return;
        std::optional<SubscriptionPlanModel> current;
        for (const SubscriptionPlanModel& plan : plans)
            if (plan.callback == currentCallback) {
                current = plan;
                break;
            }
        // Without a plan matching the code, the first plan as delivered is selected, which need
        // not be the dearest of its group.
        const SubscriptionPlanModel selected = current ? *current : plans.first();
        emit(state().copyWith({.plans = groupByPeriod(plans),
                               .currentPlan = current,
                               .selectedPeriodFilter = selected.period,
                               .selectedPlan = selected,
                               .haveRussianPaymentMethods = russian}));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        reportFailure(m_logger, QStringLiteral("subscription_plan_cubit loadPlans error: "),
                      describeException(failure));
}

// Undoes the user's choice by going back to the account's own plan; does nothing when no current
// plan is known.
void PurchaseCubit::setInitialSelectedPlan() {
    const std::optional<SubscriptionPlanModel> current = state().currentPlan;
    if (!current) return;
    emit(state().copyWith({.selectedPeriodFilter = current->period, .selectedPlan = current}));
}

void PurchaseCubit::selectPlan(SubscriptionPlanModel plan) {
    emit(state().copyWith({.selectedPeriodFilter = plan.period, .selectedPlan = plan}));
}

void PurchaseCubit::setPlanCategory(qint64 period) {
    std::optional<SubscriptionPlanModel> plan;
    // plansOf returns a pointer into the state it is called on, so the plan is copied out before
    // the emit replaces that state.
    if (const QList<SubscriptionPlanModel>* plans = state().plansOf(period))
        plan = defaultOfGroup(*plans);
    emit(state().copyWith({.selectedPeriodFilter = period, .selectedPlan = plan}));
}

QCoro::Task<> PurchaseCubit::resetState() {
    QPointer<PurchaseCubit> self(this);
    co_await Clock::instance().delay(kResetDelay);
    // The state is read only after the delay, so changes made during those 300 ms are taken into
    // account.
    if (!self || isClosed() || state().plans.isEmpty()) co_return;
    const PlanGroup first = state().plans.first();
    // The account's plan only when the first period lists it: a plan of another period would
    // leave none of the shown cards chosen (no outline, no buy button) until one is tapped.
    std::optional<SubscriptionPlanModel> plan = state().currentPlan;
    const auto listed = [&](const SubscriptionPlanModel& candidate) {
        return candidate.callback == plan->callback;
    };
    // The test for an absent plan must come first, because listed dereferences plan. Example: the
    // account has a 365-day plan but the first group is 30 days with prices 10, 6 and 3, so the
    // plan at 6 is chosen.
    if (!plan || std::none_of(first.plans.cbegin(), first.plans.cend(), listed))
        plan = defaultOfGroup(first.plans);
    std::optional<WhitelistPackageModel> package;
    if (!state().packages.isEmpty()) package = state().packages.first();
    emit(state().copyWith(
        {.selectedPeriodFilter = first.period, .selectedPlan = plan, .selectedPackage = package}));
}

QCoro::Task<> PurchaseCubit::loadWhiteListPackages() {
    // Packages are fetched until a load succeeds; a failed one leaves the list empty, so the next
    // call tries again.
    if (!state().packages.isEmpty()) co_return;
    co_await guarded(m_logger, fetchWhiteListPackages(),
                     QStringLiteral("subscription_plan_cubit loadWhiteListPackages error: "));
}

QCoro::Task<> PurchaseCubit::fetchWhiteListPackages() {
    QPointer<PurchaseCubit> self(this);
    const QList<WhitelistPackageModel> packages = co_await m_payments.getWhiteListPackages();
    // An empty answer counts as a failure, which also keeps packages.first() below valid.
    if (packages.isEmpty()) throw AppException(QStringLiteral("No white-list packages"));
    if (!self || isClosed()) co_return;
    emit(state().copyWith({.packages = packages, .selectedPackage = packages.first()}));
}

void PurchaseCubit::selectPackage(WhitelistPackageModel package) {
    emit(state().copyWith({.selectedPackage = package}));
}

QCoro::Task<> PurchaseCubit::setPurchasedProduct(PurchasedProduct product) {
    emit(state().copyWith({.purchasedProduct = product}));
    co_return;
}

void PurchaseCubit::showAllPaymentMethods() {
    emit(state().copyWith({.showAllPaymentMethods = true}));
}

QCoro::Task<> PurchaseCubit::getPaymentLink(PaymentService service) {
    // Stops polling for the previous payment before a new link is requested, so a late answer
    // about the old one cannot touch the new payment. This happens even when no product is set.
    stopPoll();
    if (!state().purchasedProduct) co_return;
    QPointer<PurchaseCubit> self(this);
    const std::optional<QString> failure =
        co_await guarded(m_logger, fetchPaymentLink(callbackOf(*state().purchasedProduct), service),
                         QStringLiteral("payment_cubit getPaymentLink error: "));
    if (!self || !failure) co_return;
    emit(state().copyWith({.errorMessage = *failure}));
}

QCoro::Task<> PurchaseCubit::fetchPaymentLink(QString callback, PaymentService service) {
    QPointer<PurchaseCubit> self(this);
    const PaymentLink link = co_await m_payments.generatePaymentLink(callback, service);
    // An answer without a link leaves the state as it was and raises no error.
    if (!self || isClosed() || !link.url) co_return;
    // The link lives for this one state only, as the next copyWith drops it, while the id stays
    // for the poll.
    emit(state().copyWith({.paymentUrl = link.url, .paymentId = link.paymentId}));
}

void PurchaseCubit::startCheckPaymentTimer() {
    // Needs a payment id from fetchPaymentLink; a second call during a running poll changes
    // nothing and does not extend its time limit.
    if (!state().paymentId || m_polling || isClosed()) return;
    m_polling = true;
    m_pollStarted = Clock::instance().now();
    // Captured by value in the timer callback, so each tick carries the number of the poll it
    // belongs to.
    const quint64 poll = ++m_poll;
    m_pollTimer = Clock::instance().startTimer(kPollInterval, true, [this, poll] {
        runDetached(pollTick(poll), QStringLiteral("payment_cubit checkPurchaseStatus"));
    });
}

QCoro::Task<> PurchaseCubit::pollTick(quint64 poll) {
    // A tick left over from a stopped or replaced poll ends here.
    if (poll != m_poll || !m_polling) co_return;
    if (isClosed()) {
        stopPoll();
        co_return;
    }
    // The limit is exceeded only beyond 180000 ms: a tick at exactly 180 s still asks, one at 182
    // s gives up.
    if (m_pollStarted.msecsTo(Clock::instance().now()) >
        std::chrono::milliseconds(kPollLimit).count()) {
        stopPoll();
        resetPaymentLink();
        // The payment may have gone through after the last answer: show what the backend has.
        if (m_reloadSubscription)
            runDetached(m_reloadSubscription(), QStringLiteral("payment_cubit reloadSubscription"));
        co_return;
    }
    co_await checkPurchaseStatus(poll);
}

QCoro::Task<> PurchaseCubit::checkPurchaseStatus(quint64 poll) {
    // Copied before suspending, since the state may change while the request runs. A missing id
    // means the link was reset, so the poll ends itself.
    const std::optional<QString> paymentId = state().paymentId;
    if (!paymentId) {
        stopPoll();
        co_return;
    }
    QPointer<PurchaseCubit> self(this);
    // Stays empty when the request throws. Ticks do not wait for each other, so a slow check may
    // overlap the next; the first final answer stops the poll and the others are dropped.
    std::optional<PaymentStatus> status;
    QString failure;
    try {
        status = co_await m_payments.checkPaymentStatus(*paymentId);
    } catch (...) {
        failure = describeCurrentException();
    }
    // A poll that was stopped meanwhile has had its answer: a late one must not undo it.
    if (!self || isClosed() || poll != m_poll || !m_polling) co_return;
    if (!failure.isEmpty()) {
        // The next tick asks again.
        m_logger.warning(QStringLiteral("payment_cubit checkPurchaseStatus error: ") + failure);
        co_return;
    }
    // Statuses other than canceled and paid fall through, and the next tick asks again.
    if (status == PaymentStatus::canceled) {
        stopPoll();
        resetPaymentLink();
    } else if (status == PaymentStatus::paid) {
        stopPoll();
        // Clears the id together with raising the success flag, so the paid payment cannot be
        // polled again. The flag is lowered after kSuccessShown, 2 seconds.
        emit(state().copyWith({.paymentId = std::optional<QString>(), .isPurchaseSuccess = true}));
        co_await Clock::instance().delay(kSuccessShown);
        if (self && !isClosed()) emit(state().copyWith({.isPurchaseSuccess = false}));
    }
}

void PurchaseCubit::stopPoll() {
    // Only cancelled: this may run inside the timer's own tick.
    if (m_pollTimer) m_pollTimer->cancel();
    m_polling = false;
    m_pollStarted = QDateTime();
    // Invalidates answers still under way: with poll 5 running, a stop makes the number 6 and the
    // next start 7, so an answer for 5 matches neither.
    ++m_poll;
}

// Clears the id, and the link goes too because copyWith does not carry it over. A running poll is
// not stopped here but finds the id missing at its next check.
void PurchaseCubit::resetPaymentLink() {
    emit(state().copyWith({.paymentId = std::optional<QString>()}));
}

void PurchaseCubit::resetError() {
    // An empty string, because an absent value would keep the old message.
    emit(state().copyWith({.errorMessage = QString()}));
}

// Cancels the timer, whose callback holds a raw this, and makes pending answers stale.
void PurchaseCubit::onClose() {
    stopPoll();
}

#include "moc_purchase_cubit.cpp"
