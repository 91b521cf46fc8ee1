#include "presentation/bloc/deeplink/deeplink_cubit.h"

#include <QPointer>
#include <QSet>
#include <exception>

#include "core/utils/async/detached.h"
#include "core/utils/deeplink/deeplink_app.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/services/popup_requester.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/router/route_table.h"
#include "presentation/router/popup_names.h"

namespace {

const QString kLogPrefix = QStringLiteral("deeplink_cubit ");

// A link comes from outside the app: it may open any page that opens without parameters, but
// never the start-up and first-run pages (they run the start again), the log viewer, the web
// view (it needs an address from the app) or the developer page.
const QSet<QString>& allowedRoutes() {
    static const QSet<QString> routes = [] {
        const QSet<QString> closed{QStringLiteral("/splash"), QStringLiteral("/onboarding"),
                                   QStringLiteral("/talker"), QStringLiteral("/webview"),
                                   QStringLiteral("/ziraza_davud_azir")};
        QSet<QString> open;
        for (const RouteDefinition& route : route_table::routes())
            if (!route.redirect && !route.path.contains(u':') && !closed.contains(route.path))
                open.insert(route.path);
        return open;
    }();
    return routes;
}

// Pages during which a linked promo code waits for the home screen's start-up.
bool isWaitingPage(const QString& location) {
    return location == u"/splash" || location == u"/onboarding" || location == u"/promocode";
}

QCoro::Task<> openPopupNamed(QString component, QVariantMap arguments, PopupOptions options) {
    co_await PlatformService::openPopup(component, arguments, options);
}

}  // namespace

std::optional<QStringList> PlatformDeeplinkNavigator::routerPathList() const {
    return PlatformService::getRouterPathList();
}

bool PlatformDeeplinkNavigator::push(const QString& route) {
    return PlatformService::pushRoute(route);
}

DeeplinkCubit::DeeplinkCubit(AppLogger& logger, PromocodeCubit& promocodes,
                             SubaccountCubit& subaccounts, DeeplinkNavigator& navigator,
                             QObject* parent)
    : Cubit(QStringLiteral("DeeplinkCubit"), DeeplinkState{}, parent),
      m_logger(logger),
      m_promocodes(promocodes),
      m_subaccounts(subaccounts),
      m_navigator(navigator) {}

bool DeeplinkCubit::isAllowedRoute(const QString& route) {
    return allowedRoutes().contains(route);
}

QCoro::Task<bool> DeeplinkCubit::handleDeeplink(std::optional<QString> link, QStringList appArgs) {
    const std::optional<DeeplinkApp> parsed =
        link ? DeeplinkApp::fromUrl(*link) : DeeplinkApp::fromAppArgs(appArgs);
    if (!parsed || isClosed()) co_return true;
    const DeeplinkApp deeplink = *parsed;
    if (deeplink.action == DeeplinkApp::kPromocodeAction) {
        if (deeplink.params.isEmpty() || deeplink.params.first().isEmpty()) co_return true;
        emit(DeeplinkState{deeplink.params.first()});
        handlePromocodeDeeplink();
    } else if (deeplink.action == DeeplinkApp::kAddDeviceAction) {
        co_return co_await handleAddSubaccount(deeplink.params);
    } else if (deeplink.action == DeeplinkApp::kOpenPageAction) {
        handleRedirect(deeplink.params);
    }
    co_return true;
}

QCoro::Task<> DeeplinkCubit::carryOut(std::optional<QString> link, QStringList appArgs) {
    co_await handleDeeplink(std::move(link), std::move(appArgs));
}

QCoro::Task<> DeeplinkCubit::handleDeeplinkSafely(QStringList appArgs) {
    const std::optional<QString> noLink;
    co_await guarded(m_logger, carryOut(noLink, std::move(appArgs)),
                     kLogPrefix + QStringLiteral("handleDeeplinkSafely error: "));
}

