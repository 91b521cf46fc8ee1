/*
 * Builds the next exceptions state from the current one and a set of optional changes, leaving the
 * original untouched.
 */
#include "presentation/bloc/exceptions/exceptions_state.h"

ExceptionsState ExceptionsState::copyWith(const ExceptionsStateChanges& c) const {
    ExceptionsState next = *this;
    if (c.selectedOutbound) next.selectedOutbound = *c.selectedOutbound;
    // The test is whether a list was given, not whether it has entries: a given empty list clears
    // the field, as after deleting all domains, while an absent one keeps it.
    if (c.directDomainList) next.directDomainList = *c.directDomainList;
    if (c.proxyDomainList) next.proxyDomainList = *c.proxyDomainList;
    if (c.directServiceList) next.directServiceList = *c.directServiceList;
    if (c.proxyServiceList) next.proxyServiceList = *c.proxyServiceList;
    if (c.addedServices) next.addedServices = *c.addedServices;
    if (c.defaultAppList) next.defaultAppList = *c.defaultAppList;
    if (c.directAppList) next.directAppList = *c.directAppList;
    if (c.proxyAppList) next.proxyAppList = *c.proxyAppList;
    if (c.addedApps) next.addedApps = *c.addedApps;
    if (c.isDomainSectionSelected) next.isDomainSectionSelected = *c.isDomainSectionSelected;
    if (c.isLoadingDefaultLists) next.isLoadingDefaultLists = *c.isLoadingDefaultLists;
    // A given false counts as a change too, which is how an operation resets the error flag.
    if (c.isError) next.isError = *c.isError;
    return next;
}

#include "moc_exceptions_state.cpp"
