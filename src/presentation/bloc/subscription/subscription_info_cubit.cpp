/*
 * Loads the subscription record into one published state, runs two polls, one for the device's
 * membership in its account and one for traffic, and answers when the expiry popups are due. A
 * load passes through load, loadRecords and saveSubscriptionData, and a successful one starts the
 * membership poll. If that poll finds the device removed, the account id is deleted and the
 * subscription loaded anew. Coroutines check a QPointer after suspending, since the cubit may be
 * destroyed meanwhile, and pausing the polls turns running timers into waiting flags.
 */
#include "presentation/bloc/subscription/subscription_info_cubit.h"

#include <QJsonObject>
#include <QPointer>
#include <utility>

#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/extensions/date_extensions.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/time/clock.h"
#include "data/datasource/local/sqlite/database_app.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/subaccount_repository.h"
#include "data/repositories/subscription_repository.h"
#include "presentation/bloc/subscription/subscription_time_rules.h"
#include "presentation/router/popup_names.h"

namespace {
const QString kLogPrefix = QStringLiteral("subscription_info_cubit ");

}  // namespace

SubscriptionInfoCubit::SubscriptionInfoCubit(AppLogger& logger,
                                             SubscriptionRepository& subscriptions,
                                             PaymentRepository& payments, AuthRepository& auth,
                                             SubaccountRepository& subaccounts,
                                             PopupRepository& popups, QObject* parent)
    : Cubit(QStringLiteral("SubscriptionInfoCubit"), SubscriptionInfoState{}, parent),
      m_logger(logger),
      m_subscriptions(subscriptions),
      m_payments(payments),
      m_auth(auth),
      m_subaccounts(subaccounts),
      m_popups(popups) {}

SubscriptionInfoCubit::~SubscriptionInfoCubit() = default;

QString SubscriptionInfoCubit::logTextOf(const QString& operation) {
    return kLogPrefix + operation + QStringLiteral(" error: ");
}

// Drops the success flag of load(); a caller that needs it uses loadSubscription. A failure
// reaches the state either way.
QCoro::Task<> SubscriptionInfoCubit::initializeActualSubscriptionInfo(bool isAccountChanged,
                                                                      bool isAppStart) {
    co_await load(isAccountChanged, isAppStart);
}

QCoro::Task<bool> SubscriptionInfoCubit::loadSubscription(bool isAccountChanged) {
    co_return co_await load(isAccountChanged, false);
}

QCoro::Task<bool> SubscriptionInfoCubit::load(bool isAccountChanged, bool isAppStart) {
    QPointer<SubscriptionInfoCubit> self(this);
    // Loads may overlap, and the number tells which is the latest. If load 2 starts while load 1
    // waits, m_load is 2, so the end of load 1 leaves the timer and the overdue flag of load 2
    // alone.
    const quint64 load = ++m_load;
    // A load after a failed or overdue one is overdue from its start: the user keeps hearing of
    // the failure until a load succeeds, not only once this one would have timed out.
    const bool failing =
        state().status == SubscriptionInfoStatus::error ||
        (state().status == SubscriptionInfoStatus::loading && state().isLoadOverdue);
    emit(state().copyWith({.status = SubscriptionInfoStatus::loading, .isLoadOverdue = failing}));
    // The client's own retries of a request that gets no answer can take a minute: the user
    // hears of it when the first attempt would have timed out.
    m_overdueTimer = Clock::instance().startTimer(kLoadOverdue, false, [this, load] {
        // The status is checked too: once a cached record has set it to loaded, a slow request for
        // the fresh one is not announced as overdue.
        if (load == m_load && !isClosed() && state().status == SubscriptionInfoStatus::loading)
            emit(state().copyWith({.isLoadOverdue = true}));
    });
    // These are filled through pointers because guarded() gives back only the failure text. They
    // live in this frame, which outlasts the awaited task.
    bool loaded = false;
    bool diskFull = false;
    const std::optional<QString> failure = co_await guarded(
        m_logger, noteDiskFull(loadRecords(isAccountChanged, isAppStart, &loaded), &diskFull),
        logTextOf(QStringLiteral("initializeActualSubscriptionInfo")));
    if (!self) co_return false;
    // The flag is cleared after a failure as well. The error status takes over from it, and the
    // next load reads that status and starts as overdue.
    if (load == m_load) {
        m_overdueTimer.reset();
        if (state().isLoadOverdue) emit(state().copyWith({.isLoadOverdue = false}));
    }
    // The other fields keep the values of the last record, so the data stays available beside the
    // error.
    if (failure)
        emit(state().copyWith(
            {.status = SubscriptionInfoStatus::error,
             .errorMessage = QStringLiteral("Failed to initialize subscription info: ") + *failure,
             .isDiskFull = diskFull}));
    // The answer can be false without a failure: loadRecords returns early when the cubit was
    // closed.
    co_return loaded;
}

