#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "data/datasource/remote/api_request.h"
#include "data/models/notification_model.h"

class HttpClient;
class DioService;

// Server notifications and their read mark.
class NotificationsApi {
public:
    // Pictures are fetched with ImageHelper unless another loader is given (tests).
    NotificationsApi(HttpClient& client, DioService& dio,
                     NotificationModel::ImageLoader imageLoader = {});

    // GET /notifications/<userId>; every element is read at once, the result keeps the reply
    // order, and one failing element fails the whole call once all have finished.
    QCoro::Task<QList<NotificationModel>> getNotifications(QString userId);
    // PUT /notifications/<userId>/<id>.
    QCoro::Task<> markNotificationAsRead(QString userId, qint64 id);

private:
    ApiRequester m_api;
    NotificationModel::ImageLoader m_imageLoader;
};
