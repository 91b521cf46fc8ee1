#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <signal.h>

#include "pump_until.h"

namespace {

// The program keeps its preferences in the user's data folder: give it a folder of its own.
const QTemporaryDir& userHome() {
    static QTemporaryDir home;
    return home;
}

QProcessEnvironment hostEnvironment(const QString& instanceKey) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", userHome().path());
    env.insert("XDG_DATA_HOME", userHome().path() + "/share");
    env.insert("XDG_CONFIG_HOME", userHome().path() + "/config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("RUVADID_INSTANCE_KEY", instanceKey);
    return env;
}

bool waitForLine(QProcess& process, const QByteArray& needle, QByteArray& seen, int limitMs) {
    testsupport::pumpUntil(
        [&] {
            seen += process.readAllStandardOutput();
            return seen.contains(needle) || process.state() == QProcess::NotRunning;
        },
        limitMs);
    seen += process.readAllStandardOutput();
    return seen.contains(needle);
}

QString uniqueKey() {
    return "ruvadid-test-" + QUuid::createUuid().toString(QUuid::Id128);
}

TEST(HostProcessTest, ExitsWithZeroWhenTheProgramEndsItsLoop) {
    QProcess host;
    host.setProcessEnvironment([] {
        auto env = hostEnvironment(uniqueKey());
        env.insert("RUVADID_QUIT_AFTER_FIRST_FRAME", "1");
        return env;
    }());
    host.start(RUVADID_PATH, {"a b", "c"});
    ASSERT_TRUE(host.waitForFinished(testsupport::kHangLimitMs));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    EXPECT_TRUE(host.readAllStandardOutput().contains("host: first frame after"));
}

// A logout, a shutdown or Ctrl+C: the program ends through its own exit, not cut off.
TEST(HostProcessTest, SigtermAndSigintEndTheProgramThroughItsExit) {
    for (const int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(number);
        QProcess host;
        host.setProcessEnvironment(hostEnvironment(uniqueKey()));
        host.start(RUVADID_PATH, {});
        QByteArray output;
        ASSERT_TRUE(waitForLine(host, "host: first frame", output, testsupport::kHangLimitMs))
            << output.toStdString();
        ASSERT_EQ(::kill(pid_t(host.processId()), number), 0);
        ASSERT_TRUE(host.waitForFinished(testsupport::kHangLimitMs));
        output += host.readAllStandardOutput();
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
        EXPECT_TRUE(output.contains(QByteArray("host: signal ") + QByteArray::number(number)))
            << output.toStdString();
    }
}

TEST(HostProcessTest, ASecondStartRaisesTheFirstAndExitsWithZero) {
    const QString key = uniqueKey();
    QProcess first;
    first.setProcessEnvironment(hostEnvironment(key));
    first.start(RUVADID_PATH, {});
    QByteArray firstOutput;
    ASSERT_TRUE(waitForLine(first, "host: first frame", firstOutput, testsupport::kHangLimitMs))
        << firstOutput.toStdString();

    QProcess second;
    second.setProcessEnvironment(hostEnvironment(key));
    second.start(RUVADID_PATH, {"vovezaz://lost/link/suoj4s3a/CODE"});
    ASSERT_TRUE(second.waitForFinished(testsupport::kHangLimitMs));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().contains("another instance is running"));

    EXPECT_TRUE(waitForLine(first, "raised by another instance (visible=1)", firstOutput,
                            testsupport::kHangLimitMs))
        << firstOutput.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(firstOutput.count("host: first frame after"), 1) << firstOutput.toStdString();
    first.kill();
    first.waitForFinished(testsupport::kHangLimitMs);

    // With the first gone, a new start is a first instance again. It draws on a render thread:
    // frames swapped there reach the window queued, and the first one is still reported once.
    // (The first instance draws on this thread: Qt 6.4's software renderer, which the offscreen
    // platform uses, reaches a shape's item from the render thread, and the splash's ring going
    // while a frame is drawn ends the process.)
    QProcess third;
    auto env = hostEnvironment(key);
    env.insert("RUVADID_QUIT_AFTER_FIRST_FRAME", "1");
    env.insert("QSG_RENDER_LOOP", "threaded");
    third.setProcessEnvironment(env);
    third.start(RUVADID_PATH, {});
    // What it printed names the step it stopped at, should it not end.
    ASSERT_TRUE(third.waitForFinished(testsupport::kHangLimitMs))
        << third.readAllStandardOutput().toStdString()
        << third.readAllStandardError().toStdString();
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_EQ(third.readAllStandardOutput().count("host: first frame after"), 1);
}

}  // namespace
