/*
 * Walks through the popups of a home screen start as one coroutine, and reaches the state behind
 * them through StartPopupHolders. run checks that popups can be shown, starts runSteps and logs
 * whatever escapes it. runSteps first waits for the subscription, then takes the steps in order,
 * checking after its awaits that the sequence and the view still exist. Saves of shown marks go
 * through remember, which keeps their failures from ending the walk. LocatorStartPopupHolders
 * answers each question by looking up the owning cubit at the time of the call.
 */
#include "presentation/bloc/popup/start_popup_sequence.h"

#include <QMarginsF>
#include <QPointer>
#include <qcoro/qcorosignal.h>

#include "core/config/di/service_locator.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/services/popup_requester.h"
#include "presentation/bloc/app_launch/app_launch_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/notifications/notifications_cubit.h"
#include "presentation/bloc/promocode/promocode_state.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/update/update_app_cubit.h"
#include "presentation/router/popup_names.h"

namespace {

// Takes the options by value, so the caller's own copy keeps its padding.
PopupOptions withoutPadding(PopupOptions options = {}) {
    options.customPadding = QMarginsF(0, 0, 0, 0);
    return options;
}

// A popup that the sequence does not wait for.
void showWithoutWaiting(const QString& component, const QVariantMap& arguments = {},
                        const PopupOptions& options = {}) {
    // Without a current requester the popup is dropped silently, and the steps after it go on.
    if (PopupRequester* requester = PopupRequester::current())
        requester->request(component, arguments, options.toVariantMap(), false);
}

// The promo-code result popup stands for the two notices about a friend's use of the user's
// code; every other notification has a popup of its own.
std::optional<PromocodePopupMode> promocodeMode(const QString& type) {
    // The type text is matched exactly; an unlisted type gives none and leads to the general
    // notification popup.
    if (type == u"referee_payment") return PromocodePopupMode::friendUsedPromocode;
    if (type == u"referral") return PromocodePopupMode::friendSubscribed;
    return std::nullopt;
}

}  // namespace

qint64 LocatorStartPopupHolders::launchCount() {
    return sl.get<AppLaunchCubit>().state().launchCount;
}

// Returns a copy, so a step can hold it across an await while the cubit's state moves on.
SubscriptionInfoState LocatorStartPopupHolders::subscription() {
    return sl.get<SubscriptionInfoCubit>().state();
}

QCoro::Task<bool> LocatorStartPopupHolders::waitForLoadedSubscription() {
    SubscriptionInfoCubit& holder = sl.get<SubscriptionInfoCubit>();
    // The reference alone cannot tell whether the cubit was destroyed during the wait. The guard
    // is tested before each use of holder after a resume.
    QPointer<SubscriptionInfoCubit> guard(&holder);
    // A state change need not end the loading, so the status is tested again after each signal. If
    // the load has already finished, nothing is awaited.
    while (guard && holder.state().status == SubscriptionInfoStatus::loading)
        co_await qCoro(&holder, &CubitBase::stateChanged);
    // Any final status other than loaded counts as a failed load, and so does a cubit that is
    // gone.
    co_return !guard.isNull() && holder.state().status == SubscriptionInfoStatus::loaded;
}

QCoro::Task<std::optional<PromoPopupType>> LocatorStartPopupHolders::promoPopupType(
    bool isFreePlan, bool isRegisteredUser) {
    co_return co_await sl.get<PopupCubit>().getPromoPopupTypeToShow(isFreePlan, isRegisteredUser);
}

void LocatorStartPopupHolders::openSignInForPromotion() {
    // The mode is set before the route is pushed, so the sign-in screen finds it in place when it
    // opens.
    sl.get<AuthCubit>().setAuthScreenMode(AuthStatusEnum::AuthScreenMode::promoPopup);
    PlatformService::pushRoute(QStringLiteral("/auth"));
}

QCoro::Task<bool> LocatorStartPopupHolders::isSubscriptionExpiring() {
    co_return co_await sl.get<SubscriptionInfoCubit>().checkIsSubscriptionExpiring();
}

QCoro::Task<> LocatorStartPopupHolders::saveExpiringSubscriptionShown() {
    co_await sl.get<SubscriptionInfoCubit>().saveExpiringSubscriptionLastShownDay();
}

