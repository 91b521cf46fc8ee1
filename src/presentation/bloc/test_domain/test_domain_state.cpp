/*
 * Makes changed copies of the domain state, leaving the original as it was, and hands the optional
 * domain out as a QVariant, invalid when none is set.
 */
#include "presentation/bloc/test_domain/test_domain_state.h"

TestDomainState TestDomainState::copyWith(std::optional<QString> currentDomain,
                                          std::optional<QStringList> domains) const {
    TestDomainState next = *this;
    next.currentDomain = std::move(currentDomain);
    if (domains) next.domains = std::move(*domains);
    return next;
}

QVariant TestDomainState::currentDomainValue() const {
    return currentDomain ? QVariant(*currentDomain) : QVariant();
}

#include "moc_test_domain_state.cpp"
