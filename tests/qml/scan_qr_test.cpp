// The QR scan page's logic: which codes it accepts, reading codes from pictures and from
// camera frames, one handled code per page, and scanning again after a failure.
#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/utils/deeplink/deeplink_app.h"
#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/time/clock.h"
#include "core/utils/services/permissions_service.h"
#include "presentation/bloc/subscription/subscription_info_state.h"
#include "presentation/common_widgets/images/qr_code_item.h"
#include "presentation/screens/scan_qr/qr_decoder.h"
#include "presentation/screens/scan_qr/qr_frame_source.h"
#include "presentation/screens/scan_qr/scan_qr_flow.h"
#include "await_task.h"
#include "pump_until.h"
#include "seam_guard.h"

namespace {

using testsupport::pumpUntil;
using testsupport::runUntilIdle;

const QString kBase = QStringLiteral("https://l.example");
const QString kDeviceName = QStringLiteral("Кухня & зал / ноутбук");

// A QR picture drawn with the app's encoder (libqrencode): 8 px modules, a 4-module margin.
QImage drawQr(const QString& text) {
    int side = 0;
    const QVector<bool> modules = QrCodeItem::encode(text, &side);
    const int scale = 8, margin = 4;
    QImage image((side + 2 * margin) * scale, (side + 2 * margin) * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (modules[y * side + x])
                painter.fillRect((x + margin) * scale, (y + margin) * scale, scale, scale,
                                 Qt::black);
    return image;
}

QString savedQr(const QTemporaryDir& dir, const QString& name, const QString& text) {
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(drawQr(text).save(path));
    return path;
}

QString deviceLink() {
    return *SubscriptionInfoState::qrAuthLink(kBase, QStringLiteral("acc-1"), kDeviceName);
}

TEST(ScanQrTest, AcceptsOnlyTheAppsLinksWithTheirParameters) {
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"https://l.example/2MSU/qgv0o829?ID&NAME", true},
        {"https://l.example/2MSU/qgv0o829?ID", false},
        {"https://l.example/2MSU/qgv0o829?ID&&", false},
        {"https://l.example/2MSU/qgv0o829", false},
        {"https://l.example/2MSU/suoj4s3a?WINTER", true},
        {"https://l.example/2MSU/suoj4s3a?", false},
        {"https://l.example/2MSU/suoj4s3a", false},
        {"https://l.example/2MSU/x9nyscqk?settings", true},
        {"https://l.example/2MSU/x9nyscqk", false},
        // Another service's address: its last segment is no action word.
        {"https://other.example/watch?v=abc&list=1", false},
        {"https://other.example/", false},
        {"plain text", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScanQrFlow::canHandleQr(QString::fromUtf8(c.text)), c.accepted);
    }
}

TEST(ScanQrTest, ReadsTheSignInCodeBackFromAPicture) {
    QTemporaryDir dir;
    const QString link = deviceLink();
    const std::optional<QString> read = qr_decoder::decodeFile(savedQr(dir, "device", link));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, link);
    EXPECT_TRUE(ScanQrFlow::canHandleQr(*read));
    EXPECT_EQ(DeeplinkApp::fromUrl(*read),
              (DeeplinkApp{DeeplinkApp::kAddDeviceAction, {"acc-1", kDeviceName}}));

    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(qr_decoder::decode(blank), std::nullopt);
    EXPECT_EQ(qr_decoder::decodeFile(dir.filePath("missing.png")), std::nullopt);
    EXPECT_EQ(qr_decoder::decodeFile(QString()), std::nullopt);
}

// A scan page whose deep-link handling and error popup are recorded; the popup stays open
// until the test closes it (`closePopup`).
class ScanQrFlowTest : public ::testing::Test {
protected:
    ScanQrFlowTest() {
        controller.setLinkHandler([this](QString text) -> QCoro::Task<bool> {
            handled << text;
            if (failHandling) throw AppException(QStringLiteral("refused by the backend"));
            co_return !userDeclines;
        });
        controller.setErrorPopup([this]() -> QCoro::Task<> {
            ++popupsOpened;
            co_await qCoro(&popupClose, &ClockWake::fired);
        });
    }