QCoro::Task<bool> LocatorStartPopupHolders::isEndSubscriptionPopupShown() {
    co_return co_await sl.get<SubscriptionInfoCubit>().getIsEndSubscriptionPopupShown();
}

QCoro::Task<> LocatorStartPopupHolders::saveEndSubscriptionPopupShown() {
    co_await sl.get<SubscriptionInfoCubit>().saveIsEndSubscriptionPopupShown(true);
}

QCoro::Task<QList<NotificationModel>> LocatorStartPopupHolders::notifications(qint64 serverTime) {
    co_return co_await sl.get<NotificationsCubit>().getNotifications(serverTime);
}

UpdateAppState LocatorStartPopupHolders::update() {
    return sl.get<UpdateAppCubit>().state();
}

QCoro::Task<> LocatorStartPopupHolders::checkRating() {
    co_await sl.get<RatingCubit>().checkAndShowPopup();
}

StartPopupSequence::StartPopupSequence(AppLogger& logger, StartPopupHolders& holders,
                                       QObject* parent)
    : QObject(parent), m_logger(logger), m_holders(holders) {}

QCoro::Task<> StartPopupSequence::run(QObject* view) {
    const PopupRequester* requester = PopupRequester::current();
    if (!requester || !requester->hasHost()) co_return;
    QPointer<StartPopupSequence> self(this);
    std::exception_ptr failure;
    try {
        co_await runSteps(view);
    } catch (...) {
        failure = std::current_exception();
    }
    // The logger is reached through a member, so a failure that arrives after the sequence is
    // destroyed goes unlogged.
    if (!failure || !self) co_return;
    m_logger.error(QStringLiteral("screen_home _showStartPopups error: ") +
                   describeException(failure));
}

