/*
 * Picks at most one promotional popup per request from the plan, the registration and the days
 * since earlier popups, then records the pick. getPromoPopupTypeToShow runs chooseAndStore under
 * guarded. That coroutine takes the server time, reads the stored dates, hands them to the pure
 * function choose and saves the date of the result. The recommendation's date is shared by all
 * plans, so showing it under one plan also delays it under another.
 */
#include "presentation/bloc/popup/popup_cubit.h"

#include <QPointer>

#include "data/repositories/popup_repository.h"
#include "data/repositories/subscription_repository.h"

namespace {

constexpr qint64 kSecondsPerDay = 86400;
// The waits are inclusive: a popup is due again once the full number of days has passed.
// Registered users outside the free plan have no lead popup, so their wait spaces the
// recommendation alone.
constexpr qint64 kFreePlanDays = 2;
constexpr qint64 kUnregisteredDays = 7;
constexpr qint64 kRegisteredDays = 21;

// The lead popup of a plan alternates with the recommendation, the older one first once both
// have waited `threshold` days.
std::optional<PromoPopupType> leadOrRecommend(PromoPopupType lead, std::optional<qint64> leadShown,
                                              std::optional<qint64> recommendShown,
                                              qint64 threshold, qint64 serverTime) {
    // A lead that was never shown wins at once, even if the recommendation was shown today.
    if (!leadShown) return lead;
    const qint64 leadDays = PopupCubit::daysSince(*leadShown, serverTime);
    if (!recommendShown) {
        if (leadDays >= threshold) return PromoPopupType::recommend;
        return std::nullopt;
    }
    const qint64 recommendDays = PopupCubit::daysSince(*recommendShown, serverTime);
    // Both must have waited, so two popups of the pair are never closer than the threshold. With a
    // threshold of 2, lead 3 and recommend 5 days ago give recommend; lead 3 and recommend 1 give
    // none. Equal ages give the lead.
    if (leadDays < threshold || recommendDays < threshold) return std::nullopt;
    return recommendDays > leadDays ? PromoPopupType::recommend : lead;
}

}  // namespace

PopupCubit::PopupCubit(AppLogger& logger, PopupRepository& popups,
                       SubscriptionRepository& subscriptions, QObject* parent)
    : Cubit(QStringLiteral("PopupCubit"), PopupState{}, parent),
      m_logger(logger),
      m_popups(popups),
      m_subscriptions(subscriptions) {}

qint64 PopupCubit::daysSince(qint64 shown, qint64 serverTime) {
    // 172799 seconds count as 1 day and 172800 as 2. A date ahead of the server time gives zero or
    // less, which stays below every threshold here.
    return (serverTime - shown) / kSecondsPerDay;  // C++ division truncates toward zero
}

std::optional<PromoPopupType> PopupCubit::choose(bool isFreePlan, bool isRegisteredUser,
                                                 const ShownDates& shown, qint64 serverTime) {
    // The plan is tested before the registration, so an unregistered user on the free plan gets
    // the gigabytes popup, not the sign-in one.
    if (isFreePlan)
        return leadOrRecommend(PromoPopupType::countingGigabytes, shown.countingGigabytes,
                               shown.recommend, kFreePlanDays, serverTime);
    if (!isRegisteredUser)
        return leadOrRecommend(PromoPopupType::auth, shown.auth, shown.recommend, kUnregisteredDays,
                               serverTime);
    if (!shown.recommend || daysSince(*shown.recommend, serverTime) >= kRegisteredDays)
        return PromoPopupType::recommend;
    return std::nullopt;
}

QCoro::Task<std::optional<PromoPopupType>> PopupCubit::getPromoPopupTypeToShow(
    bool isFreePlan, bool isRegisteredUser) {
    QPointer<PopupCubit> self(this);
    std::optional<PromoPopupType> chosen;
    const std::optional<QString> failure =
        co_await guarded(m_logger, chooseAndStore(isFreePlan, isRegisteredUser, &chosen),
                         QStringLiteral("popup_cubit getPromoPopupTypeToShow error: "));
    // A failure while saving also answers none, although chosen may already be set by then.
    if (!self || failure) co_return std::nullopt;
    co_return chosen;
}

QCoro::Task<> PopupCubit::chooseAndStore(bool isFreePlan, bool isRegisteredUser,
                                         std::optional<PromoPopupType>* chosen) {
    QPointer<PopupCubit> self(this);
    // The server time of the latest subscription load, read at every choice: the process may
    // live in the tray for days between two starts of the home screen.
    const qint64 serverTime = m_subscriptions.serverTime();
    ShownDates shown;
    shown.recommend = co_await m_popups.getRecommendPopupShownDate();
    if (!self) co_return;
    if (isFreePlan) {
        // Only the lead date that choose will look at for this user is read; the other stays
        // empty.
        shown.countingGigabytes = co_await m_popups.getCountingGigabytesPopupShownDate();
    } else if (!isRegisteredUser) {
        shown.auth = co_await m_popups.getAuthPopupShownDate();
    }
    if (!self) co_return;
    *chosen = choose(isFreePlan, isRegisteredUser, shown, serverTime);
    if (!*chosen) co_return;
    // The date is saved before the caller gets its answer, and it is the same server time the
    // choice was made with.
    switch (**chosen) {
        case PromoPopupType::auth:
            co_await m_popups.saveAuthPopupShownDate(serverTime);
            break;
        case PromoPopupType::countingGigabytes:
            co_await m_popups.saveCountingGigabytesPopupShownDate(serverTime);
            break;
        case PromoPopupType::recommend:
            co_await m_popups.saveRecommendPopupShownDate(serverTime);
            break;
    }
}

#include "moc_popup_cubit.cpp"
