// The speed test and the configuration check through the real app logic: the local backend
// (tunnel configurations, test variants, the downloads), the engine and the stand-in core, on
// virtual time. Download times are set by the test's download route, which moves "now" while
// it answers; the virtual clock never runs during a download otherwise.

#include "presentation/bloc/speedtest/speedtest_cubit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <functional>
#include <memory>

#include "app_harness.h"
#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/feedback_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/speedtest_repository.h"
#include "data/repositories/subscription_repository.h"
#include "manual_clock.h"
#include "presentation/bloc/vpn/core_bridge_cubit.h"
#include "presentation/bloc/vpn/corebridge/core_bridge.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "pump_until.h"

using testsupport::awaitTask;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kObjectSize = 1024 * 1024;
const QString kDownloadPath = QStringLiteral("/files/speedtest.bin");

// Mbit/s of `bytes` received in `ms`.
double mbps(qint64 bytes, qint64 ms) {
    return double(bytes) * 8.0 / 1048576.0 / (double(ms) / 1000.0);
}

class SpeedtestCubitTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.preferences.setString(DeviceInfoStorage::kUserTelegram, QStringLiteral(" @tester "));
        awaitTask(sl.get<SubscriptionRepository>().getSubscriptionInfo());
        const QList<ServerModel> servers = awaitTask(sl.get<ServerRepository>().getServers());
        for (const ServerModel& server : servers) {
            if (server.isAvailable && !server.isWhiteList()) {
                selected = server;
                break;
            }
        }
        ASSERT_FALSE(selected.name.isEmpty());
        awaitTask(sl.get<ServerRepository>().saveLastSelectedServer(selected));

        // Each download takes the next planned time (virtual), 1 s when none is planned.
        app.backend.addRoute("GET", kDownloadPath, [this](const devbackend::Request& request) {
            ++downloads;
            const qint64 ms = downloadMs.isEmpty() ? 1000 : downloadMs.takeFirst();
            time.clock.setNow(time.clock.now().addMSecs(ms));
            const qint64 size = request.query.queryItemValue(QStringLiteral("size")).toLongLong();
            return devbackend::Reply::text(QByteArray(size, 'x'), 200, "application/octet-stream");
        });
        const QString base = app.backend.baseUrl() + kDownloadPath;
        addresses = {base + QStringLiteral("?size=") + QString::number(8 * kObjectSize),
                     base + QStringLiteral("?size=") + QString::number(kObjectSize)};
        cubit = std::make_unique<SpeedtestCubit>(
            sl.get<AppLogger>(), sl.get<FeedBackRepository>(), sl.get<SpeedtestRepository>(),
            sl.get<SubscriptionRepository>(), vpn(), sl.get<AuthRepository>(),
            sl.get<ServerRepository>(), addresses);
        QObject::connect(cubit.get(), &CubitBase::stateChanged,
                         [this] { states << cubit->state(); });
        awaitTask(cubit->init());
    }

    void TearDown() override {
        cubit.reset();
        if (vpn().state().status != VpnStatus::disconnected) awaitTask(vpn().disconnect());
    }

    static VpnCubit& vpn() { return sl.get<VpnCubit>(); }

    // Virtual time moves only while nothing real is under way: no download (its time is what
    // its route planned), no tunnel coming up (the stand-in core starts in real time, and on a
    // busy machine the connection wait would otherwise run out before it is up) and no core
    // told to stop whose end the app has not seen yet (the app waits for that end a bounded
    // time, which on a busy machine would otherwise run out first).
    bool mayAdvance() {
        return !cubit->isDownloading() && vpn().state().status != VpnStatus::connecting &&
               !failingUnderWay() && !coreEnding();
    }
    static bool coreEnding() {
        return vpn().state().status != VpnStatus::disconnected &&
               !static_cast<CoreBridgeCubit&>(vpn()).coreBridge().hasProcess();
    }

    // A variant whose core ends at once (failVariant) comes up for real and goes: the app
    // reports its started process as connected. From the fetch of its configuration until the
    // app has seen that core end, the clock holds too, or on a busy machine the connection wait
    // would pass before the end is seen.
    bool failingFetched() const {
        if (m_failingTest.isEmpty()) return false;
        const QString prefix =
            QStringLiteral("/connectivity-check/test-config/") + m_failingTest + QLatin1Char('/');
        for (const devbackend::Request& request : app.backend.requests())
            if (request.path.startsWith(prefix)) return true;
        return false;
    }
    bool failingUnderWay() const { return failingFetched() && m_failingPhase != Phase::ended; }
    void followFailingVariant() {
        const VpnStatus status = vpn().state().status;
        if (m_failingPhase == Phase::waiting && status != VpnStatus::disconnected &&
            failingFetched())
            m_failingPhase = Phase::up;
        else if (m_failingPhase == Phase::up && status == VpnStatus::disconnected)
            m_failingPhase = Phase::ended;
    }
    enum class Phase { waiting, up, ended };
    Phase m_failingPhase = Phase::waiting;
    QString m_failingTest;

    // How the tests' waits move virtual time: in small steps, while it may.
    const testsupport::VirtualSteps whileNothingReal{.step = 100ms,
                                                     .mayAdvance = [this] { return mayAdvance(); }};

    // Drives `task` to its end (it may wait on virtual time).
    void finish(QCoro::Task<> task) {
        bool done = false;
        runDetached(markDone(std::move(task), &done), QStringLiteral("test"));
        ASSERT_TRUE(testsupport::pumpUntil(
            time.clock, [&done] { return done; }, whileNothingReal));
    }
    static QCoro::Task<> markDone(QCoro::Task<> task, bool* done) {
        co_await std::move(task);
        *done = true;
    }

    // Lets the loop and virtual time run on for a while.
    void settle(std::chrono::milliseconds virtualTime) {
        for (auto passed = 0ms; passed < virtualTime; passed += 100ms) {
            QTest::qWait(1);
            if (mayAdvance()) time.clock.advance(100ms);
        }
    }

    bool checkFinished() const {
        return cubit->state().totalProgress == 100 && cubit->state().checkedConfigNumber == 0 &&
               !vpn().state().isConnectionCheck;
    }

    // The variant's test configuration makes the stand-in core exit at once.
    void failVariant(const QString& testName) {
        m_failingTest = testName;
        QObject::connect(&vpn(), &CubitBase::stateChanged, [this] { followFailingVariant(); });
        const QJsonObject config{
            {QStringLiteral("log"),
             QJsonObject{{QStringLiteral("level"), QStringLiteral("warning")}}},
            {QStringLiteral("outbounds"), QJsonArray{}},
            {QStringLiteral("fake_core"), QJsonObject{{QStringLiteral("exit_code"), 1}}},
        };
        app.backend.setReply("GET",
                             QStringLiteral("/connectivity-check/test-config/") + testName +
                                 QStringLiteral("/{user}"),
                             devbackend::Reply::json(config));
    }

    qint64 storedCheckedNumber() const {
        return app.preferences.values.value(SpeedtestStorage::kCheckedConfigNumber).toLongLong();
    }
    QString storedBestName() const {
        const QString json = app.preferences.values.value(SpeedtestStorage::kBestConfig).toString();
        return QJsonDocument::fromJson(json.toUtf8()).object().value(u"test_name").toString();
    }

    static QString readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    ScopedManualClock time;  // before the app: everything it starts runs on virtual time
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    ServerModel selected;
    SpeedtestAddresses addresses;
    std::unique_ptr<SpeedtestCubit> cubit;
    QList<qint64> downloadMs;
    int downloads = 0;
    QList<SpeedtestState> states;
};

