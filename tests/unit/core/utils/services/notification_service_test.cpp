#include "core/utils/services/notification_service.h"

#include <gtest/gtest.h>

#include <QFile>

#include "temp_app_dir.h"
#include "await_task.h"

using testsupport::awaitTask;

namespace {

class RecordingNotifier : public ToastNotifier {
public:
    QList<AppInfo> initialized;
    QList<Toast> shown;
    void initialize(const AppInfo& info) override { initialized << info; }
    void show(const Toast& toast) override { shown << toast; }
};

TEST(NotificationServiceTest, InitialisesOnceAndShowsTheToastWithTheIconBesideTheExecutable) {
    TempAppDir appDir;
    QFile icon(appDir.file("source.png"));
    ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
    icon.write("PNG-BYTES");
    icon.close();
    QFile stale(appDir.file("app_icon.png"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("an older, longer icon file");
    stale.close();

    RecordingNotifier notifier;
    NotificationService::setNotifier(&notifier);
    NotificationService::setIconAsset(appDir.file("source.png"));
    awaitTask(NotificationService::initializeNotifications());
    awaitTask(NotificationService::initializeNotifications());
    ASSERT_EQ(notifier.initialized.size(), 1);
    EXPECT_EQ(notifier.initialized[0].appName, u"RuvaDid");
    EXPECT_EQ(notifier.initialized[0].appUserModelId, u"com.zodo.vpn");
    EXPECT_EQ(notifier.initialized[0].toastActivatorId, u"12345678-1234-1234-1234-1234567890ab");

    awaitTask(NotificationService::showNotification("Your secure connection has been interrupted.",
                                                    "VPN connection lost"));
    ASSERT_EQ(notifier.shown.size(), 1);
    const Toast& toast = notifier.shown[0];
    EXPECT_EQ(toast.id, 1);
    EXPECT_EQ(toast.title, u"VPN connection lost");
    EXPECT_EQ(toast.body, u"Your secure connection has been interrupted.");
    EXPECT_EQ(toast.imagePath, appDir.file("app_icon.png"));
    EXPECT_EQ(toast.imageAlt, u"App icon");
    QFile written(appDir.file("app_icon.png"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "PNG-BYTES");

    NotificationService::setNotifier(nullptr);
    NotificationService::setIconAsset({});
}

TEST(NotificationServiceTest, TheLinuxStandInLogsAndHandsTheToastOn) {
    ToastNotifier& platform = ToastNotifier::platform();
    QList<Toast> requested;
    auto connection = QObject::connect(&platform, &ToastNotifier::toastRequested,
                                       [&](const Toast& toast) { requested << toast; });
    platform.show({1, "t", "b", "/x/app_icon.png", "App icon"});
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested[0].title, u"t");
    QObject::disconnect(connection);
}

}  // namespace