// Notes the kind of exception before guarded() reduces it to a text, then throws it on so that it
// is still handled as a failure. An SqlError sets the flag only if it reports a full disk itself.
QCoro::Task<> SubscriptionInfoCubit::noteDiskFull(QCoro::Task<> operation, bool* diskFull) {
    try {
        co_await std::move(operation);
    } catch (const DiskFullException&) {
        *diskFull = true;
        throw;
    } catch (const SqlError& e) {
        *diskFull = e.isDiskFull();
        throw;
    }
}

QCoro::Task<> SubscriptionInfoCubit::loadRecords(bool isAccountChanged, bool isAppStart,
                                                 bool* loaded) {
    QPointer<SubscriptionInfoCubit> self(this);
    // At app start the cached record is published first, so the user sees a subscription before
    // the network answers. If the request then fails, these values remain and load() adds the
    // error.
    if (isAppStart) {
        const std::optional<SubscriptionInfoModel> cached =
            co_await m_subscriptions.getCachedSubscriptionInfo();
        if (!self || isClosed()) co_return;
        // Passing false leaves the cached quests out; they are taken from the fresh record below.
        if (cached) co_await saveSubscriptionData(*cached, false);
        if (!self || isClosed()) co_return;
    }
    const SubscriptionInfoModel fresh = co_await m_subscriptions.getSubscriptionInfo();
    if (!self || isClosed()) co_return;
    // An app start counts like an account change here, as there are no locally edited quest flags
    // to protect yet.
    co_await saveSubscriptionData(fresh, isAccountChanged || isAppStart);
    if (!self || isClosed()) co_return;
    // Detached, so the load does not wait for it. It may follow every successful load because it
    // does nothing while the poll is running or waiting.
    runDetached(startStatusCheckTimer(), kLogPrefix + QStringLiteral("startStatusCheckTimer"));
    // The status is already loaded from the save; this also clears isDiskFull, which the save
    // leaves as it was.
    emit(state().copyWith({.status = SubscriptionInfoStatus::loaded, .isDiskFull = false}));
    *loaded = true;
}

