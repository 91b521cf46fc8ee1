/*
 * Runs the home screen's start-up and afterwards answers state changes with popups, a server
 * switch or a delayed rating check. start() first connects the listeners, then initialize() runs
 * three stages of parallel loading followed by the additional steps, logging failures instead of
 * passing them on. The listeners keep the last seen values and act when a flag rises, so several
 * handlers lower the flag again to make the next rise visible. For the VPN, vpnReaction() chooses
 * the kind of answer and vpnErrorAction() the notice to show. Code after an await first checks
 * that the flow still exists.
 */
#include "presentation/screens/home/home_screen_flow.h"

#include <QMarginsF>
#include <QPointer>
#include <exception>
#include <vector>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/notification_service.h"
#include "core/utils/services/permissions_service.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/services/popup_requester.h"
#include "core/utils/time/clock.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/popup/start_popup_sequence.h"
#include "presentation/bloc/purchase/discount_timer_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/router/popup_names.h"

namespace {

// Awaits every started task, so a stage ends only when all of its operations have; the first
// failure is raised afterwards.
QCoro::Task<> awaitTogether(std::vector<QCoro::Task<>> tasks) {
    std::exception_ptr failure;
    // QCoro tasks begin to run when they are created, so awaiting them one by one does not make
    // them sequential.
    for (QCoro::Task<>& task : tasks) {
        try {
            co_await std::move(task);
        } catch (...) {
            // The first in the order of the vector, not in time: if the second and third task
            // fail, the second's exception is raised and the third's is dropped.
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

// The answer is for the views: the question alone is part of the start-up.
QCoro::Task<> askNotificationsAllowed() {
    // Dropping the result here turns the call into a Task<> that fits into a stage's vector.
    co_await PermissionsService::checkIsNotificationsAllowed();
}

}  // namespace

// --- the flow --------------------------------------------------------------------------------

HomeScreenFlow::VpnReaction HomeScreenFlow::vpnReaction(const VpnState& previous,
                                                        const VpnState& next) {
    // True on the step from false to true, so a flag that stays set through further state changes
    // is not answered twice.
    const auto rose = [](bool before, bool after) { return !before && after; };
    const bool connectedNow =
        previous.status != VpnStatus::connected && next.status == VpnStatus::connected;
    const bool wakesRating =
        connectedNow ||
        rose(previous.shouldSwitchToWhiteListServer, next.shouldSwitchToWhiteListServer) ||
        rose(previous.isTrafficLimitError, next.isTrafficLimitError);
    // A rising isTrafficLimitError is not counted here; vpnErrorAction() looks at it once one of
    // these three has risen.
    const bool errorRose = rose(previous.isServerError, next.isServerError) ||
                           rose(previous.isDiskFullError, next.isDiskFullError) ||
                           rose(previous.isCheckCanConnectError, next.isCheckCanConnectError);
    VpnReaction reaction;
    // At most one field of the reaction becomes true. If the white-list flag and isServerError
    // rise together, the result is a switch without an error popup; while the flag merely stays
    // up, wakesRating is false and no second switch starts.
    if (next.shouldSwitchToWhiteListServer) {
        // The switch wins: the failed attempt is carried over to the white-list server.
        reaction.switchToWhiteList = wakesRating;
    } else if (errorRose) {
        reaction.showVpnError = true;
    } else {
        reaction.checkRatingLater = wakesRating;
    }
    return reaction;
}

HomeScreenFlow::VpnErrorAction HomeScreenFlow::vpnErrorAction(
    const VpnState& vpn, const std::optional<ServerModel>& selectedServer,
    const SubscriptionInfoState& subscription, int speedtestProgress) {
    // A speed test or a configuration check drives the connection and reports on its own.
    if (speedtestProgress > 0) return VpnErrorAction::none;
    // Without a traffic limit the first flag in this order wins, so a full disk is reported even
    // when isServerError is set too.
    if (!vpn.isTrafficLimitError) {
        if (vpn.isDiskFullError) return VpnErrorAction::diskFull;
        if (vpn.isServerError) return VpnErrorAction::serverError;
        if (vpn.isCheckCanConnectError) return VpnErrorAction::connectionError;
        return VpnErrorAction::none;
    }
    // From here on the traffic limit hides the other errors. A selected white-list server is
    // decided first; otherwise a popup needs a free plan whose loaded traffic info says the limit
    // is exceeded, and missing info gives no notice.
    if (selectedServer && selectedServer->isWhiteList()) return VpnErrorAction::whiteListLimitPane;
    const bool limitReached = subscription.isFreePlan && subscription.trafficInfo &&
                              subscription.trafficInfo->isLimitExceeded;
    return limitReached ? VpnErrorAction::trafficLimitPopup : VpnErrorAction::none;
}

HomeScreenFlow::HomeScreenFlow(AppLogger& logger, Holders holders, QObject* parent)
    : QObject(parent), m_logger(logger), m_holders(holders) {}

HomeScreenFlow::~HomeScreenFlow() = default;

void HomeScreenFlow::start() {
    // Later calls do nothing, so the start-up runs once per flow however often start() is called.
    if (m_started) return;
    m_started = true;
    // Comes before initialize(), so that changes made by the start-up stages already reach the
    // listeners.
    listen();
    runDetached(initialize(), QStringLiteral("screen_home _initialize"));
}

void HomeScreenFlow::listen() {
    if (m_listening) return;
    m_listening = true;
    const Holders& h = m_holders;
    // These values are the baseline: a flag already set at this point is not a rise, and gets no
    // answer until it has been lowered and set again.
    m_lastVpn = h.vpn.state();
    m_lastUnavailable = h.servers.state().unavailableServerForPopup;
    m_lastNoSubscription = h.subscription.state().shouldShowNoSubscriptionPopup;
    m_lastRating = h.rating.state().shouldShowPopup;
    connect(&h.vpn, &CubitBase::stateChanged, this, &HomeScreenFlow::onVpnChanged);
    connect(&h.servers, &CubitBase::stateChanged, this, &HomeScreenFlow::onServersChanged);
    connect(&h.subscription, &CubitBase::stateChanged, this,
            &HomeScreenFlow::onSubscriptionChanged);
    connect(&h.rating, &CubitBase::stateChanged, this, &HomeScreenFlow::onRatingChanged);
}

void HomeScreenFlow::showPopup(const QString& name, const QVariantMap& arguments) {
    // Without a current requester the popup is dropped silently.
    if (PopupRequester* requester = PopupRequester::current())
        requester->request(name, arguments, PopupOptions{}.toVariantMap(), false);
}

// --- start-up --------------------------------------------------------------------------------

QCoro::Task<> HomeScreenFlow::initialize() {
    QPointer<HomeScreenFlow> self(this);
    try {
        co_await runMainStages();
    } catch (...) {
        // Checked inside the handler too, because m_logger is a member and the flow may have been
        // destroyed before the exception arrived.
        if (!self) co_return;
        m_logger.error(QStringLiteral("screen_home _initialize main error: ") +
                       describeCurrentException());
    }
    if (!self) co_return;
    // The start-up benchmark stops its "home loaded" clock on this line.
    m_logger.info(QStringLiteral("screen_home _initialize done"));
    // Runs even when the main stages failed, and has its own handler, so a failure here still lets
    // the start-up finish.
    try {
        co_await runAdditionalSteps();
    } catch (...) {
        if (!self) co_return;
        m_logger.error(QStringLiteral("screen_home _initialize additional error: ") +
                       describeCurrentException());
    }
    if (!self) co_return;
    // Set before the signal, so a slot that asks for it sees the finished state.
    m_startUpFinished = true;
    Q_EMIT startUpFinished();
}

QCoro::Task<> HomeScreenFlow::runMainStages() {
    QPointer<HomeScreenFlow> self(this);
    // A copy of the references in the coroutine frame, so the stages do not depend on the member.
    const Holders h = m_holders;
    {
        // A remembered white-list server stays selected only over a connection that is up.
        const bool connected = h.vpn.state().status == VpnStatus::connected;
        // The tasks of one stage overlap, and the next stage begins when all of them have ended. A
        // failure then leaves this method: if getServers() throws, the other two of this stage
        // still finish, but the later stages are skipped.
        std::vector<QCoro::Task<>> stage;
        stage.push_back(h.subscription.initializeActualSubscriptionInfo(false, true));
        stage.push_back(h.servers.getServers(connected));
        stage.push_back(h.app.getWebsiteMirror());
        co_await awaitTogether(std::move(stage));
        if (!self) co_return;
    }
    {
        std::vector<QCoro::Task<>> stage;
        stage.push_back(h.purchase.initializeSubscriptionPlan());
        stage.push_back(h.deeplink.applyPromocode(this));
        stage.push_back(h.subscription.initTrafficInfo());
        co_await awaitTogether(std::move(stage));
        if (!self) co_return;
    }
    // Detached, so neither a slow answer nor a failure of the unread check holds up the start-up.
    runDetached(h.chat.checkUnreadMessages(), QStringLiteral("screen_home checkUnreadMessages"));
    {
        // Read this late on purpose: the first stage has refreshed the subscription by now, and
        // the DNS setup depends on its status.
        const bool active = h.subscription.state().isStatusActive;
        std::vector<QCoro::Task<>> stage;
        stage.push_back(askNotificationsAllowed());
        stage.push_back(h.subaccounts.loadDevices());
        stage.push_back(h.dns.initDnsValue(active));
        co_await awaitTogether(std::move(stage));
    }
}

QCoro::Task<> HomeScreenFlow::runAdditionalSteps() {
    QPointer<HomeScreenFlow> self(this);
    checkHaveOtherActiveVpn();
    // The start popups are awaited, so the discount timer and the notifications wait until that
    // sequence has ended.
    co_await m_holders.startPopups.run(this);
    if (!self) co_return;
    co_await checkDiscountTimer();
    if (!self) co_return;
    // Crash reporting needs nothing on this platform.
    co_await initializeNotifications();
}

void HomeScreenFlow::checkHaveOtherActiveVpn() {
    const std::optional<WindowsApp> app = m_holders.vpn.state().otherActiveVpnApp;
    if (!app) return;
    showPopup(PopupNames::kConflictingSoftwarePopup,
              {{QStringLiteral("app"), QVariant::fromValue(*app)}});
}

QCoro::Task<> HomeScreenFlow::checkDiscountTimer() {
    // Caught here and not passed on, because an exception would keep runAdditionalSteps() from
    // reaching the notifications.
    try {
        const SubscriptionInfoState subscription = m_holders.subscription.state();
        if (!subscription.haveDiscount)
            m_holders.discountTimer.stopAndReset();
        else
            m_holders.discountTimer.initTimer(subscription.timerTime);
    } catch (...) {
        m_logger.error(QStringLiteral("screen_home _checkDiscountTimer error: ") +
                       describeCurrentException());
    }
    // The body awaits nothing; this statement is what makes the function a coroutine and lets it
    // return a Task<>.
    co_return;
}

QCoro::Task<> HomeScreenFlow::initializeNotifications() {
    QPointer<HomeScreenFlow> self(this);
    try {
        co_await NotificationService::initializeNotifications();
    } catch (...) {
        if (!self) co_return;
        m_logger.error(QStringLiteral("screen_home _initializeNotifications error: ") +
                       describeCurrentException());
    }
}

// --- listeners -------------------------------------------------------------------------------

void HomeScreenFlow::onVpnChanged() {
    const VpnState previous = m_lastVpn;
    // Stored before the reactions start, because they change VPN flags and may bring a nested
    // call, which must compare with this state and not with the older one.
    m_lastVpn = m_holders.vpn.state();
    const VpnReaction reaction = vpnReaction(previous, m_lastVpn);
    // Tested apart from the reaction: a new connection removes the old failure popups even when
    // the reaction is a switch or an error.
    if (previous.status != VpnStatus::connected && m_lastVpn.status == VpnStatus::connected)
        closeConnectionFailurePopups();
    if (reaction.switchToWhiteList)
        runDetached(trySwitchToWhiteListServer(),
                    QStringLiteral("screen_home _trySwitchToWhiteListServer"));
    if (reaction.showVpnError)
        runDetached(showVpnError(), QStringLiteral("screen_home _showVpnError"));
    if (reaction.checkRatingLater) scheduleRatingCheck();
}

void HomeScreenFlow::onServersChanged() {
    // Acts when a server appears where there was none. One server replacing another opens no
    // second popup; showExtendedServerPopup() empties the value when it is done.
    const bool had = m_lastUnavailable.has_value();
    m_lastUnavailable = m_holders.servers.state().unavailableServerForPopup;
    if (!had && m_lastUnavailable)
        runDetached(showExtendedServerPopup(),
                    QStringLiteral("screen_home _showExtendedServerPopup"));
}

void HomeScreenFlow::onSubscriptionChanged() {
    const bool was = m_lastNoSubscription;
    m_lastNoSubscription = m_holders.subscription.state().shouldShowNoSubscriptionPopup;
    // The reset below may raise stateChanged again; that nested call finds `was` true, stores the
    // lowered flag and returns here.
    if (was || !m_lastNoSubscription) return;
    runDetached(showEndSubscriptionPopup(),
                QStringLiteral("screen_home _showEndSubscriptionPopup"));
    m_holders.subscription.setShouldShowNoSubscriptionPopup(false);
}

void HomeScreenFlow::onRatingChanged() {
    const bool was = m_lastRating;
    m_lastRating = m_holders.rating.state().shouldShowPopup;
    // The popup opens on the rise of the flag, so other changes of the rating state do not open it
    // again.
    if (!was && m_lastRating)
        runDetached(showRatingPopup(), QStringLiteral("screen_home rating popup"));
}

void HomeScreenFlow::scheduleRatingCheck() {
    // Timers that fired are dropped here; the rest end with the screen.
    std::erase_if(m_ratingTimers, [](const std::unique_ptr<ClockTimer>& timer) {
        return !timer || !timer->isActive();
    });
    // The callback holds a QPointer and not `this`, so a timer that fires late finds null and does
    // nothing.
    QPointer<HomeScreenFlow> self(this);
    // The timer has to be stored, since the returned pointer owns it and dropping it would destroy
    // the timer at once. Each call adds its own timer, so two connections within the delay lead to
    // two checks.
    m_ratingTimers.push_back(Clock::instance().startTimer(
        std::chrono::duration_cast<std::chrono::milliseconds>(kRatingDelay), false, [self] {
            if (self)
                runDetached(self->m_holders.rating.checkAndShowPopup(),
                            QStringLiteral("screen_home checkAndShowPopup"));
        }));
}

QCoro::Task<> HomeScreenFlow::showRatingPopup() {
    QPointer<HomeScreenFlow> self(this);
    PopupOptions options;
    options.isFullScreen = false;
    co_await PlatformService::openPopup(PopupNames::kRatingPopup, {}, options);
    if (!self) co_return;
    // Comes after openPopup() has finished, so the rating state stays as it is until then.
    m_holders.rating.resetState();
}

QCoro::Task<> HomeScreenFlow::trySwitchToWhiteListServer() {
    QPointer<HomeScreenFlow> self(this);
    // Awaited, so the connection below starts when the selection has been made.
    co_await m_holders.servers.selectServer(std::nullopt, true);
    if (!self) co_return;
    // Detached, so the flag is lowered right away and not after the whole attempt. While it is up,
    // vpnReaction() stays in its first branch and would swallow an error of the new attempt.
    runDetached(m_holders.vpn.connect(false, true), QStringLiteral("screen_home connect"));
    m_holders.vpn.resetShouldSwitchToWhiteListServer();
}

QCoro::Task<> HomeScreenFlow::showExtendedServerPopup() {
    QPointer<HomeScreenFlow> self(this);
    // Copied, because the popup's arguments are built from it and the state may change during the
    // await.
    const std::optional<ServerModel> server = m_holders.servers.state().unavailableServerForPopup;
    // The value may be empty again by the time this runs; then there is nothing to name in the
    // popup.
    if (!server) co_return;
    QVariantMap arguments{{QStringLiteral("type"), QVariant::fromValue(server->type)},
                          {QStringLiteral("server"), QVariant::fromValue(*server)}};
    PopupOptions options;
    options.isFullScreen = false;
    co_await PlatformService::openPopup(PopupNames::kServerExtendedListPopup, std::move(arguments),
                                        options);
    if (!self) co_return;
    // Emptied at the end, which lets onServersChanged() notice the next unavailable server.
    m_holders.servers.setUnavailableServerForPopup(std::optional<ServerModel>());
}

QCoro::Task<> HomeScreenFlow::showVpnError() {
    // The flags are judged together with the selected server, subscription and speed test as they
    // are now, so the outcome can be `none` although an error has just risen.
    const VpnState vpn = m_holders.vpn.state();
    switch (vpnErrorAction(vpn, m_holders.servers.state().selectedServer,
                           m_holders.subscription.state(),
                           m_holders.speedtest.state().totalProgress)) {
        case VpnErrorAction::none:
            break;
        case VpnErrorAction::serverError:
            co_await showServerError();
            break;
        case VpnErrorAction::connectionError:
            showConnectionError();
            break;
        case VpnErrorAction::diskFull:
            showDiskFullError();
            break;
        case VpnErrorAction::trafficLimitPopup:
            showPopup(PopupNames::kReachTrafficLimitPopup, {});
            break;
        case VpnErrorAction::whiteListLimitPane:
            // No popup in this case: the notice is part of the home pane, which is brought to the
            // front.
            m_holders.adaptiveScreen.setHomeWidget();
            break;
    }
}

void HomeScreenFlow::showConnectionError() {
    const bool ru = PlatformService::currentLanguage() == u"ru";
    const QString title =
        ru ? QStringLiteral("Ошибка подключения") : QStringLiteral("Connection error");
    const QString message =
        ru ? QStringLiteral("Пожалуйста, попробуйте снова или выберите другой сервер")
           : QStringLiteral("Please try again or select other server");
    // The logText also identifies the popup: closeConnectionFailurePopups() looks for exactly
    // "CONNECTION ERROR", so a change here must be made there too.
    showPopup(PopupNames::kErrorWithLogsPopup,
              {{QStringLiteral("title"), title},
               {QStringLiteral("message"), message},
               {QStringLiteral("logText"), QStringLiteral("CONNECTION ERROR")}});
    m_holders.vpn.setIsCheckCanConnectError();
}

QString HomeScreenFlow::diskFullTitle(bool russian) {
    return russian ? QStringLiteral("Недостаточно места на диске")
                   : QStringLiteral("Not enough disk space");
}

QString HomeScreenFlow::diskFullMessage(bool russian) {
    return russian ? QStringLiteral("Пожалуйста, освободите место на диске и попробуйте снова")
                   : QStringLiteral("Please free up space on the disk and try again");
}

void HomeScreenFlow::showDiskFullError() {
    const bool ru = PlatformService::currentLanguage() == u"ru";
    // kDiskFullLogText is likewise the mark by which closeConnectionFailurePopups() recognises
    // this popup.
    showPopup(PopupNames::kErrorWithLogsPopup, {{QStringLiteral("title"), diskFullTitle(ru)},
                                                {QStringLiteral("message"), diskFullMessage(ru)},
                                                {QStringLiteral("logText"), kDiskFullLogText}});
    // Lowered as soon as the popup is requested, so that the next full disk counts as a new rise.
    m_holders.vpn.setIsDiskFullError(false);
}

QCoro::Task<> HomeScreenFlow::showServerError() {
    QPointer<HomeScreenFlow> self(this);
    // Started on its own because the popup needs just the best configuration from the next call,
    // not the saved results.
    runDetached(m_holders.speedtest.saveConfigResults(),
                QStringLiteral("screen_home saveConfigResults"));
    const ConfigModel config = co_await m_holders.speedtest.getBestConfig();
    if (!self) co_return;
    // The drop's retry, which comes before the flag, may have connected again already: its
    // failure is over, and the popup would offer a way out of a working connection.
    if (m_holders.vpn.state().status != VpnStatus::connected) {
        QVariantMap arguments{{QStringLiteral("config"), QVariant::fromValue(config)}};
        co_await PlatformService::openPopup(PopupNames::kServerErrorPopup, std::move(arguments),
                                            PopupOptions{});
        if (!self) co_return;
    }
    // Closing a notice leaves the connection as it is: a retry under way goes on, a working
    // connection stays, and the button stops either.
    m_holders.vpn.setIsServerError(false);
}

void HomeScreenFlow::closeConnectionFailurePopups() {
    AppRouter& router = m_holders.router;
    // The keys are gathered first and removed in a second loop, because removing an entry changes
    // the stack that is being iterated.
    QList<int> keys;
    for (const RouterEntry& entry : router.stack()) {
        if (!entry.isPopup) continue;
        const bool serverError = entry.routeName == PopupNames::kServerErrorPopup;
        const QVariant logText = entry.arguments.value(QStringLiteral("logText"));
        // kErrorWithLogsPopup is a general error popup, so its name is not enough: one with
        // another logText is left open.
        const bool connectionError =
            entry.routeName == PopupNames::kErrorWithLogsPopup &&
            (logText == QStringLiteral("CONNECTION ERROR") || logText == kDiskFullLogText);
        if (serverError || connectionError) keys << entry.key;
    }
    for (int key : keys) router.removePopup(key);
}

QCoro::Task<> HomeScreenFlow::showEndSubscriptionPopup() {
    QPointer<HomeScreenFlow> self(this);
    const SubscriptionInfoState subscription = m_holders.subscription.state();
    // The popup names the plan that ended: without one it would be an empty box, and it stays
    // due (its flag unset) for when the plan is known.
    if (subscription.isStatusActive || subscription.isDemo || !subscription.plan) co_return;
    // A remembered flag keeps the popup from being shown again for the same end of subscription.
    const bool shown = co_await m_holders.subscription.getIsEndSubscriptionPopupShown();
    if (!self || shown) co_return;
    co_await PlatformService::openPopup(PopupNames::kEndSubscriptionPopup, {}, PopupOptions{});
    if (!self) co_return;
    // Saved after openPopup() has finished; if the flow is destroyed before that, nothing is saved
    // and the popup remains due.
    co_await m_holders.subscription.saveIsEndSubscriptionPopupShown(true);
}

// Creating this object is what starts the home screen. The flow comes from the locator, so another
// starter that gets the same flow changes nothing, as start() ignores repeated calls.
HomeScreenStarter::HomeScreenStarter(QObject* parent) : QObject(parent) {
    sl.get<HomeScreenFlow>().start();
}

#include "moc_home_screen_flow.cpp"
