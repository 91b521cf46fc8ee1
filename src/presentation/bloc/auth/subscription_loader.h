#pragma once

#include <qcoro/qcorotask.h>

class SubscriptionRepository;

// Loads the subscription of the account that just signed in. A failure throws, so the sign-in
// can be undone.
class SubscriptionLoader {
public:
    virtual ~SubscriptionLoader() = default;
    virtual QCoro::Task<> loadSubscription() = 0;
};

// Fetches the subscription record from the backend.
class RepositorySubscriptionLoader : public SubscriptionLoader {
public:
    explicit RepositorySubscriptionLoader(SubscriptionRepository& repository)
        : m_repository(repository) {}
    QCoro::Task<> loadSubscription() override;

private:
    SubscriptionRepository& m_repository;
};
