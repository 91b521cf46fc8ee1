#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

#include "data/models/subscription_info_model.h"
#include "data/models/traffic_info_model.h"

// What a connect attempt reads of the account before it may start: the cached subscription and
// the traffic left on it. SubscriptionRepository answers both; the connection engine sees no
// more of it.
class SubscriptionAllowance {
public:
    virtual ~SubscriptionAllowance() = default;
    virtual QCoro::Task<std::optional<SubscriptionInfoModel>> getCachedSubscriptionInfo() = 0;
    // The white-list traffic for true, the ordinary traffic for false.
    virtual QCoro::Task<TrafficInfoModel> getTrafficInfo(bool isWhitelist) = 0;
};