// Everything that has to be awaited is collected first and then published in a single emit, so
// observers do not see a new plan beside an old server time. The record is taken by value to
// outlive the suspensions.
QCoro::Task<> SubscriptionInfoCubit::saveSubscriptionData(SubscriptionInfoModel record,
                                                          bool isAccountChanged) {
    QPointer<SubscriptionInfoCubit> self(this);
    const QString userId = co_await m_auth.getUserId();
    if (!self) co_return;
    const bool isRegistered = co_await m_subscriptions.isRegisterUser();
    if (!self) co_return;
    const qint64 recordServerTime = record.serverTime;
    const qint64 serverTime = co_await m_subscriptions.getServerTime(recordServerTime);
    if (!self || isClosed()) co_return;

    // Blanks become underscores, so "Work PC" is published as "Work_PC".
    std::optional<QString> deviceName;
    try {
        deviceName = m_auth.getDeviceName().replace(QLatin1Char(' '), QLatin1Char('_'));
    } catch (const AppException&) {
        // A machine without a name only loses the QR sign-in link, not its subscription.
    }

    // Only the exact text "active" counts. Any other status gives isFreePlan and 0 remaining days,
    // whatever plan the record names. The demo flag is independent of this: an active demo plan
    // has isDemo set and isFreePlan unset.
    const bool isActive = record.status == QStringLiteral("active");
    const bool isDemo = record.plan && record.plan->callback == QStringLiteral("demo");
    // An active subscription arms the end popup again, so checkIsSubscriptionEnded can report the
    // next ending.
    if (isActive)
        runDetached(m_popups.saveIsEndSubscriptionPopupShown(false),
                    kLogPrefix + QStringLiteral("saveIsEndSubscriptionPopupShown"));

    // accountId comes from the auth repository and referralId from the record; the two are not
    // interchangeable.
    SubscriptionInfoStateChanges changes{
        .status = SubscriptionInfoStatus::loaded,
        .isStatusActive = isActive,
        .acceptedTos = record.acceptedTos,
        .isVerified = record.verified,
        .accountId = userId,
        .deviceName = deviceName,
        .isRegisteredUser = isRegistered,
        .referralId = record.id,
        .plan = record.plan,
        .periodDays = record.plan ? record.plan->period : 0,
        .daysRemaining =
            isActive ? SubscriptionTimeRules::calculateRemainingDays(record.expDate, serverTime)
                     : 0,
        .expirationDate = toFormattedDate(record.expDate),
        .expirationDateSec = record.expDate,
        .timerTime = SubscriptionTimeRules::getTimerDuration(record),
        .appliedPromocode = record.appliedPromocode,
        .emailAddress = record.email,
        .isRecurring = record.recurring,
        .isDemo = isDemo,
        .isFreePlan = !isActive,
        .serverTime = serverTime,
        .haveDiscount = record.discountedPriceAvailable,
        .isFirstDemoDay = SubscriptionTimeRules::checkIsFirstDemoDay(record, serverTime),
    };
    // Left unset on an ordinary reload, which keeps the quests already in the state.
    if (isAccountChanged) changes.questsInfo = record.quests;
    emit(state().copyWith(changes));
}

QCoro::Task<> SubscriptionInfoCubit::startStatusCheckTimer() {
    QPointer<SubscriptionInfoCubit> self(this);
    const std::optional<QString> accountId = co_await m_auth.getAccountId();
    if (!self || isClosed()) co_return;
    // Tested after the await, with no suspension before the start: if two loads overlap, the first
    // to get here starts the poll and the second stops. A device without an account has no
    // membership to check.
    if (!accountId || accountId->isEmpty() || isStatusCheckRunning() || m_statusWaiting) co_return;
    startStatusTimer();
}

// While polls are paused this only records that a timer is wanted. The time is noted in both
// cases, since setPollsPaused measures from it whether a poll is due.
void SubscriptionInfoCubit::startStatusTimer() {
    m_lastStatusPoll = Clock::instance().nowMs();
    if (m_pollsPaused) {
        m_statusWaiting = true;
        return;
    }
    m_statusTimer = Clock::instance().startTimer(kStatusCheckInterval, true, [this] {
        runDetached(statusCheckTick(), kLogPrefix + QStringLiteral("checkDeviceStatus"));
    });
}

QCoro::Task<> SubscriptionInfoCubit::statusCheckTick() {
    if (isClosed()) {
        if (m_statusTimer) m_statusTimer->cancel();
        co_return;
    }
    // Noted before the request, so the interval counts from the start of a poll and not from its
    // answer.
    m_lastStatusPoll = Clock::instance().nowMs();
    co_await checkDeviceStatus();
}

