#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

// One toast: what the system shows in its notification area.
struct Toast {
    int id = 0;
    QString title;
    QString body;
    QString imagePath;  // the app-logo override
    QString imageAlt;
};

// The system's toast facility. Windows names the sender by an application user model id; the
// toast itself is shown by whoever owns the app's notification icon (toastRequested). Linux
// has no such facility here: the stand-in logs the toast and raises the same signal.
class ToastNotifier : public QObject {
    Q_OBJECT
public:
    struct AppInfo {
        QString appName;
        QString appUserModelId;
        QString toastActivatorId;
    };

    virtual void initialize(const AppInfo& info) = 0;
    virtual void show(const Toast& toast) = 0;

    // initialize, the first time only.
    void initializeOnce(const AppInfo& info) {
        if (m_initialized) return;
        initialize(info);
        m_initialized = true;
    }

    // The notifier of this platform; the locator holds the one the app uses.
    static std::unique_ptr<ToastNotifier> createForPlatform();

Q_SIGNALS:
    void toastRequested(const Toast& toast);

private:
    bool m_initialized = false;
};

// Toast notifications of the app: "VPN connection lost", the kill-switch notice. The notifier
// is the locator's; the icon is the app icon bundled with the app.
class NotificationService {
public:
    static inline const QString kAppName = QStringLiteral("RuvaDid");
    static inline const QString kAppUserModelId = QStringLiteral("com.zodo.vpn");
    static inline const QString kToastActivatorId =
        QStringLiteral("12345678-1234-1234-1234-1234567890ab");

    // Once; later calls do nothing.
    static QCoro::Task<> initializeNotifications();
    // Writes the app icon beside the executable (every time) and shows the toast.
    static QCoro::Task<> showNotification(QString body, QString title);

    static inline const QString kIconAsset = QStringLiteral(":/assets/app_icon/app_icon.png");
};