    void closePopup() {
        QTimer::singleShot(0, &popupClose, &ClockWake::fired);
        runUntilIdle();
    }

    // Camera frames read from picture files, one every 20 ms, over and over.
    void feedFrames(const QStringList& paths) {
        auto source = std::make_unique<FileFrameSource>(paths, 20);
        FileFrameSource* raw = source.get();
        controller.setFrameSource(std::move(source));
        raw->start();
    }

    // Lets the camera show `count` more frames.
    void waitForFrames(int count) {
        QSignalSpy frames(&controller, &ScanQrFlow::frameChanged);
        EXPECT_TRUE(pumpUntil([&] { return frames.size() >= count; }));
    }

    QTemporaryDir dir;
    // A plain signal: Qt's own signals carry a private tag that qCoro hands on as a reference to
    // nothing.
    ClockWake popupClose;
    ScanQrFlow controller;
    QStringList handled;
    bool failHandling = false;
    // The user cancels what the code asks for (adding a device).
    bool userDeclines = false;
    int popupsOpened = 0;
};

TEST_F(ScanQrFlowTest, AForeignCodeShowsThePopupAndScanningResumesAfterIt) {
    const QString foreign = savedQr(dir, "foreign", "https://other.example/watch?v=1&t=2");
    feedFrames({foreign});
    ASSERT_TRUE(pumpUntil([&] { return popupsOpened == 1; }));
    EXPECT_TRUE(controller.busy());
    // While the popup is open further frames are ignored.
    waitForFrames(8);
    EXPECT_EQ(popupsOpened, 1);
    EXPECT_TRUE(handled.isEmpty());

    // Closed, the page reads frames again (the next one, 20 ms on, may already be read: being
    // busy right after the close proves nothing either way).
    closePopup();
    ASSERT_TRUE(pumpUntil([&] { return popupsOpened == 2; })) << "the camera scans again";
    closePopup();
}

TEST_F(ScanQrFlowTest, OneCodePerPageLife) {
    const QString link = deviceLink();
    const QString other =
        *SubscriptionInfoState::qrAuthLink(kBase, QStringLiteral("acc-2"), QStringLiteral("PC"));
    feedFrames({savedQr(dir, "first", link), savedQr(dir, "second", other)});
    ASSERT_TRUE(pumpUntil([&] { return !handled.isEmpty(); }));
    waitForFrames(10);  // both codes again, and again
    EXPECT_EQ(handled, QStringList{link});
    EXPECT_TRUE(controller.busy());
    EXPECT_EQ(popupsOpened, 0);

    // A direct report is ignored as well.
    testsupport::awaitTask(controller.onDetect(other));
    EXPECT_EQ(handled, QStringList{link});
}

TEST_F(ScanQrFlowTest, ACancelledDeviceReturnsThePageToScanning) {
    const QString link = deviceLink();
    userDeclines = true;
    testsupport::awaitTask(controller.onDetect(link));
    EXPECT_EQ(handled, QStringList{link});
    EXPECT_FALSE(controller.busy()) << "a cancel is no handled code";
    EXPECT_EQ(popupsOpened, 0) << "nor a failure";

    // The camera scans again: the next code is handed on, and once one is carried out the page
    // ignores the rest.
    feedFrames({savedQr(dir, "device", link)});
    ASSERT_TRUE(pumpUntil([&] { return handled.size() == 2; }));
    userDeclines = false;
    ASSERT_TRUE(pumpUntil([&] { return handled.size() == 3 && controller.busy(); }));
    testsupport::awaitTask(controller.onDetect(link));
    EXPECT_EQ(handled.size(), 3);
    EXPECT_EQ(popupsOpened, 0);
}

