#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "data/models/notification_model.h"

// The fields a copy may replace; a field not given keeps its value.
struct NotificationsStateChanges {
    std::optional<QList<NotificationModel>> notifications;
    std::optional<QString> errorMessage;
};

// The server notifications still due at the last fetch, and the last failure's text.
struct NotificationsState {
    Q_GADGET
    QML_VALUE_TYPE(notificationsState)
    Q_PROPERTY(QList<NotificationModel> notifications MEMBER notifications)
    Q_PROPERTY(QString errorMessage MEMBER errorMessage)

public:
    QList<NotificationModel> notifications;
    QString errorMessage;

    NotificationsState copyWith(const NotificationsStateChanges& changes) const;

    // By hand: a notification's own == leaves out its button and mandatory-click flag.
    friend bool operator==(const NotificationsState& a, const NotificationsState& b);
};

Q_DECLARE_METATYPE(NotificationsState)
