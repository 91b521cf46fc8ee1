/*
 * Fetches a user's notifications and marks single ones as read over the shared requester. Fetching
 * goes in stages: read every element of the reply, let the caller choose among the readable ones,
 * start the chosen pictures, then collect them in the chosen order. An unreadable element is
 * remembered while the rest go on, and is thrown only at the end in place of the list.
 */
#include "data/datasource/remote/notifications_api.h"

#include <exception>
#include <vector>

#include "core/config/http/http_client.h"
#include "core/utils/json/json_reader.h"
#include "core/utils/services/image_helper.h"

namespace {

// The default loader; an image that yields no bytes becomes an empty array, so the notification is
// still built.
QCoro::Task<QByteArray> loadWithImageHelper(QString text) {
    const std::optional<QByteArray> bytes = co_await ImageHelper::imageUrlToBase64(std::move(text));
    co_return bytes.value_or(QByteArray());
}

}  // namespace

NotificationsApi::NotificationsApi(HttpClient& client, DioService& dio,
                                   NotificationModel::ImageLoader imageLoader)
    : m_api(client, dio, QStringLiteral("notifications_api")),
      m_imageLoader(imageLoader ? std::move(imageLoader)
                                : NotificationModel::ImageLoader(&loadWithImageHelper)) {}

QCoro::Task<QList<NotificationModel>> NotificationsApi::getNotifications(QString userId,
                                                                         Pick pick) {
    HttpRequest request = makeApiRequest(
        "GET", apiurl::backend(QStringLiteral("/notifications/") + apiurl::segment(userId)));
    ApiOperation operation{QStringLiteral("getNotifications"),
                           QStringLiteral("Unexpected error: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    const QJsonArray elements = replyArray(response, operation.logName);

    // Reading is cheap and synchronous; the pictures are what costs, so they are fetched only
    // for the notifications that will be shown.
    QList<NotificationModel> read;
    // Runs parallel to `read`: both grow together, and only after an element was read without
    // throwing, so one index serves both.
    QStringList imageUrls;
    read.reserve(elements.size());
    imageUrls.reserve(elements.size());
    std::exception_ptr firstFailure;
    for (const QJsonValue& element : elements) {
        try {
            if (!element.isObject())
                throw TypeError(QStringLiteral("NotificationModel: the element is not an object"));
            QString imageUrl;
            read << NotificationModel::read(element.toObject(), &imageUrl);
            imageUrls << imageUrl;
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }

    QList<qsizetype> picked;
    if (pick) {
        // Positions count within `read`, not within the reply: if the second of three elements
        // fails, position 1 is the third element.
        picked = pick(read);
    } else {
        picked.reserve(read.size());
        for (qsizetype i = 0; i < read.size(); ++i) picked << i;
    }
    std::vector<QCoro::Task<NotificationModel>> loads;
    loads.reserve(size_t(picked.size()));
    for (const qsizetype index : picked) {
        // Positions outside the list are skipped silently; a repeated position is loaded and
        // returned twice.
        if (index < 0 || index >= read.size()) continue;
        NotificationModel::ImageLoader loader = m_imageLoader;
        // A QCoro task starts running when it is created, so the loads overlap; awaiting them one
        // by one below only fixes the order of the result.
        loads.push_back(
            NotificationModel::withImage(read.at(index), imageUrls.at(index), std::move(loader)));
    }
    QList<NotificationModel> notifications;
    notifications.reserve(qsizetype(loads.size()));
    for (auto& load : loads) notifications << co_await std::move(load);
    // All of them finish before a failure is reported; the first one in reply order wins.
    if (firstFailure) std::rethrow_exception(firstFailure);
    co_return notifications;
}

QCoro::Task<> NotificationsApi::markNotificationAsRead(QString userId, qint64 id) {
    HttpRequest request = makeApiRequest(
        "PUT", apiurl::backend(QStringLiteral("/notifications/") + apiurl::segment(userId) +
                               QLatin1Char('/') + QString::number(id)));
    ApiOperation operation{QStringLiteral("markNotificationAsRead"),
                           QStringLiteral("Unexpected error: ")};
    // The reply is dropped, so its body is never read.
    co_await m_api.send(std::move(request), operation);
}
