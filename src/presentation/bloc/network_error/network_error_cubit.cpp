/*
 * Asks the platform whether there is a network, records the answer in the state and, when offline,
 * opens a popup and waits for it. The state also carries the popup's guards: isShowing prevents a
 * second one, and timeShownError spaces out the unforced ones.
 */
#include "presentation/bloc/network_error/network_error_cubit.h"

#include <QPointer>

#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/services/popup_requester.h"
#include "core/utils/time/clock.h"
#include "presentation/router/popup_names.h"

NetworkErrorCubit::NetworkErrorCubit(AppLogger& logger, QObject* parent)
    : Cubit(QStringLiteral("NetworkErrorCubit"), NetworkErrorState{}, parent), m_logger(logger) {}

QCoro::Task<bool> NetworkErrorCubit::checkHasNetworkAndShowPopup(bool forced) {
    const bool hasNetwork = co_await PlatformService::checkHasNetworkConnection();
    // A connect attempt that finds the network back after an offline check reloads the data.
    const bool cameBack = forced && !state().hasNetwork;
    // state() must be read for `cameBack` before this emit overwrites hasNetwork. Previously
    // offline, now online and forced gives shouldUpdateData true; any other result clears it, and
    // the offline branch below sets it again.
    emit(state().copyWith({.hasNetwork = hasNetwork, .shouldUpdateData = cameBack && hasNetwork}));
    if (!hasNetwork) {
        setShouldUpdateData();
        const bool rateLimited = !forced;
        co_await showPopup(rateLimited);
    }
    co_return hasNetwork;
}

QCoro::Task<> NetworkErrorCubit::showPopup(bool rateLimited) {
    // Nothing to show it in (no view yet), or one popup at a time.
    PopupRequester* requester = PopupRequester::current();
    if (!requester || !requester->hasHost() || state().isShowing) co_return;
    const QDateTime now = Clock::instance().now();
    // No earlier popup counts as one shown long enough ago.
    qint64 secondsSinceLast = kPopupIntervalSeconds + 1;
    // Shown 9 seconds ago, a rate-limited popup is dropped; at 10 it opens. With no earlier popup
    // the value stays 11, which passes.
    if (state().timeShownError) secondsSinceLast = state().timeShownError->secsTo(now);
    if (rateLimited && secondsSinceLast < kPopupIntervalSeconds) co_return;

    // Published before the popup is awaited, so a call arriving while it is open stops at the
    // isShowing test above.
    emit(state().copyWith({.shouldUpdateData = true, .isShowing = true, .timeShownError = now}));
    const bool ru = PlatformService::currentLanguage() == u"ru";
    const QString title = ru ? QStringLiteral("Нет подключения к интернету")
                             : QStringLiteral("No Internet connection");
    const QString message = ru ? QStringLiteral("Пожалуйста, проверьте ваше интернет-соединение")
                               : QStringLiteral("Please check your internet connection");
    const QString component = PopupNames::kErrorWithLogsPopup;
    const QVariantMap arguments{{QStringLiteral("title"), title},
                                {QStringLiteral("message"), message},
                                {QStringLiteral("logText"), kLogText}};
    const PopupOptions options;
    QPointer<NetworkErrorCubit> self(this);
    co_await PlatformService::openPopup(component, arguments, options);
    // Copies from the state as it is now, not as it was before the wait, so changes made while the
    // popup was open survive.
    if (self) emit(state().copyWith({.isShowing = false}));
}

void NetworkErrorCubit::setShouldUpdateData() {
    emit(state().copyWith({.shouldUpdateData = true}));
}

#include "moc_network_error_cubit.cpp"
