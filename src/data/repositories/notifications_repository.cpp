/*
 * Looks up the user id, then fetches that user's notifications or marks one as read; the marking
 * runs detached, so its failure does not reach the caller.
 */
#include "data/repositories/notifications_repository.h"

#include "core/utils/async/detached.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/notifications_api.h"

QCoro::Task<QList<NotificationModel>> NotificationsRepository::getNotifications(
    NotificationsApi::Pick pick) {
    const QString userId = co_await m_deviceInfo.getUserId();
    // `pick` is moved from here and must not be read afterwards.
    QCoro::Task<QList<NotificationModel>> fetching =
        m_api.getNotifications(userId, std::move(pick));
    co_return co_await std::move(fetching);
}

QCoro::Task<> NotificationsRepository::markNotificationAsRead(qint64 id) {
    const QString userId = co_await m_deviceInfo.getUserId();
    runDetached(m_api.markNotificationAsRead(userId, id),
                QStringLiteral("notifications_repository markNotificationAsRead"));
}
