#include "presentation/screens/root/root_screen_flow.h"

#include "core/config/di/service_locator.h"
#include "core/config/window/window_control.h"
#include "core/utils/async/detached.h"
#include "core/utils/services/notification_service.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/vpn/connection_reactions.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/router/popup_names.h"

namespace {

QCoro::Task<> openPopupUnawaited(QString name) {
    co_await PlatformService::openPopup(std::move(name));
}

}  // namespace

RootScreenFlow::RootScreenFlow(QObject* parent)
    : RootScreenFlow(
          Holders{sl.get<SubaccountCubit>(), sl.get<VpnCubit>(), sl.get<GooglePlayPurchaseCubit>(),
                  sl.get<PurchaseCubit>(), sl.get<SubscriptionInfoCubit>(),
                  sl.get<AdaptiveScreenCubit>(), sl.get<AppRouter>(), sl.get<LanguageCubit>()},
          sl.find<WindowControl>(), parent) {}

RootScreenFlow::RootScreenFlow(Holders holders, WindowControl* window, QObject* parent)
    : QObject(parent), m_holders(holders), m_window(window) {
    attach();
}

void RootScreenFlow::attach() {
    Holders& h = *m_holders;
    m_lastSubaccount = h.subaccounts.state();
    m_lastVpn = h.vpn.state();
    m_lastStorePurchase = h.storePurchase.state();
    m_lastPurchase = h.purchase.state();
    connect(&h.subaccounts, &CubitBase::stateChanged, this, &RootScreenFlow::onSubaccountChanged);
    connect(&h.vpn, &CubitBase::stateChanged, this, &RootScreenFlow::onVpnChanged);
    connect(&h.vpn, &VpnCubit::killSwitchLiftFailed, this, &RootScreenFlow::onLiftFailed);
    connect(&h.vpn, &VpnCubit::killSwitchBlockFailed, this, &RootScreenFlow::onLiftFailed);
    // A failure of the start-up clean-up may have come before this screen (over the splash
    // page): it is still to be told.
    QMetaObject::invokeMethod(this, &RootScreenFlow::onLiftFailed, Qt::QueuedConnection);
    connect(&h.storePurchase, &CubitBase::stateChanged, this,
            &RootScreenFlow::onStorePurchaseChanged);
    connect(&h.purchase, &CubitBase::stateChanged, this, &RootScreenFlow::onPurchaseChanged);
}

QString RootScreenFlow::killSwitchToastTitle(bool russian) {
    // The drop notice's title; only the body tells that the traffic is blocked.
    return ConnectionReactions::connectionLostTitle(russian);
}

QString RootScreenFlow::killSwitchToastBody(bool russian) {
    return russian ? QStringLiteral(
                         "Ваше защищённое соединение прервано. Ваш интернет-трафик "
                         "заблокирован.")
                   : QStringLiteral(
                         "Your secure connection has been interrupted. Your internet "
                         "traffic has been blocked.");
}

void RootScreenFlow::onSubaccountChanged() {
    const bool was = m_lastSubaccount.showNewDeviceAddedPopup;
    m_lastSubaccount = m_holders->subaccounts.state();
    if (!was && m_lastSubaccount.showNewDeviceAddedPopup)
        runDetached(showNewDeviceAddedPopup(), QStringLiteral("root_screen device added"));
}

void RootScreenFlow::onVpnChanged() {
    const bool was = m_lastVpn.isTrafficBlocked;
    m_lastVpn = m_holders->vpn.state();
    if (!was && m_lastVpn.isTrafficBlocked)
        runDetached(showKillSwitchNotification(), QStringLiteral("root_screen traffic blocked"));
    // The notice says the traffic is blocked and offers a reconnect: once a retry or a lift has
    // removed the block it would claim a protection that is gone.
    if (was && !m_lastVpn.isTrafficBlocked) closeKillSwitchPopups();
}

void RootScreenFlow::closeKillSwitchPopups() {
    AppRouter& router = m_holders->router;
    QList<int> keys;
    for (const RouterEntry& entry : router.stack())
        if (entry.isPopup && entry.routeName == PopupNames::kKillSwitchPopup) keys << entry.key;
    for (int key : keys) router.removePopup(key);
}

void RootScreenFlow::onLiftFailed() {
    // One notice at a time: a later failure while it shows is the same news.
    if (m_liftNoticeOpen) return;
    const std::optional<KillSwitchFailure> failure = m_holders->vpn.takeLiftFailure();
    if (!failure) return;
    runDetached(showLiftFailure(*failure), QStringLiteral("root_screen kill switch lift"));
}

QVariantMap RootScreenFlow::liftNoticeArguments(const KillSwitchFailure& failure) {
    // The firewall's own answer (a command line) is in the log; the notice says what it means.
    const bool block = failure.kind == KillSwitchFailure::Kind::block;
    return {{QStringLiteral("kind"), block ? QStringLiteral("block") : QStringLiteral("lift")},
            {QStringLiteral("rulesStay"), failure.rulesStay},
            {QStringLiteral("ipv6Off"), failure.ipv6Off}};
}

