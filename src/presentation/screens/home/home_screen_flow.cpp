#include "presentation/screens/home/home_screen_flow.h"

#include <QMarginsF>
#include <exception>
#include <vector>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/notification_service.h"
#include "core/utils/services/permissions_service.h"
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
    for (QCoro::Task<>& task : tasks) {
        try {
            co_await std::move(task);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

// --- the locator's ports ---------------------------------------------------------------------

LocatorHomeScreenPorts::LocatorHomeScreenPorts(QObject* parent) : HomeScreenPorts(parent) {
    QObject::connect(&sl.get<VpnCubit>(), &CubitBase::stateChanged, this,
                     &HomeScreenPorts::vpnChanged);
    QObject::connect(&sl.get<ServerCubit>(), &CubitBase::stateChanged, this,
                     &HomeScreenPorts::serversChanged);
    QObject::connect(&sl.get<SubscriptionInfoCubit>(), &CubitBase::stateChanged, this,
                     &HomeScreenPorts::subscriptionChanged);
    QObject::connect(&sl.get<RatingCubit>(), &CubitBase::stateChanged, this,
                     &HomeScreenPorts::ratingChanged);
}

VpnState LocatorHomeScreenPorts::vpn() const {
    return sl.get<VpnCubit>().state();
}
ServerState LocatorHomeScreenPorts::servers() const {
    return sl.get<ServerCubit>().state();
}
SubscriptionInfoState LocatorHomeScreenPorts::subscription() const {
    return sl.get<SubscriptionInfoCubit>().state();
}
bool LocatorHomeScreenPorts::ratingShouldShowPopup() const {
    return sl.get<RatingCubit>().state().shouldShowPopup;
}
int LocatorHomeScreenPorts::speedtestProgress() const {
    return sl.get<SpeedtestCubit>().state().totalProgress;
}

QCoro::Task<> LocatorHomeScreenPorts::initializeSubscription() {
    co_await sl.get<SubscriptionInfoCubit>().initializeActualSubscriptionInfo(false, true);
}
QCoro::Task<> LocatorHomeScreenPorts::getServers(bool allowWhiteListSelection) {
    co_await sl.get<ServerCubit>().getServers(allowWhiteListSelection);
}
QCoro::Task<> LocatorHomeScreenPorts::getWebsiteMirror() {
    co_await sl.get<AppCubit>().getWebsiteMirror();
}
QCoro::Task<> LocatorHomeScreenPorts::initializeSubscriptionPlan() {
    co_await sl.get<PurchaseCubit>().initializeSubscriptionPlan();
}
QCoro::Task<> LocatorHomeScreenPorts::applyPromocode(QObject* view) {
    co_await sl.get<DeeplinkCubit>().applyPromocode(view);
}
QCoro::Task<> LocatorHomeScreenPorts::initTrafficInfo() {
    co_await sl.get<SubscriptionInfoCubit>().initTrafficInfo();
}
void LocatorHomeScreenPorts::checkUnreadMessages() {
    runDetached(sl.get<ChatCubit>().checkUnreadMessages(),
                QStringLiteral("screen_home checkUnreadMessages"));
}
QCoro::Task<> LocatorHomeScreenPorts::checkNotificationsAllowed() {
    co_await PermissionsService::checkIsNotificationsAllowed();
}
QCoro::Task<> LocatorHomeScreenPorts::loadDevices() {
    co_await sl.get<SubaccountCubit>().loadDevices();
}
QCoro::Task<> LocatorHomeScreenPorts::initDnsValue(bool isSubscriptionActive) {
    co_await sl.get<DnsCubit>().initDnsValue(isSubscriptionActive);
}
QCoro::Task<> LocatorHomeScreenPorts::showStartPopups(QObject* view) {
    co_await sl.get<StartPopupSequence>().run(view);
}
void LocatorHomeScreenPorts::stopDiscountTimer() {
    sl.get<DiscountTimerCubit>().stopAndReset();
}
void LocatorHomeScreenPorts::initDiscountTimer(std::chrono::seconds elapsed) {
    sl.get<DiscountTimerCubit>().initTimer(elapsed);
}
QCoro::Task<> LocatorHomeScreenPorts::initializeNotifications() {
    co_await NotificationService::initializeNotifications();
}

QCoro::Task<> LocatorHomeScreenPorts::openPopup(QString name, QVariantMap arguments,
                                                PopupOptions options) {
    co_await PlatformService::openPopup(std::move(name), std::move(arguments), options);
}
void LocatorHomeScreenPorts::showPopup(const QString& name, const QVariantMap& arguments,
                                       const PopupOptions& options) {
    if (PopupRequester* requester = PopupRequester::current())
        requester->request(name, arguments, options.toVariantMap(), false);
}

QCoro::Task<> LocatorHomeScreenPorts::selectWhiteListServer() {
    co_await sl.get<ServerCubit>().selectServer(std::nullopt, true);
}
void LocatorHomeScreenPorts::connect(bool isSwitchToWhiteList) {
    runDetached(sl.get<VpnCubit>().connect(false, isSwitchToWhiteList),
                QStringLiteral("screen_home connect"));
}
void LocatorHomeScreenPorts::disconnect() {
    runDetached(sl.get<VpnCubit>().disconnect(), QStringLiteral("screen_home disconnect"));
}
void LocatorHomeScreenPorts::resetShouldSwitchToWhiteListServer() {
    sl.get<VpnCubit>().resetShouldSwitchToWhiteListServer();
}
void LocatorHomeScreenPorts::checkRating() {
    runDetached(sl.get<RatingCubit>().checkAndShowPopup(),
                QStringLiteral("screen_home checkAndShowPopup"));
}
void LocatorHomeScreenPorts::resetRating() {
    sl.get<RatingCubit>().resetState();
}
void LocatorHomeScreenPorts::clearUnavailableServerForPopup() {
    sl.get<ServerCubit>().setUnavailableServerForPopup(std::optional<ServerModel>());
}
void LocatorHomeScreenPorts::clearCheckCanConnectError() {
    sl.get<VpnCubit>().setIsCheckCanConnectError();
}
void LocatorHomeScreenPorts::clearServerError() {
    sl.get<VpnCubit>().setIsServerError(false);
}
void LocatorHomeScreenPorts::saveConfigResults() {
    runDetached(sl.get<SpeedtestCubit>().saveConfigResults(),
                QStringLiteral("screen_home saveConfigResults"));
}
QCoro::Task<ConfigModel> LocatorHomeScreenPorts::getBestConfig() {
    co_return co_await sl.get<SpeedtestCubit>().getBestConfig();
}
void LocatorHomeScreenPorts::showWhiteListLimitPane() {
    sl.get<AdaptiveScreenCubit>().setHomeWidget();
}
void LocatorHomeScreenPorts::clearNoSubscriptionPopup() {
    sl.get<SubscriptionInfoCubit>().setShouldShowNoSubscriptionPopup(false);
}
QCoro::Task<bool> LocatorHomeScreenPorts::isEndSubscriptionPopupShown() {
    co_return co_await sl.get<SubscriptionInfoCubit>().getIsEndSubscriptionPopupShown();
}
QCoro::Task<> LocatorHomeScreenPorts::saveEndSubscriptionPopupShown() {
    co_await sl.get<SubscriptionInfoCubit>().saveIsEndSubscriptionPopupShown(true);
}

// --- the flow --------------------------------------------------------------------------------

HomeScreenFlow::VpnReaction HomeScreenFlow::vpnReaction(const VpnState& previous,
                                                        const VpnState& next) {
    const auto rose = [](bool before, bool after) { return !before && after; };
    const bool connectedNow =
        previous.status != VpnStatus::connected && next.status == VpnStatus::connected;
    const bool wakesRating =
        connectedNow ||
        rose(previous.shouldSwitchToWhiteListServer, next.shouldSwitchToWhiteListServer) ||
        rose(previous.isTrafficLimitError, next.isTrafficLimitError);
    const bool errorRose = rose(previous.isServerError, next.isServerError) ||
                           rose(previous.isCheckCanConnectError, next.isCheckCanConnectError);
    VpnReaction reaction;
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
    if (!vpn.isTrafficLimitError) {
        if (vpn.isServerError) return VpnErrorAction::serverError;
        if (vpn.isCheckCanConnectError) return VpnErrorAction::connectionError;
        return VpnErrorAction::none;
    }
    if (selectedServer && selectedServer->isWhiteList()) return VpnErrorAction::whiteListLimitPane;
    const bool limitReached = subscription.isFreePlan && subscription.trafficInfo &&
                              subscription.trafficInfo->isLimitExceeded;
    return limitReached ? VpnErrorAction::trafficLimitPopup : VpnErrorAction::none;
}

HomeScreenFlow& HomeScreenFlow::forApp() {
    // Keyed by the router: a new app run (tests start several in one process) gets a new flow.
    static QPointer<HomeScreenFlow> flow;
    AppRouter& router = sl.get<AppRouter>();
    if (!flow || flow->parent() != &router) {
        flow = new HomeScreenFlow(sl.get<AppLogger>(), std::make_unique<LocatorHomeScreenPorts>(),
                                  &router);
    }
    return *flow;
}

HomeScreenFlow::HomeScreenFlow(AppLogger& logger, std::unique_ptr<HomeScreenPorts> ports,
                               QObject* parent)
    : QObject(parent), m_logger(logger), m_ownedPorts(std::move(ports)), m_ports(*m_ownedPorts) {
    attach();
    runDetached(initialize(), QStringLiteral("screen_home _initialize"));
}

HomeScreenFlow::HomeScreenFlow(AppLogger& logger, HomeScreenPorts& ports, bool autoStart,
                               QObject* parent)
    : QObject(parent), m_logger(logger), m_ports(ports) {
    attach();
    if (autoStart) runDetached(initialize(), QStringLiteral("screen_home _initialize"));
}

HomeScreenFlow::~HomeScreenFlow() = default;

void HomeScreenFlow::attach() {
    m_lastVpn = m_ports.vpn();
    m_lastUnavailable = m_ports.servers().unavailableServerForPopup;
    m_lastNoSubscription = m_ports.subscription().shouldShowNoSubscriptionPopup;
    m_lastRating = m_ports.ratingShouldShowPopup();
    connect(&m_ports, &HomeScreenPorts::vpnChanged, this, &HomeScreenFlow::onVpnChanged);
    connect(&m_ports, &HomeScreenPorts::serversChanged, this, &HomeScreenFlow::onServersChanged);
    connect(&m_ports, &HomeScreenPorts::subscriptionChanged, this,
            &HomeScreenFlow::onSubscriptionChanged);
    connect(&m_ports, &HomeScreenPorts::ratingChanged, this, &HomeScreenFlow::onRatingChanged);
}

// --- start-up --------------------------------------------------------------------------------

QCoro::Task<> HomeScreenFlow::initialize() {
    QPointer<HomeScreenFlow> self(this);
    try {
        co_await runMainStages();
    } catch (...) {
        if (!self) co_return;
        m_logger.error(QStringLiteral("screen_home _initialize main error: ") +
                       describeCurrentException());
    }
    if (!self) co_return;
    // The start-up benchmark stops its "home loaded" clock on this line.
    m_logger.info(QStringLiteral("screen_home _initialize done"));
    try {
        co_await runAdditionalSteps();
    } catch (...) {
        if (!self) co_return;
        m_logger.error(QStringLiteral("screen_home _initialize additional error: ") +
                       describeCurrentException());
    }
    if (!self) co_return;
    m_startUpFinished = true;
    Q_EMIT startUpFinished();
}

QCoro::Task<> HomeScreenFlow::runMainStages() {
    QPointer<HomeScreenFlow> self(this);
    HomeScreenPorts& ports = m_ports;
    {
        // A remembered white-list server stays selected only over a connection that is up.
        const bool connected = ports.vpn().status == VpnStatus::connected;
        std::vector<QCoro::Task<>> stage;
        stage.push_back(ports.initializeSubscription());
        stage.push_back(ports.getServers(connected));
        stage.push_back(ports.getWebsiteMirror());
        co_await awaitTogether(std::move(stage));
        if (!self) co_return;
    }
    {
        std::vector<QCoro::Task<>> stage;
        stage.push_back(ports.initializeSubscriptionPlan());
        stage.push_back(ports.applyPromocode(this));
        stage.push_back(ports.initTrafficInfo());
        co_await awaitTogether(std::move(stage));
        if (!self) co_return;
    }
    ports.checkUnreadMessages();
    {
        const bool active = ports.subscription().isStatusActive;
        std::vector<QCoro::Task<>> stage;
        stage.push_back(ports.checkNotificationsAllowed());
        stage.push_back(ports.loadDevices());
        stage.push_back(ports.initDnsValue(active));
        co_await awaitTogether(std::move(stage));
    }
}

QCoro::Task<> HomeScreenFlow::runAdditionalSteps() {
    QPointer<HomeScreenFlow> self(this);
    checkHaveOtherActiveVpn();
    co_await m_ports.showStartPopups(this);
    if (!self) co_return;
    co_await checkDiscountTimer();
    if (!self) co_return;
    // Crash reporting needs nothing on this platform.
    co_await initializeNotifications();
}

void HomeScreenFlow::checkHaveOtherActiveVpn() {
    const std::optional<WindowsApp> app = m_ports.vpn().otherActiveVpnApp;
    if (!app) return;
    m_ports.showPopup(PopupNames::kConflictingSoftwarePopup,
                      {{QStringLiteral("app"), QVariant::fromValue(*app)}}, {});
}

QCoro::Task<> HomeScreenFlow::checkDiscountTimer() {
    try {
        const SubscriptionInfoState subscription = m_ports.subscription();
        if (!subscription.haveDiscount)
            m_ports.stopDiscountTimer();
        else
            m_ports.initDiscountTimer(subscription.timerTime);
    } catch (...) {
        m_logger.error(QStringLiteral("screen_home _checkDiscountTimer error: ") +
                       describeCurrentException());
    }
    co_return;
}

QCoro::Task<> HomeScreenFlow::initializeNotifications() {
    QPointer<HomeScreenFlow> self(this);
    try {
        co_await m_ports.initializeNotifications();
    } catch (...) {
        if (!self) co_return;
        m_logger.error(QStringLiteral("screen_home _initializeNotifications error: ") +
                       describeCurrentException());
    }
}

// --- listeners -------------------------------------------------------------------------------

void HomeScreenFlow::onVpnChanged() {
    const VpnState previous = m_lastVpn;
    m_lastVpn = m_ports.vpn();
    const VpnReaction reaction = vpnReaction(previous, m_lastVpn);
    if (reaction.switchToWhiteList)
        runDetached(trySwitchToWhiteListServer(),
                    QStringLiteral("screen_home _trySwitchToWhiteListServer"));
    if (reaction.showVpnError)
        runDetached(showVpnError(), QStringLiteral("screen_home _showVpnError"));
    if (reaction.checkRatingLater) scheduleRatingCheck();
}

void HomeScreenFlow::onServersChanged() {
    const bool had = m_lastUnavailable.has_value();
    m_lastUnavailable = m_ports.servers().unavailableServerForPopup;
    if (!had && m_lastUnavailable)
        runDetached(showExtendedServerPopup(),
                    QStringLiteral("screen_home _showExtendedServerPopup"));
}

void HomeScreenFlow::onSubscriptionChanged() {
    const bool was = m_lastNoSubscription;
    m_lastNoSubscription = m_ports.subscription().shouldShowNoSubscriptionPopup;
    if (was || !m_lastNoSubscription) return;
    runDetached(showEndSubscriptionPopup(),
                QStringLiteral("screen_home _showEndSubscriptionPopup"));
    m_ports.clearNoSubscriptionPopup();
}

void HomeScreenFlow::onRatingChanged() {
    const bool was = m_lastRating;
    m_lastRating = m_ports.ratingShouldShowPopup();
    if (!was && m_lastRating)
        runDetached(showRatingPopup(), QStringLiteral("screen_home rating popup"));
}

void HomeScreenFlow::scheduleRatingCheck() {
    // Timers that fired are dropped here; the rest end with the screen.
    std::erase_if(m_ratingTimers, [](const std::unique_ptr<ClockTimer>& timer) {
        return !timer || !timer->isActive();
    });
    QPointer<HomeScreenFlow> self(this);
    m_ratingTimers.push_back(Clock::instance().startTimer(
        std::chrono::duration_cast<std::chrono::milliseconds>(kRatingDelay), false, [self] {
            if (self) self->m_ports.checkRating();
        }));
}

QCoro::Task<> HomeScreenFlow::showRatingPopup() {
    QPointer<HomeScreenFlow> self(this);
    PopupOptions options;
    options.isFullScreen = false;
    co_await m_ports.openPopup(PopupNames::kRatingPopup, {}, options);
    if (!self) co_return;
    m_ports.resetRating();
}

QCoro::Task<> HomeScreenFlow::trySwitchToWhiteListServer() {
    QPointer<HomeScreenFlow> self(this);
    co_await m_ports.selectWhiteListServer();
    if (!self) co_return;
    m_ports.connect(true);
    m_ports.resetShouldSwitchToWhiteListServer();
}

QCoro::Task<> HomeScreenFlow::showExtendedServerPopup() {
    QPointer<HomeScreenFlow> self(this);
    const std::optional<ServerModel> server = m_ports.servers().unavailableServerForPopup;
    if (!server) co_return;
    QVariantMap arguments{{QStringLiteral("planType"), QVariant::fromValue(server->type)},
                          {QStringLiteral("server"), QVariant::fromValue(*server)}};
    PopupOptions options;
    options.isFullScreen = false;
    co_await m_ports.openPopup(PopupNames::kServerExtendedListPopup, std::move(arguments), options);
    if (!self) co_return;
    m_ports.clearUnavailableServerForPopup();
}

QCoro::Task<> HomeScreenFlow::showVpnError() {
    const VpnState vpn = m_ports.vpn();
    switch (vpnErrorAction(vpn, m_ports.servers().selectedServer, m_ports.subscription(),
                           m_ports.speedtestProgress())) {
        case VpnErrorAction::none:
            break;
        case VpnErrorAction::serverError:
            co_await showServerError();
            break;
        case VpnErrorAction::connectionError:
            showConnectionError();
            break;
        case VpnErrorAction::trafficLimitPopup:
            m_ports.showPopup(PopupNames::kReachTrafficLimitPopup, {}, {});
            break;
        case VpnErrorAction::whiteListLimitPane:
            m_ports.showWhiteListLimitPane();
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
    m_ports.showPopup(PopupNames::kErrorWithLogsPopup,
                      {{QStringLiteral("title"), title},
                       {QStringLiteral("message"), message},
                       {QStringLiteral("logText"), QStringLiteral("CONNECTION ERROR")}},
                      {});
    m_ports.clearCheckCanConnectError();
}

QCoro::Task<> HomeScreenFlow::showServerError() {
    QPointer<HomeScreenFlow> self(this);
    m_ports.saveConfigResults();
    const ConfigModel config = co_await m_ports.getBestConfig();
    if (!self) co_return;
    QVariantMap arguments{{QStringLiteral("config"), QVariant::fromValue(config)}};
    co_await m_ports.openPopup(PopupNames::kServerErrorPopup, std::move(arguments), PopupOptions{});
    if (!self) co_return;
    m_ports.clearServerError();
    m_ports.disconnect();
}

QCoro::Task<> HomeScreenFlow::showEndSubscriptionPopup() {
    QPointer<HomeScreenFlow> self(this);
    const SubscriptionInfoState subscription = m_ports.subscription();
    // The popup names the plan that ended: without one it would be an empty box, and it stays
    // due (its flag unset) for when the plan is known.
    if (subscription.isStatusActive || subscription.isDemo || !subscription.plan) co_return;
    const bool shown = co_await m_ports.isEndSubscriptionPopupShown();
    if (!self || shown) co_return;
    co_await m_ports.openPopup(PopupNames::kEndSubscriptionPopup, {}, PopupOptions{});
    if (!self) co_return;
    co_await m_ports.saveEndSubscriptionPopupShown();
}

HomeScreenState::HomeScreenState(QObject* parent) : QObject(parent) {
    HomeScreenFlow::forApp();
}
