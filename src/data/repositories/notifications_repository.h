#pragma once

#include <qcoro/qcorotask.h>

#include <QList>

#include "data/datasource/remote/notifications_api.h"
#include "data/models/notification_model.h"

class DeviceInfoStorage;
class NotificationsStorage;

// The user's server notifications.
class NotificationsRepository {
public:
    // The notifications storage holds nothing yet; it is kept for later settings.
    NotificationsRepository(NotificationsApi& api, DeviceInfoStorage& deviceInfo,
                            NotificationsStorage& storage)
        : m_api(api), m_deviceInfo(deviceInfo), m_storage(storage) {}

    // `pick` as NotificationsApi::getNotifications.
    QCoro::Task<QList<NotificationModel>> getNotifications(NotificationsApi::Pick pick = {});
    // Starts the request and completes without waiting for it.
    QCoro::Task<> markNotificationAsRead(qint64 id);

private:
    NotificationsApi& m_api;
    DeviceInfoStorage& m_deviceInfo;
    NotificationsStorage& m_storage;
};