QCoro::Task<> RootScreenFlow::showLiftFailure(KillSwitchFailure failure) {
    QPointer<RootScreenFlow> self(this);
    m_liftNoticeOpen = true;
    QVariantMap arguments = liftNoticeArguments(failure);
    co_await PlatformService::openPopup(PopupNames::kKillSwitchLiftPopup, std::move(arguments));
    if (!self) co_return;
    m_liftNoticeOpen = false;
    // The retries of one drop each refuse the block again: told once.
    if (failure.kind == KillSwitchFailure::Kind::block) m_holders->vpn.dropBlockFailure();
    // A "Try again" that failed once more is told again.
    onLiftFailed();
}

void RootScreenFlow::onStorePurchaseChanged() {
    const std::optional<QString> was = m_lastStorePurchase.purchaseError;
    m_lastStorePurchase = m_holders->storePurchase.state();
    const std::optional<QString>& now = m_lastStorePurchase.purchaseError;
    if (was != now && now && !now->isEmpty())
        runDetached(handlePaymentError(), QStringLiteral("root_screen store purchase error"));
}

void RootScreenFlow::onPurchaseChanged() {
    const PurchaseState previous = m_lastPurchase;
    m_lastPurchase = m_holders->purchase.state();
    const PurchaseState& now = m_lastPurchase;
    const bool urlSet = !previous.paymentUrl && now.paymentUrl;
    const bool errorChanged = previous.errorMessage != now.errorMessage;
    const bool succeeded = !previous.isPurchaseSuccess && now.isPurchaseSuccess;
    if (!urlSet && !errorChanged && !succeeded) return;
    if (now.isPurchaseSuccess)
        runDetached(handlePaymentSuccess(), QStringLiteral("root_screen payment success"));
    else if (now.paymentUrl)
        runDetached(openPaymentLink(), QStringLiteral("root_screen payment link"));
    // A failed payment-link request alone is shown where it was asked for (the payment-method
    // popup); nothing here knows which method to retry with.
}

QCoro::Task<> RootScreenFlow::showNewDeviceAddedPopup() {
    m_holders->subaccounts.setShowNewDeviceAddedPopup(false);
    co_await PlatformService::showDeviceAddedPopup(this);
}

QCoro::Task<> RootScreenFlow::showKillSwitchNotification() {
    QPointer<RootScreenFlow> self(this);
    if (m_window && !m_window->isFocused()) {
        const bool russian = m_holders->language.state().languageCode == QStringLiteral("ru");
        co_await NotificationService::showNotification(killSwitchToastBody(russian),
                                                       killSwitchToastTitle(russian));
        if (!self) co_return;
    }
    // Lifted while the toast was being shown.
    if (!m_holders->vpn.state().isTrafficBlocked) co_return;
    // Not waited for: the popup stays until the user closes it.
    runDetached(openPopupUnawaited(PopupNames::kKillSwitchPopup),
                QStringLiteral("root_screen kill switch popup"));
}

QCoro::Task<> RootScreenFlow::handlePaymentError() {
    m_holders->storePurchase.resetError();
    m_holders->purchase.resetError();
    // Named first: g++ 12 cannot keep a braced temporary alive across the co_await.
    QVariantMap arguments{{QStringLiteral("paymentMethod"), QStringLiteral("google")}};
    co_await PlatformService::openPopup(PopupNames::kErrorPaymentPopup, std::move(arguments));
}

QCoro::Task<> RootScreenFlow::handlePaymentSuccess() {
    QPointer<RootScreenFlow> self(this);
    Holders h = *m_holders;
    h.adaptiveScreen.resetSubscriptionWidget();
    co_await h.subscription.initializeActualSubscriptionInfo();
    if (!self) co_return;
    co_await h.subscription.initTrafficInfo();
    if (!self) co_return;
    co_await h.subaccounts.loadDevices();
    if (!self) co_return;
    h.purchase.resetPaymentLink();
    PopupOptions options;
    options.isDismissible = false;
    co_await PlatformService::openPopup(PopupNames::kSubscriptionSuccessPopup, {}, options);
    if (!self) co_return;
    h.router.pop();
    h.router.go(QStringLiteral("/home"));
}

QCoro::Task<> RootScreenFlow::openPaymentLink() {
    QPointer<RootScreenFlow> self(this);
    AppRouter& router = m_holders->router;
    const std::optional<QString> url = m_holders->purchase.state().paymentUrl;
    if (!url) co_return;
    // The payment-method popup that asked for the link.
    if (!router.stack().isEmpty() && router.stack().last().isPopup) router.pop();
    co_await router.pushForResult(QStringLiteral("/webview"), *url);
    if (!self) co_return;
    m_holders->purchase.startCheckPaymentTimer();
}

void RootScreenFlow::onTap(int index) {
    m_holders->adaptiveScreen.resetAllScreensWidgets();
    m_holders->router.goBranch(index);
}

#include "moc_root_screen_flow.cpp"
