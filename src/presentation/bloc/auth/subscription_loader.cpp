/*
 * Loads through the repository and lets its failure reach the awaiting caller.
 */
#include "presentation/bloc/auth/subscription_loader.h"

#include "data/repositories/subscription_repository.h"

QCoro::Task<> RepositorySubscriptionLoader::loadSubscription() {
    co_await m_repository.getSubscriptionInfo();
}
