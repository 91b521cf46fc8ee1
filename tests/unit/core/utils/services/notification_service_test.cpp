/*
 * Checks that NotificationService initialises the notifier once and hands it a complete toast
 * whose icon is a real file on disk. A recording notifier, installed through a seam, stands where
 * the platform one would be. The last test skips the service and calls the platform notifier
 * directly.
 */
#include "core/utils/services/notification_service.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "seam_guard.h"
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

TEST(NotificationServiceTest,
     InitialisesOnceAndShowsTheToastWithTheBundledIconBesideTheExecutable) {
    TempAppDir appDir;
    QFile stale(appDir.file("app_icon.png"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // If the icon were written over this file without truncating it, the tail of 's' bytes would
    // remain and the byte comparison below would fail.
    stale.write(QByteArray(100000, 's'));  // an older, longer file
    stale.close();

    RecordingNotifier notifier;
    // Declared after the notifier, so the guard is destroyed first, while the notifier it refers
    // to still exists.
    testsupport::SeamGuard seams;
    seams.use<ToastNotifier>(notifier);
    awaitTask(NotificationService::initializeNotifications());
    // The second call must complete without reaching the notifier again, hence one recorded entry.
    awaitTask(NotificationService::initializeNotifications());
    ASSERT_EQ(notifier.initialized.size(), 1);
    EXPECT_EQ(notifier.initialized[0].appName, u"RuvaDid");
    EXPECT_EQ(notifier.initialized[0].appUserModelId, u"com.zodo.vpn");
    EXPECT_EQ(notifier.initialized[0].toastActivatorId, u"12345678-1234-1234-1234-1234567890ab");

    // The first round replaces the stale file, the second finds the icon already written. Both
    // must give the same toast, with id 1 again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        awaitTask(NotificationService::showNotification(
            "Your secure connection has been interrupted.", "VPN connection lost"));
        ASSERT_EQ(notifier.shown.size(), round + 1);
        const Toast& toast = notifier.shown.last();
        EXPECT_EQ(toast.id, 1);
        EXPECT_EQ(toast.title, u"VPN connection lost");
        EXPECT_EQ(toast.body, u"Your secure connection has been interrupted.");
        EXPECT_EQ(toast.imagePath, appDir.file("app_icon.png"));
        EXPECT_EQ(toast.imageAlt, u"App icon");
        // The app's own icon, whole: a picture the system can show.
        QFile bundled(NotificationService::kIconAsset);
        ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
        QFile written(toast.imagePath);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), bundled.readAll());
        // An undecodable file would load as a null image of size 0x0, so this also proves that the
        // picture can be read.
        const QImage image(toast.imagePath);
        EXPECT_EQ(image.size(), QSize(64, 64));
    }
}

TEST(NotificationServiceTest, TheLinuxStandInLogsAndHandsTheToastOn) {
    const std::unique_ptr<ToastNotifier> platform = ToastNotifier::createForPlatform();
    QList<Toast> requested;
    QObject::connect(platform.get(), &ToastNotifier::toastRequested,
                     [&](const Toast& toast) { requested << toast; });
    platform->show({1, "t", "b", "/x/app_icon.png", "App icon"});
    // The list is checked with no event loop run in between, so show() has to emit the signal
    // before it returns.
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested[0].title, u"t");
}

}  // namespace
