/*
 * Chooses the banner under the connect button, does the work of the update and retry buttons, and
 * prepares conflicting applications for display. The choice is a chain of early returns over two
 * state values, which bannerFor unpacks from QML first. The button tasks return no result: they
 * change the shared cubits, whose states the banner is chosen from.
 */
#include "presentation/screens/home/widgets/home_notices.h"

#include "core/config/di/service_locator.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/subscription/subscription_info_state.h"
#include "presentation/bloc/update/update_app_cubit.h"
#include "presentation/bloc/update/update_app_state.h"
#include "presentation/bloc/vpn/inspectors/windows_app.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/router/popup_names.h"

namespace {

constexpr qint64 kBuyNowDays = 7;

// Exceptions stop here and are logged, so the task handed to QML completes even when the popup
// could not be opened.
QCoro::Task<> openUpdatePopupOrLog() {
    try {
        co_await HomeNotices::openUpdatePopup(sl.get<UpdateAppCubit>());
    } catch (...) {
        if (AppLogger* logger = AppLogger::current())
            logger->error(QStringLiteral("update_app_banner error: ") + describeCurrentException());
    }
}

}  // namespace

HomeNotices::Banner HomeNotices::chooseBanner(const SubscriptionInfoState& subscription,
                                              const UpdateAppState& update, qint64 launchCount) {
    if (subscription.status == SubscriptionInfoStatus::error) return LoadFailed;
    // Told while the client still tries: the user need not wait through every retry of it.
    if (subscription.status == SubscriptionInfoStatus::loading && subscription.isLoadOverdue)
        return LoadFailed;
    // Below this line the subscription is loaded, so its account and plan fields can be relied on.
    if (subscription.status != SubscriptionInfoStatus::loaded) return NoBanner;
    if (update.shouldUpdate) return UpdateApp;
    if (!subscription.isRegisteredUser) return Auth;
    // Example: launch 3 gives Recommend and launch 4 gives BuyNow. Free plans always return here,
    // so their days are not looked at.
    if (subscription.isFreePlan) return launchCount % 2 != 0 ? Recommend : BuyNow;
    // Example: a plan that does not renew gives Recommend with 8 days left and BuyNow with 7, and
    // also with 0.
    if (subscription.isRecurring || subscription.daysRemaining > kBuyNowDays) return Recommend;
    return BuyNow;
}

int HomeNotices::bannerFor(const QVariant& subscription, const QVariant& update,
                           qint64 launchCount) const {
    // Without this check a value of another type would become a default-built state and could
    // produce a banner from made-up data.
    if (!subscription.canConvert<SubscriptionInfoState>() || !update.canConvert<UpdateAppState>())
        return NoBanner;
    return chooseBanner(subscription.value<SubscriptionInfoState>(), update.value<UpdateAppState>(),
                        launchCount);
}

QCoro::Task<> HomeNotices::openUpdatePopup(UpdateAppCubit& update) {
    // The cubit is updated before the popup opens, because the await below lasts until the popup
    // closes and the start-up sequence could offer the update in the meantime.
    update.togglePopupIsShowing();
    update.togglePopupAsShown(false);
    update.markErrorAsShown();
    PopupOptions options;
    options.isDismissible = false;
    co_await PlatformService::openPopup(PopupNames::kUpdateAppPopup, {}, options);
}

QCoro::QmlTask HomeNotices::startOpenUpdatePopup() {
    return QCoro::QmlTask(openUpdatePopupOrLog());
}

QCoro::Task<> HomeNotices::reloadMainData() {
    // Both operations log and keep their own failures; the banner goes once a load succeeds.
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
    ServerCubit& servers = sl.get<ServerCubit>();
    // A QCoro task starts running when it is called, so the subscription loads while the servers
    // are being fetched; it is only awaited further down.
    QCoro::Task<> subscriptionLoad = subscription.initializeActualSubscriptionInfo(false, true);
    if (servers.state().servers.isEmpty()) {
        const bool connected = sl.get<VpnCubit>().state().status == VpnStatus::connected;
        co_await servers.getServers(connected);
    }
    // Traffic info is requested only after the subscription load has ended, and the task must be
    // awaited before this coroutine finishes.
    co_await std::move(subscriptionLoad);
    co_await subscription.initTrafficInfo();
}

QCoro::QmlTask HomeNotices::startReloadMainData() {
    return QCoro::QmlTask(reloadMainData());
}

QString HomeNotices::pngSource(const QByteArray& png) {
    // Without bytes the address stays empty, which an Image takes as no picture, rather than a
    // data address with nothing in it.
    if (png.isEmpty()) return QString();
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QVariantMap HomeNotices::appView(const QVariant& app) {
    QString name;
    QByteArray icon;
    // Only a value that is exactly a WindowsApp is read as one; a map goes to the branch below.
    if (app.canConvert<WindowsApp>() && app.metaType() == QMetaType::fromType<WindowsApp>()) {
        const WindowsApp value = app.value<WindowsApp>();
        name = value.name;
        icon = value.icon;
    } else if (app.canConvert<QVariantMap>()) {
        // A missing key reads as an empty name or no icon bytes, so a partial map still gives both
        // result entries.
        const QVariantMap map = app.toMap();
        name = map.value(QStringLiteral("name")).toString();
        icon = map.value(QStringLiteral("icon")).toByteArray();
    }
    return {{QStringLiteral("name"), name}, {QStringLiteral("iconSource"), pngSource(icon)}};
}

#include "moc_home_notices.cpp"