QCoro::Task<> SubscriptionInfoCubit::checkDeviceStatus() {
    QPointer<SubscriptionInfoCubit> self(this);
    bool signedOut = false;
    const std::optional<QString> failure =
        co_await guarded(m_logger, checkDeviceMembership(&signedOut),
                         logTextOf(QStringLiteral("checkDeviceStatus")));
    // A failed check proves nothing about the membership, so the device stays signed in and the
    // next tick tries again.
    if (!self || failure) co_return;
    // The device now acts as an unsigned device with its own id.
    if (signedOut) co_await initializeActualSubscriptionInfo();
}

QCoro::Task<> SubscriptionInfoCubit::checkDeviceMembership(bool* signedOut) {
    QPointer<SubscriptionInfoCubit> self(this);
    const std::optional<QString> accountId = co_await m_auth.getAccountId();
    if (!self) co_return;
    if (!accountId || accountId->isEmpty()) {
        // Without an account the poll has no purpose. A later load that finds an account id starts
        // it again.
        if (m_statusTimer) m_statusTimer->cancel();
        co_return;
    }
    const std::optional<QString> deviceId = co_await m_auth.getDeviceId();
    if (!self) co_return;
    const QList<QJsonObject> devices = co_await m_subaccounts.getSubaccount();
    if (!self) co_return;
    // A list fetched for an account that was left meanwhile says nothing about the new one.
    const std::optional<QString> accountNow = co_await m_auth.getAccountId();
    if (!self || accountNow != accountId) co_return;
    // The list is matched on the part before the first underscore: a stored id "ab12_xyz" is
    // looked up as "ab12". An id without an underscore is used whole.
    const QString hash = deviceId.value_or(QString()).section(QLatin1Char('_'), 0, 0);
    bool member = false;
    for (const QJsonObject& device : devices)
        if (device.value(QStringLiteral("mac")).toVariant().toString() == hash) member = true;
    if (member) co_return;
    // The flag is raised only after the deletion went through. If the deletion throws,
    // checkDeviceStatus sees a failure and does not reload.
    co_await m_auth.delAccountId();
    *signedOut = true;
}

QCoro::Task<> SubscriptionInfoCubit::initTrafficInfo() {
    co_await guarded(m_logger, loadTrafficInfo(), logTextOf(QStringLiteral("initTrafficInfo")));
}

// Both figures are fetched before the one emit, so they are replaced together. The timer starts
// only after that, which means a failed first load starts no poll; a repeated call refreshes the
// figures without adding a second timer.
QCoro::Task<> SubscriptionInfoCubit::loadTrafficInfo() {
    QPointer<SubscriptionInfoCubit> self(this);
    const TrafficInfoModel general = co_await m_subscriptions.getTrafficInfo(false);
    if (!self) co_return;
    const TrafficInfoModel whiteList = co_await m_subscriptions.getTrafficInfo(true);
    if (!self || isClosed()) co_return;
    emit(state().copyWith({.trafficInfo = general, .whiteListTrafficInfo = whiteList}));
    if (!isTrafficTimerRunning() && !m_trafficWaiting) startTrafficTimer();
}

// Works like startStatusTimer: a paused cubit only notes the wish and the time.
void SubscriptionInfoCubit::startTrafficTimer() {
    m_lastTrafficPoll = Clock::instance().nowMs();
    if (m_pollsPaused) {
        m_trafficWaiting = true;
        return;
    }
    m_trafficTimer = Clock::instance().startTimer(kTrafficInterval, true, [this] {
        runDetached(trafficTick(), kLogPrefix + QStringLiteral("updateTrafficInfo"));
    });
}

QCoro::Task<> SubscriptionInfoCubit::trafficTick() {
    if (isClosed()) {
        if (m_trafficTimer) m_trafficTimer->cancel();
        co_return;
    }
    m_lastTrafficPoll = Clock::instance().nowMs();
    co_await updateTrafficInfo();
}

