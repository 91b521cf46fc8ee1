/*
 * Chooses what the plan row shows and supplies the seconds for its countdown.
 */
#include "presentation/screens/home/subscription_left_rules.h"

#include <algorithm>

#include "core/utils/time/clock.h"

int SubscriptionLeftRules::leftKind(qint64 daysRemaining, bool isFreePlan, bool trafficLimited) {
    // A paid plan with 0 days or fewer gets the countdown, with 1 day the day count. Free plans
    // never reach either.
    if (daysRemaining < 1 && !isFreePlan) return Countdown;
    if (isFreePlan) return trafficLimited ? Traffic : Nothing;
    return Days;
}

qint64 SubscriptionLeftRules::remainingSeconds(qint64 expirationSec, qint64 nowSec) {
    return std::max<qint64>(0, expirationSec - nowSec);
}

qint64 SubscriptionLeftRules::nowSeconds() {
    return Clock::instance().now().toSecsSinceEpoch();
}

#include "moc_subscription_left_rules.cpp"