TEST_F(SpeedtestCubitTest, InitOffersTheDefaultConfigurationFirstThenTheBackendsVariants) {
    const SpeedtestState& state = cubit->state();
    ASSERT_EQ(state.testConfigList.size(), 4);
    EXPECT_EQ(state.testConfigList.first(), SpeedtestState::defaultConfig());
    EXPECT_EQ(state.testConfigList.at(1).testName, QStringLiteral("reality-443"));
    EXPECT_EQ(state.bestConfig, SpeedtestState::defaultConfig());
    EXPECT_TRUE(state.isDefaultConfigUsed());
    EXPECT_EQ(state.checkedConfigNumber, 0);
    EXPECT_EQ(cubit->contactText(), QStringLiteral(" @tester "));
}

TEST_F(SpeedtestCubitTest, ConfigCheckMeasuresEachVariantAndKeepsTheFastestThatConnected) {
    // Default 5, reality-443 10 and reality-8443 7 Mbit/s; trojan-443 never connects.
    downloadMs = {1600, 800, 1143};
    failVariant(QStringLiteral("trojan-443"));
    runDetached(cubit->runConfigCheck(), QStringLiteral("test"));
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock, [this] { return checkFinished(); }, whileNothingReal));

    const SpeedtestState& state = cubit->state();
    EXPECT_EQ(downloads, 3) << "the variant without a tunnel must not be measured";
    ASSERT_TRUE(state.bestConfig);
    EXPECT_EQ(state.bestConfig->testName, QStringLiteral("reality-443"));
    ASSERT_TRUE(state.bestSpeed);
    // The step that fires the wait may add up to 100 ms of virtual time to a download.
    EXPECT_GT(*state.bestSpeed, mbps(kObjectSize, 900));
    EXPECT_LE(*state.bestSpeed, mbps(kObjectSize, 800) + 1e-9);
    EXPECT_TRUE(state.isConfigCheckError);
    EXPECT_FALSE(state.isCheckConfigPaused);

    // A finished check stores index 0 and its best variant.
    EXPECT_EQ(storedCheckedNumber(), 0);
    EXPECT_EQ(storedBestName(), QStringLiteral("reality-443"));
    EXPECT_TRUE(testsupport::pumpUntil(
        time.clock, [] { return vpn().state().status == VpnStatus::disconnected; },
        whileNothingReal));

    // While running, the overall progress follows the formula in whole numbers.
    bool sawVariantTwo = false;
    for (const SpeedtestState& s : states) {
        if (s.totalProgress == 100 || s.currentConfigCheckProgress == 100) continue;
        EXPECT_EQ(s.totalProgress, (100 * s.checkedConfigNumber + s.currentConfigCheckProgress) / 4)
            << s.checkedConfigNumber << " " << s.currentConfigCheckProgress;
        sawVariantTwo = sawVariantTwo || s.checkedConfigNumber == 2;
    }
    EXPECT_TRUE(sawVariantTwo);

    // The download is removed 2 s after the check.
    const QString download = app.appDir.file(SpeedtestCubit::kDownloadFileName);
    settle(3s);
    EXPECT_FALSE(QFile::exists(download));

    // No contact any more: the result names the user by the id's first part.
    cubit->setContactText(QString());
    const ChatAttachmentModel result = awaitTask(cubit->getConfigCheckResult());
    EXPECT_EQ(result.fileName, QStringLiteral("config_check_result.txt"));
    EXPECT_EQ(result.dataUrl, app.appDir.file(QStringLiteral("config_check_result.txt")));
    const QString userId = awaitTask(sl.get<AuthRepository>().getUserId());
    const QString text = readFile(result.dataUrl);
    const QString brk = QStringLiteral("\n          ");
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("CONFIG CHECK RESULT:") + brk + addresses.configCheckObject + brk +
        QStringLiteral("platform: windows") + brk + QStringLiteral("server: ") + selected.location +
        brk + QStringLiteral("user: ") + userId.section(u'_', 0, 0) + brk +
        QStringLiteral("speed: ")))
        << text.toStdString();
    EXPECT_TRUE(
        text.endsWith(QStringLiteral(" MBit/sec.") + brk + QStringLiteral("config: reality 443")))
        << text.toStdString();
    EXPECT_EQ(cubit->state().totalProgress, 0);
    EXPECT_FALSE(cubit->state().isConfigCheckError);
}

