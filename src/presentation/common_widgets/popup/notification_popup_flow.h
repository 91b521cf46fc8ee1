#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "data/models/notification_model.h"

struct RouterEntry;

// The server notification a NotificationPopup shows, and what its button and its closing do.
//
//     NotificationPopupFlow { id: flow; notification: routeArguments.notification }
//
// The button marks the notification read and opens its "button_url" when that is a plain https
// address; the address comes from the backend and the app runs elevated, so any other scheme
// (http, file, custom handlers) is not opened and the popup just closes. However the popup's
// router entry is closed (button, click outside, navigation), a notification that does not
// demand the press is marked read as well.
class NotificationPopupFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant notification READ notificationValue WRITE setNotification NOTIFY
                   notificationChanged)
    Q_PROPERTY(QImage image READ image NOTIFY notificationChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY notificationChanged)

public:
    // Watches the locator's router, when there is one, for the popup's entry closing.
    explicit NotificationPopupFlow(QObject* parent = nullptr);

    // Only an https address with a host is opened.
    Q_INVOKABLE static bool isOpenableLink(const QVariant& url);

    QVariant notificationValue() const { return QVariant::fromValue(m_notification); }
    void setNotification(const QVariant& value);
    // The picture decoded from its bytes; null without one or when the bytes are no picture.
    QImage image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }

    Q_INVOKABLE QString message(const QString& languageCode) const;
    // The backend's label for that language; empty when it has none.
    Q_INVOKABLE QString buttonText(const QString& languageCode) const;

    // The button: marks the notification read and opens its link if it may; neither is waited
    // for. The popup closes itself after this.
    Q_INVOKABLE void press();

Q_SIGNALS:
    void notificationChanged();

private:
    void onNavigated(const QString& action, const RouterEntry& entry);
    void markRead();

    NotificationModel m_notification;
    QImage m_image;
    bool m_hasNotification = false;
    bool m_closed = false;
};
