#pragma once

#include <QString>
#include <chrono>

#include "data/models/subscription_info_model.h"

// Day counts of the subscription, all on the server's clock (seconds since the epoch), never the
// device's.
namespace SubscriptionTimeRules {

constexpr qint64 kDaySeconds = 86400;

// Whole days left, counted so that 10.5 days give 11 and anything under a day gives 0; an
// expiry in the past counts its distance too (the caller asks only for an active record).
qint64 calculateRemainingDays(qint64 expirySeconds, qint64 serverSeconds);

// The server time lies within the first day of an active demo plan of `periodDays`.
bool checkIsFirstDemoDay(const SubscriptionInfoModel& record, qint64 serverSeconds);

// Time since the latest of the expiry and the last prize draw that lies within the last day of
// the record's own server time; zero when neither does.
std::chrono::seconds getTimerDuration(const SubscriptionInfoModel& record);

// The server time as the local day "yyyy-MM-dd".
QString formattedServerDay(qint64 serverSeconds);

}  // namespace SubscriptionTimeRules
