/*
 * Hands the optional fields to QML as variants and builds changed copies of the state, leaving the
 * original untouched.
 */
#include "presentation/bloc/update/update_app_state.h"

// No version becomes an invalid QVariant, which QML sees as undefined.
QVariant UpdateAppState::appVersionValue() const {
    return appVersion ? QVariant(*appVersion) : QVariant();
}

QVariant UpdateAppState::downloadPercentageValue() const {
    return downloadPercentage ? QVariant(*downloadPercentage) : QVariant();
}

// An empty optional means "not given", so a copy can set the percentage to 0 but cannot clear it
// or the version.
UpdateAppState UpdateAppState::copyWith(const UpdateAppStateChanges& changes) const {
    UpdateAppState next = *this;
    if (changes.appVersion) next.appVersion = changes.appVersion;
    if (changes.hasUpdated) next.hasUpdated = *changes.hasUpdated;
    if (changes.shouldUpdate) next.shouldUpdate = *changes.shouldUpdate;
    if (changes.updateLink) next.updateLink = *changes.updateLink;
    if (changes.downloadPercentage) next.downloadPercentage = changes.downloadPercentage;
    if (changes.isLoadingUpdateFile) next.isLoadingUpdateFile = *changes.isLoadingUpdateFile;
    if (changes.isPopupShown) next.isPopupShown = *changes.isPopupShown;
    if (changes.isError) next.isError = *changes.isError;
    return next;
}

#include "moc_update_app_state.cpp"
