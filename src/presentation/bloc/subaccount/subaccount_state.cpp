/*
 * Derives a changed copy of the device state: an empty string or an empty list counts as a given
 * value and clears the field, while an unset optional leaves it alone.
 */
#include "presentation/bloc/subaccount/subaccount_state.h"

SubaccountState SubaccountState::copyWith(const SubaccountStateChanges& changes) const {
    SubaccountState next = *this;
    if (changes.status) next.status = *changes.status;
    if (changes.deviceId) next.deviceId = *changes.deviceId;
    if (changes.deviceList) next.deviceList = *changes.deviceList;
    if (changes.errorMessage) next.errorMessage = *changes.errorMessage;
    if (changes.showNewDeviceAddedPopup)
        next.showNewDeviceAddedPopup = *changes.showNewDeviceAddedPopup;
    if (changes.hasJoinedParentAccount)
        next.hasJoinedParentAccount = *changes.hasJoinedParentAccount;
    return next;
}

#include "moc_subaccount_state.cpp"
