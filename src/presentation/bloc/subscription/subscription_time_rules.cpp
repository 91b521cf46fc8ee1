/*
 * Works out days left, the first demo day and the discount timer from epoch seconds, measured
 * against the server time passed in rather than the device's clock. Only the day text also depends
 * on the device's time zone.
 */
#include "presentation/bloc/subscription/subscription_time_rules.h"

#include <QDateTime>
#include <cstdlib>
#include <optional>

namespace SubscriptionTimeRules {

// Taking one second off keeps an exact multiple from counting an extra day: an expiry exactly two
// days ahead gives 1 + 1 = 2, and one up to a full day ahead gives 0.
qint64 calculateRemainingDays(qint64 expirySeconds, qint64 serverSeconds) {
    // Integer division truncates toward zero, as whole days of a difference do.
    const qint64 days = std::llabs(((expirySeconds - 1) - serverSeconds) / kDaySeconds);
    return days < 1 ? 0 : days + 1;
}

bool checkIsFirstDemoDay(const SubscriptionInfoModel& record, qint64 serverSeconds) {
    if (!record.plan || record.plan->callback != QStringLiteral("demo")) return false;
    if (record.status != QStringLiteral("active")) return false;
    const qint64 start = record.expDate - record.plan->period * kDaySeconds;
    // Both ends count: period 3 with expiry at day 10 is true from day 7 through day 8.
    return serverSeconds >= start && serverSeconds <= start + kDaySeconds;
}

std::chrono::seconds getTimerDuration(const SubscriptionInfoModel& record) {
    const qint64 server = record.serverTime;
    std::optional<qint64> latest;
    const auto consider = [&](qint64 candidate) {
        if (candidate <= 0) return;
        const qint64 since = server - candidate;
        // Skips events still to come, such as a future expiry, and those a day old or more. Of an
        // expiry 5000 s ago and a roll 2000 s ago, the roll wins and the result is 2000.
        if (since < 0 || since >= kDaySeconds) return;
        if (!latest || candidate > *latest) latest = candidate;
    };
    consider(record.expDate);
    if (record.quests && record.quests->rollTime) consider(*record.quests->rollTime);
    return std::chrono::seconds(latest ? server - *latest : 0);
}

QString formattedServerDay(qint64 serverSeconds) {
    return QDateTime::fromSecsSinceEpoch(serverSeconds).toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace SubscriptionTimeRules
