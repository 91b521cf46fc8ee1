#pragma once

// The core bridge against the real stand-in core: a copy of `xray` in a temporary app folder,
// a separate working folder for the pid file, commands recorded instead of run.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>
#include <optional>

#include "await_task.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/process/process_inspector.h"
#include "core/utils/process/process_launcher.h"
#include "core/utils/services/job_object_manager_service.h"
#include "presentation/bloc/vpn/corebridge/core_bridge.h"
#include "presentation/bloc/vpn/corebridge/utils/xray_path.h"
#include "recording_command_runner.h"
#include "temp_app_dir.h"
#include "pump_until.h"
#include "stand_in_core.h"

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(appDir.dir.isValid());
        ASSERT_TRUE(workDir.isValid());
        corePath = testsupport::installStandInCore(QStringLiteral(FAKE_CORE_PATH), appDir.path());
        ASSERT_FALSE(corePath.isEmpty());
        makeBridge();
    }

    void TearDown() override {
        bridge.reset();  // ends a core still running
        for (QProcess* process : m_others) {
            process->kill();
            process->waitForFinished(3000);
            delete process;
        }
        for (qint64 helper : m_helpers)
            if (alive(helper)) ::kill(pid_t(helper), SIGKILL);
    }

    void makeBridge() {
        CoreBridgeCallbacks callbacks{
            [this](std::optional<qint64> pid) {
                events << (pid ? QStringLiteral("status:%1").arg(*pid)
                               : QStringLiteral("status:none"));
                if (pid) addedToJob = job.addProcessToJob(*pid);  // what its user does
            },
            [this](const QString& text) { logs << text; },
            [this](const QString& text) { events << QStringLiteral("error:") + text; },
            [this](bool blocked) {
                events << (blocked ? QStringLiteral("killswitch:true")
                                   : QStringLiteral("killswitch:false"));
            },
            [this](const QString& text) { events << QStringLiteral("liftfailed:") + text; },
        };
        bridge = std::make_unique<CoreBridge>(
            callbacks, CoreBridgeServices{launcher, runner, inspector, &logger, workDir.path()});
    }

    // A configuration for the stand-in with its script.
    QString config(const QJsonObject& script = {}) const {
        return QString::fromUtf8(
            QJsonDocument(QJsonObject{
                              {QStringLiteral("log"),
                               QJsonObject{{QStringLiteral("level"), QStringLiteral("warning")}}},
                              {QStringLiteral("fake_core"), script},
                          })
                .toJson(QJsonDocument::Compact));
    }

    void start(const QString& configText, bool killSwitch) {
        testsupport::awaitTask(bridge->startV2Ray(configText, killSwitch));
    }

    QString pidFile() const { return workDir.filePath(CoreBridge::kPidFileName); }

    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The pid the last start reported.
    qint64 reportedPid() const {
        for (qsizetype i = events.size() - 1; i >= 0; --i) {
            if (events[i].startsWith(u"status:") && events[i] != u"status:none")
                return events[i].mid(7).toLongLong();
        }
        return 0;
    }

    qsizetype count(const QString& event) const { return events.count(event); }

    // Lets what is queued arrive, so a test sees what would have come after.
    static void settle() { testsupport::runUntilIdle(); }

    bool sawLog(const QString& part) const {
        for (const QString& line : logs) {
            if (line.contains(part)) return true;
        }
        return false;
    }

    // Another program, started by the test; killed at the end.
    QProcess* startOther(const QString& program, const QStringList& arguments) {
        auto* process = new QProcess;
        m_others.append(process);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(3000)) << qPrintable(program);
        return process;
    }

    // Running, and not a zombie waiting for its parent.
    static bool alive(qint64 pid) {
        const QByteArray text = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const qsizetype end = text.lastIndexOf(')');
        return pid > 0 && end > 0 && text.mid(end + 2, 1) != "Z";
    }

    // The helper a stand-in core started (its "helper_pid_file" script), once it has written
    // its id to `file`; 0 when none came. Ended at the end of the test if still running.
    qint64 helperFrom(const QString& file) {
        qint64 helper = 0;
        testsupport::pumpUntil([&] { return (helper = readFile(file).trimmed().toLongLong()) > 0; },
                               10000);
        if (helper > 0) endAtTheEnd(helper);
        return helper;
    }
    // A process the test ends at its end, if it still runs then.
    void endAtTheEnd(qint64 pid) { m_helpers << pid; }

    // A netsh command line of the recording runner.
    static QString netsh(const QStringList& arguments) {
        return QStringLiteral("netsh|") + arguments.join(u'|');
    }
    QStringList killSwitchLines() const {
        QStringList lines;
        for (const QStringList& arguments : bridge->killSwitchCommands()) lines << netsh(arguments);
        return lines;
    }
    QStringList resetLines() const {
        QStringList lines;
        for (const QStringList& arguments : bridge->killSwitchResetCommands())
            lines << netsh(arguments);
        return lines;
    }

    TempAppDir appDir;
    QTemporaryDir workDir;
    QString corePath;
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    JobObjectManagerService job{logger};
    QtProcessLauncher launcher{&job};
    RecordingCommandRunner runner;
    SystemProcessInspector inspector;
    std::unique_ptr<CoreBridge> bridge;
    QStringList events;  // status, error and kill-switch reports in order
    QStringList logs;
    bool addedToJob = false;

private:
    QList<QProcess*> m_others;
    QList<qint64> m_helpers;
};
