/*
 * Copies the notification state with selected fields replaced, and compares two states by error
 * text and by every notification in order.
 */
#include "presentation/bloc/notifications/notifications_state.h"

namespace {

bool sameNotification(const NotificationModel& a, const NotificationModel& b) {
    return a == b && a.isClickMandatory == b.isClickMandatory && a.buttonTextRu == b.buttonTextRu &&
           a.buttonTextEn == b.buttonTextEn && a.buttonUrl == b.buttonUrl;
}

}  // namespace

NotificationsState NotificationsState::copyWith(const NotificationsStateChanges& changes) const {
    NotificationsState next = *this;
    if (changes.notifications) next.notifications = *changes.notifications;
    if (changes.errorMessage) next.errorMessage = *changes.errorMessage;
    return next;
}

bool operator==(const NotificationsState& a, const NotificationsState& b) {
    // The four-iterator std::equal also covers different lengths: lists of 2 and 3 are unequal,
    // with no read past the shorter one.
    return a.errorMessage == b.errorMessage &&
           std::equal(a.notifications.begin(), a.notifications.end(), b.notifications.begin(),
                      b.notifications.end(), sameNotification);
}

#include "moc_notifications_state.cpp"