// Pausing cancels the running timers and marks them as waiting; resuming starts just the marked
// ones, so a poll that was never started stays off. Repeating the current value changes nothing.
void SubscriptionInfoCubit::setPollsPaused(bool paused) {
    if (paused == m_pollsPaused || isClosed()) return;
    m_pollsPaused = paused;
    if (paused) {
        if (isStatusCheckRunning()) {
            m_statusTimer->cancel();
            m_statusWaiting = true;
        }
        if (isTrafficTimerRunning()) {
            m_trafficTimer->cancel();
            m_trafficWaiting = true;
        }
        return;
    }
    const qint64 now = Clock::instance().nowMs();
    // The mark is taken and cleared in one step; left set, it would make startStatusCheckTimer
    // believe that a start is still pending.
    if (std::exchange(m_statusWaiting, false)) {
        // Must be worked out before startStatusTimer, which overwrites m_lastStatusPoll. After a
        // gap of at least one interval the check runs at once; after a shorter one it is left to
        // the new timer.
        const bool due =
            now - m_lastStatusPoll >= std::chrono::milliseconds(kStatusCheckInterval).count();
        startStatusTimer();
        if (due) runDetached(statusCheckTick(), kLogPrefix + QStringLiteral("checkDeviceStatus"));
    }
    if (std::exchange(m_trafficWaiting, false)) {
        // The same order matters here, because startTrafficTimer resets m_lastTrafficPoll.
        const bool due =
            now - m_lastTrafficPoll >= std::chrono::milliseconds(kTrafficInterval).count();
        startTrafficTimer();
        if (due) runDetached(trafficTick(), kLogPrefix + QStringLiteral("updateTrafficInfo"));
    }
}

QCoro::Task<> SubscriptionInfoCubit::updateTrafficInfo() {
    co_await guarded(m_logger, refreshTrafficInfo(),
                     logTextOf(QStringLiteral("updateTrafficInfo")));
}

QCoro::Task<> SubscriptionInfoCubit::refreshTrafficInfo() {
    QPointer<SubscriptionInfoCubit> self(this);
    // A paid plan keeps its last general traffic.
    std::optional<TrafficInfoModel> general;
    // isFreePlan is set for every record that is not active, so a lapsed paid plan has its general
    // traffic refreshed too.
    if (state().isFreePlan) general = co_await m_subscriptions.getTrafficInfo(false);
    if (!self) co_return;
    const TrafficInfoModel whiteList = co_await m_subscriptions.getTrafficInfo(true);
    if (!self || isClosed()) co_return;
    emit(state().copyWith({.trafficInfo = general, .whiteListTrafficInfo = whiteList}));
}

QCoro::Task<bool> SubscriptionInfoCubit::checkIsSubscriptionExpiring() {
    // A copy, because the state may be replaced while the stored date is read.
    const SubscriptionInfoState current = state();
    if (current.plan && current.plan->type() == PlanCallbackType::demo) co_return false;
    const QString today = SubscriptionTimeRules::formattedServerDay(current.serverTime);
    const std::optional<QString> shown = co_await m_popups.getExpiringSubscriptionShownDate();
    // With 2, 1 or 0 days left the notice is due; with 3 it is not yet, and a negative count never
    // is.
    const bool dueByDays = current.daysRemaining >= 0 && current.daysRemaining <= 2;
    // An unset date differs from today, so the first notice gets through. Once today is saved, the
    // answer is false until the server's day changes.
    co_return dueByDays&& shown != today;
}

// True once per ending: the caller stores that the popup was shown, and the next active record
// resets that mark. Demo plans are left out.
QCoro::Task<bool> SubscriptionInfoCubit::checkIsSubscriptionEnded() {
    const SubscriptionInfoState current = state();
    if (current.isStatusActive || current.isDemo) co_return false;
    const bool shown = co_await m_popups.getIsEndSubscriptionPopupShown();
    co_return !shown;
}

// Uses the same day format as checkIsSubscriptionExpiring, which compares the two texts for
// equality.
QCoro::Task<> SubscriptionInfoCubit::saveExpiringSubscriptionLastShownDay() {
    const QString today = SubscriptionTimeRules::formattedServerDay(state().serverTime);
    co_await m_popups.saveExpiringSubscriptionShownDate(today);
}