QCoro::Task<> DeeplinkCubit::handleScannedDeeplink(QString link) {
    const std::optional<QString> scanned = std::move(link);
    const QStringList noArgs;
    co_await guarded(m_logger, carryOut(scanned, noArgs),
                     kLogPrefix + QStringLiteral("handleDeeplink error: "));
}

void DeeplinkCubit::handlePromocodeDeeplink() {
    const std::optional<QStringList> pages = m_navigator.routerPathList();
    if (!pages) {
        // No view tree yet: nothing could show the result.
        emit(DeeplinkState{});
        return;
    }
    // Before the home screen is up the code waits for its start-up.
    if (pages->isEmpty() || isWaitingPage(pages->first())) return;
    runDetached(applyPromocode(), kLogPrefix + QStringLiteral("applyPromocode"));
}

QCoro::Task<bool> DeeplinkCubit::handleAddSubaccount(QStringList params) {
    // A command-line link carries one parameter only, so this works from QR codes alone.
    if (params.size() < 2) co_return true;
    QPointer<DeeplinkCubit> self(this);
    // A scanned code must not add a device behind the user's back: the user confirms the
    // device by its name first.
    const PopupRequester* popups = PopupRequester::current();
    if (!popups || !popups->hasHost()) {
        m_logger.warning(kLogPrefix +
                         QStringLiteral("_handleAddSubaccount: no view to confirm the device"));
        co_return true;
    }
    const QString component = PopupNames::kConfirmAddDevicePopup;
    const QVariantMap arguments{{QStringLiteral("deviceName"), params[1]}};
    const PopupOptions options;
    const QVariant answer = co_await PlatformService::openPopup(component, arguments, options);
    if (!self || isClosed()) co_return true;
    if (!answer.toBool()) {
        m_logger.info(kLogPrefix + QStringLiteral("_handleAddSubaccount: not confirmed"));
        co_return false;
    }
    std::exception_ptr failure;
    try {
        co_await m_subaccounts.addDevice(params);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return true;
    if (self)
        m_logger.error(kLogPrefix + QStringLiteral("_handleAddSubaccount error: ") +
                       describeException(failure));
    std::rethrow_exception(failure);
}

void DeeplinkCubit::handleRedirect(const QStringList& params) {
    if (params.isEmpty()) return;
    const QString route = QStringLiteral("/") + params.join(QLatin1Char('/'));
    if (!isAllowedRoute(route)) {
        m_logger.warning(kLogPrefix + QStringLiteral("_handleRedirect: page not open to links"));
        return;
    }
    try {
        m_navigator.push(route);
    } catch (...) {
        m_logger.error(kLogPrefix + QStringLiteral("_handleRedirect error: ") +
                       describeCurrentException());
        throw;
    }
}

QCoro::Task<> DeeplinkCubit::applyPromocode(QObject* view) {
    // One link, one apply: the link's own step and the home screen's start-up may both ask
    // while the code is on its way, and a single-use code would fail the second time.
    if (state().promocode.isEmpty() || m_applyingPromocode) co_return;
    QPointer<DeeplinkCubit> self(this);
    QPointer<QObject> viewGuard(view);
    const QString code = state().promocode;
    m_applyingPromocode = true;
    std::exception_ptr failure;
    try {
        co_await m_promocodes.applyCode(code);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    m_applyingPromocode = false;
    // The code stops waiting whatever the outcome.
    if (failure) {
        emit(DeeplinkState{});
        std::rethrow_exception(failure);
    }
    const std::optional<PromocodePopupMode> mode = m_promocodes.getApplyCodePopupMode();
    if (mode && !(view && !viewGuard)) {
        const QVariantMap arguments{
            {QStringLiteral("mode"), PromocodeEnums::popupModeName(*mode)},
            {QStringLiteral("daysPromocode"), m_promocodes.state().daysPromocode}};
        PopupOptions options;
        options.isFullScreen = true;
        runDetached(openPopupNamed(PopupNames::kApplyPromocodePopup, arguments, options),
                    kLogPrefix + QStringLiteral("applyPromocode"));
    }
    emit(DeeplinkState{});
}

#include "moc_deeplink_cubit.cpp"