// Counts prompts and status reads of the camera permission, answering `status` to both.
class CountingCameraFacility : public PermissionFacility {
public:
    QCoro::Task<std::optional<QString>> cameraPermission() override {
        ++prompts;
        const std::optional<QString> copy = status;
        co_return copy;
    }
    QCoro::Task<std::optional<QString>> cameraPermissionStatus() override {
        ++reads;
        const std::optional<QString> copy = status;
        co_return copy;
    }
    std::optional<QString> status = QStringLiteral("granted");
    int prompts = 0;
    int reads = 0;
};

TEST_F(ScanQrFlowTest, OnResumeThePermissionIsReadNotAskedAgain) {
    CountingCameraFacility facility;
    testsupport::SeamGuard seams;
    seams.use<PermissionFacility>(facility);
    QImage blank(64, 64, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QString frame = dir.filePath("blank.png");
    ASSERT_TRUE(blank.save(frame));
    controller.setFrameSource(std::make_unique<FileFrameSource>(QStringList{frame}, 20));

    testsupport::awaitTask(controller.refreshPermission());
    EXPECT_EQ(facility.prompts, 1);
    EXPECT_TRUE(controller.cameraAllowed());

    // Taken away in the system settings, then granted again, each seen on the next resume.
    const struct {
        std::optional<QString> status;
        bool allowed;
    } resumes[] = {{QStringLiteral("denied"), false},
                   {std::nullopt, false},
                   {QStringLiteral("granted"), true}};
    int reads = 0;
    for (const auto& r : resumes) {
        SCOPED_TRACE(r.status.value_or("none").toStdString());
        facility.status = r.status;
        ASSERT_NE(qGuiApp, nullptr);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        ASSERT_TRUE(pumpUntil([&] { return facility.reads == reads + 1; }));
        ++reads;
        runUntilIdle();
        EXPECT_EQ(controller.cameraAllowed(), r.allowed);
        EXPECT_EQ(facility.prompts, 1) << "no second prompt";
    }
}

TEST_F(ScanQrFlowTest, RefusedReportsEndInThePopupAndAFailedHandlingToo) {
    const struct {
        const char* name;
        std::optional<QString> text;
        bool handedOn;
    } cases[] = {
        {"no text", std::nullopt, false},
        {"empty text", QString(), false},
        {"device id only", "https://l.example/2MSU/qgv0o829?ID", false},
        {"empty promo code", "https://l.example/2MSU/suoj4s3a?", false},
        {"handled but refused by the backend", "https://l.example/2MSU/qgv0o829?ID&PC", true},
    };
    failHandling = true;
    int popups = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handled.clear();
        runDetached(controller.onDetect(c.text), QStringLiteral("test"));
        ASSERT_TRUE(pumpUntil([&] { return popupsOpened == popups + 1; }));
        ++popups;
        EXPECT_TRUE(controller.busy());
        EXPECT_EQ(handled.size(), c.handedOn ? 1 : 0);
        closePopup();
        EXPECT_FALSE(controller.busy());
    }
}

TEST_F(ScanQrFlowTest, GalleryHandsOnAPicturesCodeAndACancelShowsThePopup) {
    const QString link = deviceLink();
    std::optional<QString> picked = savedQr(dir, "device", link);
    controller.setPicturePicker(
        [&picked]() -> QCoro::Task<std::optional<QString>> { co_return picked; });
    testsupport::awaitTask(controller.scanImage());
    EXPECT_EQ(handled, QStringList{link});
    EXPECT_EQ(popupsOpened, 0);
    EXPECT_FALSE(controller.busy()) << "the picture path leaves the camera's flag alone";

    for (const std::optional<QString>& choice :
         {std::optional<QString>(), std::optional<QString>(dir.filePath("missing.png")),
          std::optional<QString>(savedQr(dir, "foreign", "https://other.example/x"))}) {
        picked = choice;
        const int before = popupsOpened;
        testsupport::awaitTask(controller.scanImage());
        ASSERT_TRUE(pumpUntil([&] { return popupsOpened == before + 1; }));
        closePopup();
    }
    EXPECT_EQ(handled, QStringList{link});
}

}  // namespace