TEST_F(SpeedtestCubitTest, PauseKeepsThePositionAndResumeContinuesThere) {
    runDetached(cubit->runConfigCheck(), QStringLiteral("test"));
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock, [this] { return cubit->state().checkedConfigNumber == 2; }, whileNothingReal));
    // The third variant's download hangs until the pause.
    app.backend.setStall(kDownloadPath);
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock, [this] { return cubit->isDownloading() && app.backend.stalledCount() == 1; },
        whileNothingReal));

    awaitTask(cubit->stopConfigCheck());
    SpeedtestState paused = cubit->state();
    EXPECT_TRUE(paused.isCheckConfigPaused);
    EXPECT_EQ(paused.checkedConfigNumber, 2);
    EXPECT_EQ(paused.totalProgress, 50);
    EXPECT_EQ(paused.currentConfigCheckProgress, 0);
    EXPECT_FALSE(paused.shouldToggleVpn);
    EXPECT_FALSE(vpn().state().isConnectionCheck);
    EXPECT_EQ(storedCheckedNumber(), 2);
    EXPECT_TRUE(testsupport::pumpUntil(
        time.clock, [] { return vpn().state().status == VpnStatus::disconnected; },
        whileNothingReal));

    // The paused run neither goes on nor stores itself as finished.
    app.backend.setStall(kDownloadPath, false);
    settle(20s);
    EXPECT_EQ(cubit->state(), paused);
    EXPECT_EQ(storedCheckedNumber(), 2);
    EXPECT_EQ(vpn().state().status, VpnStatus::disconnected);

    const int before = downloads;
    runDetached(cubit->runConfigCheck(), QStringLiteral("test"));
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock, [this] { return checkFinished(); }, whileNothingReal));
    EXPECT_EQ(downloads - before, 2) << "resumes at the third variant";
    EXPECT_FALSE(cubit->state().isCheckConfigPaused);
    EXPECT_FALSE(cubit->state().isConfigCheckError);
    EXPECT_EQ(storedCheckedNumber(), 0);
}

