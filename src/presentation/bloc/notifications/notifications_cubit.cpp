#include "presentation/bloc/notifications/notifications_cubit.h"

#include <QPointer>
#include <QVariantList>

#include "data/repositories/notifications_repository.h"

namespace {

QCoro::Task<QVariantList> asVariantList(QCoro::Task<QList<NotificationModel>> task) {
    const QList<NotificationModel> notifications = co_await std::move(task);
    QVariantList list;
    for (const NotificationModel& notification : notifications)
        list << QVariant::fromValue(notification);
    co_return list;
}

}  // namespace

NotificationsCubit::NotificationsCubit(AppLogger& logger, NotificationsRepository& repository,
                                       QObject* parent)
    : Cubit(QStringLiteral("NotificationsCubit"), NotificationsState{}, parent),
      m_logger(logger),
      m_repository(repository) {}

QList<NotificationModel> NotificationsCubit::keepDue(const QList<NotificationModel>& fetched,
                                                     qint64 serverTime) {
    QList<NotificationModel> kept;
    for (const NotificationModel& notification : fetched) {
        if (notification.isRead) continue;
        if (notification.endTimeMs && *notification.endTimeMs <= serverTime) continue;
        kept << notification;
    }
    return kept;
}

QCoro::Task<QList<NotificationModel>> NotificationsCubit::getNotifications(qint64 serverTime) {
    QPointer<NotificationsCubit> self(this);
    QList<NotificationModel> kept;
    const std::optional<QString> failure =
        co_await guarded(m_logger, fetch(serverTime, &kept),
                         QStringLiteral("notification_cubit getNotifications error: "));
    if (!self) co_return {};
    if (failure) {
        emit(state().copyWith({.errorMessage = *failure}));
        co_return {};
    }
    co_return kept;
}

QCoro::Task<> NotificationsCubit::fetch(qint64 serverTime, QList<NotificationModel>* kept) {
    QPointer<NotificationsCubit> self(this);
    const QList<NotificationModel> fetched = co_await m_repository.getNotifications();
    if (!self) co_return;
    *kept = keepDue(fetched, serverTime);
    emit(state().copyWith({.notifications = *kept}));
}

QCoro::Task<> NotificationsCubit::markNotificationAsRead(qint64 id) {
    QPointer<NotificationsCubit> self(this);
    const std::optional<QString> failure =
        co_await guarded(m_logger, markRead(id),
                         QStringLiteral("notification_cubit markNotificationAsRead error: "));
    if (!self || !failure) co_return;
    emit(state().copyWith({.errorMessage = *failure}));
}

QCoro::Task<> NotificationsCubit::markRead(qint64 id) {
    co_await m_repository.markNotificationAsRead(id);
}

QCoro::QmlTask NotificationsCubit::startGetNotifications(qint64 serverTime) {
    return startOperation(asVariantList(getNotifications(serverTime)));
}