QCoro::Task<> StartPopupSequence::remember(QCoro::Task<> save) {
    // A popup shown but not remembered is only shown again at a later start: the steps after it
    // still run.
    QPointer<StartPopupSequence> self(this);
    std::exception_ptr failure;
    try {
        // A task can only be moved, not copied. Awaiting it here rethrows a failure of the save
        // inside this try block.
        co_await std::move(save);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        m_logger.error(QStringLiteral("screen_home _showStartPopups error: ") +
                       describeException(failure));
}

QCoro::Task<> StartPopupSequence::runSteps(QObject* view) {
    QPointer<StartPopupSequence> self(this);
    QPointer<QObject> viewGuard(view);
    // An empty viewGuard could mean either that no view was given or that it was destroyed. This
    // flag keeps the two apart: without it, a run with no view would stop at the first check.
    const bool hasView = view != nullptr;
    // After every awaited step: the holder's owner or the home screen may be gone.
    const auto gone = [&] { return !self || (hasView && !viewGuard); };

    // A subscription that failed to load has only defaults ("no plan, no days left"): what they
    // say is not the user's, so the steps that read it are left out.
    const bool known = co_await m_holders.waitForLoadedSubscription();
    if (gone()) co_return;

    // Demo start.
    if (known && m_holders.launchCount() == 1 && m_holders.subscription().isFirstDemoDay) {
        const QString component = PopupNames::kStartDemoPopup;
        const QVariantMap arguments;
        const PopupOptions options;
        // The walk is suspended until this popup closes, so the later steps read the subscription
        // as it is by then.
        co_await PlatformService::openPopup(component, arguments, options);
        if (gone()) co_return;
    }

    // Traffic limit; no traffic information counts as within the limit.
    if (known) {
        // The copy keeps trafficInfo unchanged between the test for its presence and the read of
        // its limit flag.
        const SubscriptionInfoState subscription = m_holders.subscription();
        if (subscription.isFreePlan && subscription.trafficInfo &&
            subscription.trafficInfo->isLimitExceeded)
            showWithoutWaiting(PopupNames::kReachTrafficLimitPopup);
    }

    // Promotion.
    if (known) {
        // Read anew, because the subscription may have changed while the demo popup was open.
        const SubscriptionInfoState subscription = m_holders.subscription();
        // The popup's date is already stored when this returns, so the steps below only have to
        // show the answer. At most one of the three branches runs.
        const std::optional<PromoPopupType> promo = co_await m_holders.promoPopupType(
            subscription.isFreePlan, subscription.isRegisteredUser);
        if (gone()) co_return;
        if (promo == PromoPopupType::recommend) {
            showWithoutWaiting(PopupNames::kRecommendPopup);
        } else if (promo == PromoPopupType::countingGigabytes) {
            showWithoutWaiting(PopupNames::kStopCountingTrafficPopup, {}, withoutPadding());
        } else if (promo == PromoPopupType::auth) {
            // This promotion opens a screen by route instead of a popup, and the sequence does not
            // wait for the user to leave it.
            m_holders.openSignInForPromotion();
        }
    }

    // Expiring subscription.
    if (known) {
        const bool expiring = co_await m_holders.isSubscriptionExpiring();
        if (gone()) co_return;
        if (expiring) {
            QString component = PopupNames::kSubscriptionExpiringPopup;
            // Both variants share one due check and one shown mark, so a recurring subscription
            // sees its popup in place of the expiring one, not in addition to it.
            if (m_holders.subscription().isRecurring) component = PopupNames::kRecurringActivePopup;
            const QVariantMap arguments;
            const PopupOptions options;
            co_await PlatformService::openPopup(component, arguments, options);
            if (gone()) co_return;
            // Saved only after the popup has closed: if the view goes away while it is open,
            // nothing is recorded and the popup stays due.
            co_await remember(m_holders.saveExpiringSubscriptionShown());
            if (gone()) co_return;
        }
    }

    // Ended subscription.
    if (known) {
        const SubscriptionInfoState subscription = m_holders.subscription();
        // The popup names the plan that ended: without one it would be an empty box, and it
        // stays due for when the plan is known.
        if (!subscription.isStatusActive && !subscription.isDemo && subscription.plan) {
            // The stored mark is read only when the subscription state already calls for the
            // popup. As above, it is set after the popup closes.
            const bool shown = co_await m_holders.isEndSubscriptionPopupShown();
            if (gone()) co_return;
            if (!shown) {
                const QString component = PopupNames::kEndSubscriptionPopup;
                const QVariantMap arguments;
                const PopupOptions options;
                co_await PlatformService::openPopup(component, arguments, options);
                if (gone()) co_return;
                co_await remember(m_holders.saveEndSubscriptionPopupShown());
                if (gone()) co_return;
            }
        }
    }

    // Server notifications, one after another; those past their end by the subscription's
    // server time are left out, which a failed load cannot tell.
    if (known) {
        const qint64 serverTime = m_holders.subscription().serverTime;
        // The list lives in this coroutine's frame, so the references taken in the loop stay valid
        // while each popup is awaited.
        const QList<NotificationModel> notifications = co_await m_holders.notifications(serverTime);
        if (gone()) co_return;
        for (const NotificationModel& notification : notifications) {
            const QVariant value = QVariant::fromValue(notification);
            QString component = PopupNames::kNotificationPopup;
            QVariantMap arguments{{QStringLiteral("notification"), value}};
            PopupOptions options = withoutPadding();
            // A notification that demands a click cannot be dismissed in any other way.
            options.isDismissible = !notification.isClickMandatory;
            if (const std::optional<PromocodePopupMode> mode = promocodeMode(notification.type)) {
                component = PopupNames::kApplyPromocodePopup;
                // The notice's own message is HTML.
                arguments.insert(QStringLiteral("mode"), PromocodeEnums::popupModeName(*mode));
                arguments.insert(QStringLiteral("isHtml"), true);
                // Fresh options drop the zero padding set above, so the promo-code popup gets its
                // default padding. It is also never dismissible, whatever isClickMandatory says.
                // The notification itself stays among the arguments.
                options = PopupOptions{};
                options.isDismissible = false;
            }
            co_await PlatformService::openPopup(component, arguments, options);
            // Checked after each popup, so a view that closes midway also stops the notifications
            // still queued.
            if (gone()) co_return;
        }
    }

    // Update: the user cannot go back from it.
    {
        // This step does not depend on known: an update is offered even when the subscription
        // failed to load. isPopupShown keeps an update popup that has already been shown from
        // being requested again.
        const UpdateAppState update = m_holders.update();
        if (update.shouldUpdate && !update.isPopupShown) {
            PopupOptions options;
            options.isDismissible = false;
            showWithoutWaiting(PopupNames::kUpdateAppPopup, {}, options);
        }
    }

    // Rating.
    co_await m_holders.checkRating();
}

#include "moc_start_popup_sequence.cpp"