QCoro::Task<std::optional<QString>> SubscriptionInfoCubit::getExpiringSubscriptionLastShownDay() {
    co_return co_await m_popups.getExpiringSubscriptionShownDate();
}

QCoro::Task<> SubscriptionInfoCubit::saveIsEndSubscriptionPopupShown(bool value) {
    co_await m_popups.saveIsEndSubscriptionPopupShown(value);
}

QCoro::Task<bool> SubscriptionInfoCubit::getIsEndSubscriptionPopupShown() {
    co_return co_await m_popups.getIsEndSubscriptionPopupShown();
}

void SubscriptionInfoCubit::setShouldShowNoSubscriptionPopup(bool value) {
    emit(state().copyWith({.shouldShowNoSubscriptionPopup = value}));
}

QCoro::Task<QVariant> SubscriptionInfoCubit::openPurchasePopup() {
    QPointer<SubscriptionInfoCubit> self(this);
    // The terms come first: until they are accepted, the purchase opens their popup instead of the
    // payment methods.
    const QString component =
        state().acceptedTos ? PopupNames::kSelectPaymentMethodPopup : PopupNames::kTosPopup;
    QVariant result;
    QString failure;
    try {
        result = co_await PlatformService::openPopup(component);
    } catch (...) {
        // Only a fault of the popup channel gets here; the view's task must not carry it.
        failure = describeCurrentException();
    }
    // The logger is a member, so it is used only while the cubit exists. The caller gets an
    // invalid QVariant after a failure.
    if (self && !failure.isEmpty())
        m_logger.error(kLogPrefix + QStringLiteral("startPurchase error: ") + failure);
    co_return result;
}

QCoro::Task<bool> SubscriptionInfoCubit::acceptTos() {
    QPointer<SubscriptionInfoCubit> self(this);
    bool accepted = false;
    const QString logText = logTextOf(QStringLiteral("acceptTos"));
    const std::optional<QString> failure =
        co_await guarded(m_logger, sendTosAcceptance(&accepted), logText);
    if (!self || failure) co_return false;
    // A refusal raises no exception, so guarded() saw no failure and it has to be reported here.
    // The state changes only once the backend has confirmed.
    if (!accepted) {
        reportFailure(m_logger, logText, QStringLiteral("the backend did not take the acceptance"));
        co_return false;
    }
    emit(state().copyWith({.acceptedTos = true}));
    co_return true;
}

// Turns the boolean answer into an out-parameter, so that the call fits guarded() in the same way
// as the tasks without a result.
QCoro::Task<> SubscriptionInfoCubit::sendTosAcceptance(bool* accepted) {
    *accepted = co_await m_subscriptions.acceptTos();
}

// The state is not touched; the changed subscription shows up with the next load.
QCoro::Task<bool> SubscriptionInfoCubit::cancelSubscription() {
    QPointer<SubscriptionInfoCubit> self(this);
    const std::optional<QString> failure = co_await cancelSubscriptionFailure();
    co_return self && !failure;
}

QCoro::Task<bool> SubscriptionInfoCubit::restoreSubscription() {
    QPointer<SubscriptionInfoCubit> self(this);
    const std::optional<QString> failure = co_await restoreSubscriptionFailure();
    co_return self && !failure;
}

// Gives back the failure text itself, for callers that need more than the yes or no of
// cancelSubscription.
QCoro::Task<std::optional<QString>> SubscriptionInfoCubit::cancelSubscriptionFailure() {
    const std::optional<QString> failure = co_await guarded(
        m_logger, m_payments.cancelSubscription(), logTextOf(QStringLiteral("cancelSubscription")));
    co_return failure;
}

QCoro::Task<std::optional<QString>> SubscriptionInfoCubit::restoreSubscriptionFailure() {
    const std::optional<QString> failure =
        co_await guarded(m_logger, m_subscriptions.restoreSubscription(),
                         logTextOf(QStringLiteral("restoreSubscription")));
    co_return failure;
}

