/*
 * Fetches notifications, handing the repository a function that picks which ones to show, and
 * publishes what comes back. Work that can fail sits in fetch() and markRead(); their public
 * callers run them through guarded() and put a failure's text into the state.
 */
#include "presentation/bloc/notifications/notifications_cubit.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "data/repositories/notifications_repository.h"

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
        // An end time equal to `serverTime` has passed: at 1000, an end of 1000 is dropped and
        // 1001 is kept.
        if (notification.endTimeMs && *notification.endTimeMs <= serverTime) continue;
        kept << notification;
    }
    return kept;
}

QList<qsizetype> NotificationsCubit::pickShown(const QList<NotificationModel>& fetched,
                                               qint64 serverTime) {
    // (creation time, id) -> position; a creation time that does not parse counts as oldest.
    std::vector<std::pair<std::pair<qint64, qint64>, qsizetype>> due;
    for (qsizetype i = 0; i < fetched.size(); ++i) {
        const NotificationModel& notification = fetched.at(i);
        if (notification.isRead) continue;
        // The two tests repeat those in keepDue(), so a change to what counts as due belongs in
        // both.
        if (notification.endTimeMs && *notification.endTimeMs <= serverTime) continue;
        const qint64 created =
            NotificationModel::parseTimeSeconds(notification.created).value_or(LLONG_MIN);
        due.push_back({{created, notification.id}, i});
    }
    const size_t shown = std::min<size_t>(due.size(), kMaxShownAtStart);
    // Only the first `shown` entries need ordering. Pairs compare by creation time, then id, so
    // (200, 3) comes before (200, 1), and both before (100, 9).
    std::partial_sort(due.begin(), due.begin() + qsizetype(shown), due.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<qsizetype> positions;
    for (size_t i = 0; i < shown; ++i) positions << due[i].second;
    // Goes from newest-first back to fetched order: positions 6, 2, 4 become 2, 4, 6.
    std::sort(positions.begin(), positions.end());
    return positions;
}

QCoro::Task<QList<NotificationModel>> NotificationsCubit::getNotifications(qint64 serverTime) {
    QPointer<NotificationsCubit> self(this);
    QList<NotificationModel> kept;
    const std::optional<QString> failure =
        co_await guarded(m_logger, fetch(serverTime, &kept),
                         QStringLiteral("notification_cubit getNotifications error: "));
    if (!self) co_return {};
    if (failure) {
        // Only the error text is replaced, so the state keeps its earlier list even though the
        // caller receives an empty one.
        emit(state().copyWith({.errorMessage = *failure}));
        co_return {};
    }
    co_return kept;
}

QCoro::Task<> NotificationsCubit::fetch(qint64 serverTime, QList<NotificationModel>* kept) {
    QPointer<NotificationsCubit> self(this);
    // Captures the time by value, so the function stays valid however long the repository holds
    // it.
    NotificationsApi::Pick pick = [serverTime](const QList<NotificationModel>& fetched) {
        return pickShown(fetched, serverTime);
    };
    QCoro::Task<QList<NotificationModel>> fetching = m_repository.getNotifications(std::move(pick));
    const QList<NotificationModel> fetched = co_await std::move(fetching);
    // With the cubit gone, `kept` stays empty. The pointer itself is still good, as it points into
    // the frame of getNotifications(), which is waiting for this task.
    if (!self) co_return;
    *kept = fetched;
    emit(state().copyWith({.notifications = *kept}));
}

QCoro::Task<> NotificationsCubit::markNotificationAsRead(qint64 id) {
    QPointer<NotificationsCubit> self(this);
    const std::optional<QString> failure =
        co_await guarded(m_logger, markRead(id),
                         QStringLiteral("notification_cubit markNotificationAsRead error: "));
    // Success publishes nothing; only a failure changes the state.
    if (!self || !failure) co_return;
    emit(state().copyWith({.errorMessage = *failure}));
}

QCoro::Task<> NotificationsCubit::markRead(qint64 id) {
    co_await m_repository.markNotificationAsRead(id);
}

#include "moc_notifications_cubit.cpp"
