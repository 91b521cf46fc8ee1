/*
 * Builds changed copies of the network state and wraps its optional popup time in a QVariant for
 * the property.
 */
#include "presentation/bloc/network_error/network_error_state.h"

NetworkErrorState NetworkErrorState::copyWith(const NetworkErrorStateChanges& changes) const {
    NetworkErrorState next = *this;
    if (changes.hasNetwork) next.hasNetwork = *changes.hasNetwork;
    if (changes.shouldUpdateData) next.shouldUpdateData = *changes.shouldUpdateData;
    if (changes.isShowing) next.isShowing = *changes.isShowing;
    // Assigns the optional itself, since the target is optional too; the test before it means a
    // copy cannot clear the time.
    if (changes.timeShownError) next.timeShownError = changes.timeShownError;
    return next;
}

QVariant NetworkErrorState::timeShownErrorValue() const {
    return timeShownError ? QVariant(*timeShownError) : QVariant();
}

#include "moc_network_error_state.cpp"
