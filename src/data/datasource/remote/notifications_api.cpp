#include "data/datasource/remote/notifications_api.h"

#include <exception>
#include <vector>

#include "core/config/http/http_client.h"
#include "core/utils/json/json_reader.h"
#include "core/utils/services/image_helper.h"

namespace {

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

QCoro::Task<QList<NotificationModel>> NotificationsApi::getNotifications(QString userId) {
    HttpRequest request = makeApiRequest(
        "GET", apiurl::backend(QStringLiteral("/notifications/") + apiurl::segment(userId)));
    ApiOperation operation{QStringLiteral("getNotifications"),
                           QStringLiteral("Unexpected error: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    const QJsonArray elements = replyArray(response, operation.logName);

    // Every element starts reading (and fetching its picture) at once.
    std::vector<QCoro::Task<NotificationModel>> reads;
    reads.reserve(size_t(elements.size()));
    for (const QJsonValue& element : elements) {
        NotificationModel::ImageLoader loader = m_imageLoader;
        if (element.isObject()) {
            reads.push_back(NotificationModel::fromJson(element.toObject(), std::move(loader)));
        } else {
            reads.push_back([]() -> QCoro::Task<NotificationModel> {
                throw TypeError(QStringLiteral("NotificationModel: the element is not an object"));
                co_return NotificationModel{};
            }());
        }
    }
    // All of them finish before a failure is reported; the first one in reply order wins.
    QList<NotificationModel> notifications;
    std::exception_ptr firstFailure;
    for (auto& read : reads) {
        try {
            notifications << co_await std::move(read);
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
    co_return notifications;
}

QCoro::Task<> NotificationsApi::markNotificationAsRead(QString userId, qint64 id) {
    HttpRequest request = makeApiRequest(
        "PUT", apiurl::backend(QStringLiteral("/notifications/") + apiurl::segment(userId) +
                               QLatin1Char('/') + QString::number(id)));
    ApiOperation operation{QStringLiteral("markNotificationAsRead"),
                           QStringLiteral("Unexpected error: ")};
    co_await m_api.send(std::move(request), operation);
}
