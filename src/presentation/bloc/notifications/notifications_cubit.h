#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "presentation/bloc/notifications/notifications_state.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class NotificationsRepository;

// The user's server notifications that are still due: fetched once per start of the home
// screen, each marked read by its popup when the user has seen it.
class NotificationsCubit : public CUBIT_BASE(NotificationsState),
                           public LocatorSingleton<NotificationsCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(NotificationsState state READ state NOTIFY stateChanged)

public:
    NotificationsCubit(AppLogger& logger, NotificationsRepository& repository,
                       QObject* parent = nullptr);

    // At most this many notifications are shown at one start: each is a popup of its own, and
    // some cannot be dismissed. The others stay unread on the backend for later starts.
    static constexpr int kMaxShownAtStart = 5;

    // Unread notifications without an end time or ending after `serverTime` (seconds), in the
    // fetched order. The start time is not consulted.
    static QList<NotificationModel> keepDue(const QList<NotificationModel>& fetched,
                                            qint64 serverTime);
    // Positions of the due ones (above) to show at this start: the newest by creation time (then
    // by id) up to kMaxShownAtStart, in the fetched order.
    static QList<qsizetype> pickShown(const QList<NotificationModel>& fetched, qint64 serverTime);

    // Fetches, keeps the ones to show (above), shows and answers them; an empty list on
    // failure, whose text goes into errorMessage.
    QCoro::Task<QList<NotificationModel>> getNotifications(qint64 serverTime);
    // Tells the backend that the user has seen notification `id`; the kept list stays as is.
    QCoro::Task<> markNotificationAsRead(qint64 id);

    Q_INVOKABLE QCoro::QmlTask startMarkNotificationAsRead(qint64 id) {
        return startOperation(markNotificationAsRead(id));
    }

private:
    QCoro::Task<> fetch(qint64 serverTime, QList<NotificationModel>* kept);
    QCoro::Task<> markRead(qint64 id);

    AppLogger& m_logger;
    NotificationsRepository& m_repository;
};
