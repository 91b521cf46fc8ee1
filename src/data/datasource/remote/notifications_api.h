#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <functional>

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

    // Which of the read notifications (given without pictures) are wanted: their positions, in
    // the order wanted. Only their pictures are fetched.
    using Pick = std::function<QList<qsizetype>(const QList<NotificationModel>&)>;

    // GET /notifications/<userId>; every element is read and the pictures are fetched at once;
    // the result keeps the reply order, and one failing element fails the whole call once the
    // others have finished. With `pick` only the picked ones are answered, and only their
    // pictures fetched.
    QCoro::Task<QList<NotificationModel>> getNotifications(QString userId, Pick pick = {});
    // PUT /notifications/<userId>/<id>.
    QCoro::Task<> markNotificationAsRead(QString userId, qint64 id);

private:
    ApiRequester m_api;
    NotificationModel::ImageLoader m_imageLoader;
};