// Can only withdraw the discount. The next saved record sets the flag again from
// discountedPriceAvailable.
void SubscriptionInfoCubit::setHaveDiscount() {
    emit(state().copyWith({.haveDiscount = false}));
}

void SubscriptionInfoCubit::saveTestServerTime(std::optional<qint64> seconds) {
    // Without a value the state keeps its current server time until the next load, while the empty
    // value still goes to the repository.
    if (seconds) emit(state().copyWith({.serverTime = *seconds}));
    runDetached(m_subscriptions.saveTestServerTime(seconds),
                kLogPrefix + QStringLiteral("saveTestServerTime"));
}

// Changes the state only. Unlike the other quest edits it starts no reload.
void SubscriptionInfoCubit::setIsRollAvailable(bool value) {
    if (!state().questsInfo) return;
    emit(
        state().copyWith({.questsInfo = state().questsInfo->copyWith({.isRollAvailable = value})}));
}

void SubscriptionInfoCubit::incrementDaysSeries() {
    if (!state().questsInfo) return;
    // This refers into the current state. The edited copy is complete before onUpdateQuestsInfo
    // emits a new state, so the reference is not used after that.
    const QuestsInfoModel& quests = *state().questsInfo;
    onUpdateQuestsInfo(quests.copyWith({.rollSeriesDays = quests.rollSeriesDays + 1}));
}

void SubscriptionInfoCubit::resetDaysSeries() {
    if (!state().questsInfo) return;
    onUpdateQuestsInfo(state().questsInfo->copyWith({.rollSeriesDays = 0}));
}

// A completed challenge has its flag set to false, and this holds for isSubscribedTg and the two
// map ratings as well. Without loaded quests there is nothing to mark.
void SubscriptionInfoCubit::markQuestChallengeIsCompleted(ModelEnums::QuestChallenge challenge) {
    if (!state().questsInfo) return;
    QuestsInfoModel::Changes changes;
    switch (challenge) {
        case QuestChallenge::feedback:
            changes.isFeedbackAvailable = false;
            break;
        case QuestChallenge::share:
            changes.isShareAvailable = false;
            break;
        case QuestChallenge::likes:
            changes.isLikeAvailable = false;
            break;
        case QuestChallenge::rateGoogleMaps:
            changes.isRateGoogleMaps = false;
            break;
        case QuestChallenge::rateYandexMaps:
            changes.isRateYandexMaps = false;
            break;
        case QuestChallenge::subscribeTg:
            changes.isSubscribedTg = false;
            break;
    }
    onUpdateQuestsInfo(state().questsInfo->copyWith(changes));
}

// The edit is visible at once, and the reload follows in the background without holding up the
// caller.
void SubscriptionInfoCubit::onUpdateQuestsInfo(QuestsInfoModel quests) {
    emit(state().copyWith({.questsInfo = quests}));
    // Not an account change: the locally edited flags stay through this reload.
    runDetached(initializeActualSubscriptionInfo(),
                kLogPrefix + QStringLiteral("initializeActualSubscriptionInfo"));
}

// A cancelled timer object may still be held, so the pointer has to be checked together with
// isActive().
bool SubscriptionInfoCubit::isStatusCheckRunning() const {
    return m_statusTimer && m_statusTimer->isActive();
}

bool SubscriptionInfoCubit::isTrafficTimerRunning() const {
    return m_trafficTimer && m_trafficTimer->isActive();
}

// The waiting flags can stay set, because setPollsPaused does nothing on a closed cubit and so
// starts no timer from them.
void SubscriptionInfoCubit::onClose() {
    if (m_statusTimer) m_statusTimer->cancel();
    if (m_trafficTimer) m_trafficTimer->cancel();
    m_overdueTimer.reset();
}

#include "moc_subscription_info_cubit.cpp"
