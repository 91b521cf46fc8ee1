#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "pump_until.h"
#include "single_instance.h"

namespace {

// A program that held the guard and was killed without letting go: its lock file stays.
void leaveALockOfAKilledProgram(const QString& key) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/share");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("RUVADID_INSTANCE_KEY", key);
    QProcess holder;
    holder.setProcessEnvironment(env);
    holder.start(RUVADID_PATH, {});
    QByteArray output;
    testsupport::pumpUntil(
        [&] {
            output += holder.readAllStandardOutput();
            return output.contains("host: first frame") || holder.state() == QProcess::NotRunning;
        },
        60000);
    ASSERT_TRUE(output.contains("host: first frame")) << output.toStdString();
    holder.kill();  // SIGKILL
    ASSERT_TRUE(holder.waitForFinished(10000));
}

TEST(SingleInstanceGuardTest, ALockWhoseHolderIsGoneIsNoRunningInstanceEvenOnAFullDisk) {
    struct Case {
        const char* name;
        bool fullDisk;
        bool guarded;
    } cases[] = {
        {"room on the disk", false, true},
        // Nothing can be written: the lock cannot be taken over, and the program runs without it.
        {"full disk", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = "ruvadid-test-" + QUuid::createUuid().toString(QUuid::Id128);
        const QString lockPath = QDir(QDir::tempPath()).filePath(key + ".lock");
        leaveALockOfAKilledProgram(key);
        ASSERT_TRUE(QFile::exists(lockPath));

        qputenv("RUVADID_INSTANCE_KEY", key.toUtf8());
        SingleInstanceGuard guard;
        SingleInstanceGuard::Result result;
        {
            std::optional<testsupport::FileSizeLimit> full;
            if (c.fullDisk) full.emplace(0);
            result = guard.acquire("Vove ZAZ");
        }
        EXPECT_EQ(result, SingleInstanceGuard::Result::firstInstance);
        EXPECT_EQ(guard.unguardedBecause().empty(), c.guarded) << guard.unguardedBecause();
        qunsetenv("RUVADID_INSTANCE_KEY");
        QFile::remove(lockPath);
    }
}

// Anyone of this user may connect to the guard: connections that say nothing must not use up
// the program's descriptors, and a second start must still reach it afterwards.
TEST(SingleInstanceGuardTest, SilentConnectionsAreCappedAndClosedAfterAShortTime) {
    const QString key = "ruvadid-test-" + QUuid::createUuid().toString(QUuid::Id128);
    qputenv("RUVADID_INSTANCE_KEY", key.toUtf8());
    SingleInstanceGuard guard;
    ASSERT_EQ(guard.acquire("Vove ZAZ"), SingleInstanceGuard::Result::firstInstance);
    int raised = 0;
    guard.onRaiseRequested([&raised] { ++raised; });

    const auto connect = [&key] {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(key);
        return socket;
    };
    const auto open = [](const std::vector<std::unique_ptr<QLocalSocket>>& sockets) {
        return std::count_if(sockets.begin(), sockets.end(), [](const auto& socket) {
            return socket->state() == QLocalSocket::ConnectedState;
        });
    };
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < 40; ++i) silent.push_back(connect());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return open(silent) == 8; })) << open(silent);
    // The ones kept are closed after a short time.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return open(silent) == 0; })) << open(silent);

    // Too long a message ends its connection too.
    auto chatty = connect();
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return chatty->state() == QLocalSocket::ConnectedState; }));
    chatty->write(QByteArray(4096, 'x'));
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return chatty->state() == QLocalSocket::UnconnectedState; }));

    // A second start's request is still heard, and its connection ends with it.
    auto second = connect();
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return second->state() == QLocalSocket::ConnectedState; }));
    second->write("raise\n");
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return raised == 1 && second->state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(raised, 1);
    qunsetenv("RUVADID_INSTANCE_KEY");
}

}  // namespace
