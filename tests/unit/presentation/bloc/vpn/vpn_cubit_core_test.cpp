// The connection state machine with the real core bridge running the stand-in core.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>

#include "await_task.h"
#include "core/utils/files/atomic_file.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/process/process_inspector.h"
#include "core/utils/process/process_launcher.h"
#include "engine_fixture.h"
#include "log_lines.h"
#include "manual_clock.h"
#include "presentation/bloc/vpn/core_bridge_cubit.h"
#include "presentation/bloc/vpn/corebridge/core_bridge.h"
#include "presentation/bloc/vpn/corebridge/utils/xray_path.h"
#include "pump_until.h"
#include "recording_command_runner.h"
#include "seam_guard.h"
#include "stand_in_core.h"

using namespace std::chrono_literals;
using testsupport::awaitTask;

namespace {

// The configuration is `config.text` as it is.
class VpnCubitCoreTest : public vpntest::EngineFixture {
protected:
    void SetUp() override {
        ASSERT_FALSE(testsupport::installStandInCore(QStringLiteral(FAKE_CORE_PATH), appDir.path())
                         .isEmpty());
        // An empty sink keeps the log off the console; the tests read the lines back through
        // logMessages.
        logger.setConsoleSink([](const QString&) {});

        ServerModel server;
        server.name = QStringLiteral("germany");
        select(server);
        SubscriptionInfoModel subscription;
        subscription.status = QStringLiteral("active");
        // The expiry of 2000 lies after the server time of 1000, so the active subscription is
        // also still running.
        subscription.expDate = 2000;
        subscription.serverTime = 1000;
        account.subscription = subscription;
        config.text = QStringLiteral("{\"log\":{\"loglevel\":\"warning\"}}");

        cubit = std::make_unique<CoreBridgeCubit>(
            logger, owners(), nullptr,
            CoreBridgePlatform{launcher, runner, processes, workDir.path()});
    }

    int linesWith(const QString& part) const {
        return int(testsupport::logMessages(logger).filter(part).size());
    }
    // The core is a real child process here, so its end comes from the operating system and not
    // from the manual clock. Waits for a status or a log line therefore pump events, while retry
    // delays are stepped with time.clock.
    bool waitForStatus(VpnStatus status) {
        return testsupport::pumpUntil([&] { return cubit->state().status == status; });
    }
    bool waitForLine(const QString& part) {
        return testsupport::pumpUntil([&] { return linesWith(part) > 0; });
    }

    ScopedManualClock time;
    QTemporaryDir workDir;
    QtProcessLauncher launcher;
    RecordingCommandRunner runner;
    SystemProcessInspector processes;
    // Declared last and so destroyed first, while the clock, launcher, runner and process
    // inspector given to it still exist.
    std::unique_ptr<CoreBridgeCubit> cubit;
};

TEST_F(VpnCubitCoreTest, ConnectsAndStopsOnTheUsersRequest) {
    awaitTask(cubit->connect());
    EXPECT_EQ(cubit->state().status, VpnStatus::connected);
    EXPECT_TRUE(cubit->coreBridge().hasProcess());
    EXPECT_TRUE(QFile::exists(appDir.file(CoreBridge::kConfigFileName)));

    awaitTask(cubit->disconnect());
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
    testsupport::runUntilIdle();
    // 20 s is well past the longest retry wait of 4 s, so a retry wrongly planned after the stop
    // would show up in the log.
    time.clock.advance(20s);
    EXPECT_EQ(cubit->state().status, VpnStatus::disconnected);
    EXPECT_EQ(linesWith(QStringLiteral("Retry (")), 0);
}

TEST_F(VpnCubitCoreTest, ACoreThatExitsAtOnceIsRetriedThreeTimes) {
    config.text = QStringLiteral("{\"fake_core\":{\"exit_code\":1}}");
    awaitTask(cubit->connect());
    const char* lines[] = {"Retry (1/3) in 0 seconds", "Retry (2/3) in 2 seconds",
                           "Retry (3/3) in 4 seconds"};
    // Each wait equals the seconds named in the log line of the same index. The step of 0 ms is
    // needed as well, since the first retry also waits for the clock to run its due timers.
    const std::chrono::milliseconds waits[] = {0ms, 2s, 4s};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(waitForLine(QString::fromUtf8(lines[i]))) << lines[i];
        // The line is awaited before the clock moves: advancing earlier would pass the time before
        // the retry's timer exists, and the retry would then never come due.
        time.clock.advance(waits[i]);
    }
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
    testsupport::runUntilIdle();
    time.clock.advance(30s);
    // The fourth exit, after the third retry, adds no line, even 30 s later.
    EXPECT_EQ(linesWith(QStringLiteral("Retry (")), 3);
    EXPECT_EQ(cubit->state().status, VpnStatus::disconnected);
}

// A full disk is no network failure: the connect says so at once, tries nothing again and keeps
// the write's own line in the log.
TEST_F(VpnCubitCoreTest, AFullDiskIsToldAsSuchAndNotRetried) {
    testsupport::SeamGuard disk;
    // The full folder is the application folder, where the connect writes the core's configuration
    // file, so the attempt fails before a process exists.
    disk.fullDisk(appDir.path());
    awaitTask(cubit->connect());
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
    testsupport::runUntilIdle();
    time.clock.advance(30s);
    testsupport::runUntilIdle();

    EXPECT_TRUE(cubit->state().isDiskFullError);
    EXPECT_FALSE(cubit->state().isServerError);
    EXPECT_FALSE(cubit->coreBridge().hasProcess());
    EXPECT_EQ(linesWith(QStringLiteral("Retry (")), 0);
    const QString line = QStringLiteral("cannot write ") +
                         appDir.file(CoreBridge::kConfigFileName) +
                         QStringLiteral(": No space left on device");
    // The same text is expected once at each of two levels, warning and error, so a change that
    // drops or doubles either report fails here.
    EXPECT_EQ(testsupport::logMessages(logger, QStringLiteral("warning")).filter(line).size(), 1)
        << testsupport::logMessages(logger).join(u'\n').toStdString();
    EXPECT_EQ(testsupport::logMessages(logger, QStringLiteral("error")).filter(line).size(), 1);

    // Space freed: the next connect runs, and the flag goes with the new attempt.
    AtomicFileWriter::setFullFolderForTesting(QString());
    // The flag is cleared by connecting again; nothing in the test resets it by hand.
    awaitTask(cubit->connect());
    EXPECT_EQ(cubit->state().status, VpnStatus::connected);
    EXPECT_FALSE(cubit->state().isDiskFullError);
}

}  // namespace