TEST_F(SpeedtestCubitTest, SpeedTestConnectsMeasuresAndDisconnectsWhatItOpened) {
    downloadMs = {2000};
    runDetached(cubit->runSpeedtest(), QStringLiteral("test"));
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock, [] { return vpn().state().isConnectionCheck; }, whileNothingReal));
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock, [] { return !vpn().state().isConnectionCheck; }, whileNothingReal));

    const SpeedtestState& state = cubit->state();
    EXPECT_EQ(state.totalProgress, 100);
    EXPECT_FALSE(state.isSpeedtestError);
    EXPECT_EQ(state.downloadTimeMs, 2000);
    EXPECT_NEAR(state.downloadSpeed, mbps(8 * kObjectSize, 2000), 1e-9);
    EXPECT_FALSE(state.shouldToggleVpn);
    EXPECT_EQ(vpn().state().status, VpnStatus::disconnected);
    EXPECT_EQ(downloads, 1);

    const ChatAttachmentModel result = awaitTask(cubit->getSpeedtestResult());
    const QString brk = QStringLiteral("\n          ");
    EXPECT_EQ(readFile(result.dataUrl),
              QStringLiteral("SPEEDTEST RESULT:") + brk + addresses.speedtestFile + brk +
                  QStringLiteral("platform: windows") + brk + QStringLiteral("server: ") +
                  selected.location + brk + QStringLiteral("user: @tester") + brk +
                  QStringLiteral("speed: 32.00 MBit/sec.") + brk +
                  QStringLiteral("download time: 2000 ms."));
    EXPECT_EQ(result.fileName, QStringLiteral("speedtest_result.txt"));
    // The reset after the result clears the contact and the progress.
    EXPECT_TRUE(cubit->contactText().isEmpty());
    EXPECT_EQ(cubit->state().totalProgress, 0);

    awaitTask(cubit->deleteSpeedtestResultFile());
    EXPECT_FALSE(QFile::exists(result.dataUrl));
}

TEST_F(SpeedtestCubitTest, SpeedTestUsesAnExistingConnectionAndLeavesItUp) {
    awaitTask(vpn().connect());
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock, [] { return vpn().state().status == VpnStatus::connected; }, whileNothingReal));
    const QString pid = readFile(app.appDir.file(QStringLiteral("xray.pid")));

    runDetached(cubit->runSpeedtest(), QStringLiteral("test"));
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock,
        [this] { return cubit->state().totalProgress == 100 && !vpn().state().isConnectionCheck; },
        whileNothingReal));
    settle(3s);
    EXPECT_EQ(vpn().state().status, VpnStatus::connected);
    EXPECT_EQ(readFile(app.appDir.file(QStringLiteral("xray.pid"))), pid)
        << "the core was not restarted";
    EXPECT_FALSE(cubit->state().isSpeedtestError);
}

TEST_F(SpeedtestCubitTest, CancelledSpeedTestEndsAndALaterCheckMeasuresEveryVariant) {
    app.backend.setStall(kDownloadPath);
    runDetached(cubit->runSpeedtest(), QStringLiteral("test"));
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock, [this] { return app.backend.stalledCount() == 1; }, whileNothingReal));

    finish(cubit->cancelSpeedtest());
    EXPECT_TRUE(cubit->state().isSpeedtestCanceled);
    EXPECT_FALSE(cubit->state().isSpeedtestError);
    EXPECT_FALSE(cubit->isDownloading());
    EXPECT_FALSE(vpn().state().isConnectionCheck);
    EXPECT_TRUE(testsupport::pumpUntil(
        time.clock, [] { return vpn().state().status == VpnStatus::disconnected; },
        whileNothingReal));
    app.backend.setStall(kDownloadPath, false);
    settle(20s);
    EXPECT_FALSE(cubit->state().isSpeedtestError);
    EXPECT_EQ(vpn().state().status, VpnStatus::disconnected);

    const int before = downloads;
    runDetached(cubit->runConfigCheck(), QStringLiteral("test"));
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock, [this] { return checkFinished(); }, whileNothingReal));
    EXPECT_EQ(downloads - before, 4);
    EXPECT_FALSE(cubit->state().isConfigCheckError);
}

TEST_F(SpeedtestCubitTest, RestoringTheDefaultDropsTheBestVariantWithItsSpeed) {
    downloadMs = {800, 1600, 1600, 1600};
    runDetached(cubit->runConfigCheck(), QStringLiteral("test"));
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock, [this] { return checkFinished(); }, whileNothingReal));
    ASSERT_TRUE(cubit->state().bestSpeed);

    awaitTask(cubit->restoreDefaultConfig());
    EXPECT_EQ(cubit->state().bestConfig, SpeedtestState::defaultConfig());
    EXPECT_FALSE(cubit->state().bestSpeed);
    EXPECT_EQ(cubit->state().checkedConfigNumber, 0);
    EXPECT_EQ(storedBestName(), QStringLiteral("default"));
    EXPECT_EQ(storedCheckedNumber(), 0);
}

}  // namespace
