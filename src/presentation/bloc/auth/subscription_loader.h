#pragma once

#include <qcoro/qcorotask.h>

// Loads the subscription of the account that just signed in. A failure throws, so the sign-in
// can be undone.
class SubscriptionLoader {
public:
    virtual ~SubscriptionLoader() = default;
    virtual QCoro::Task<> loadSubscription() = 0;
};
