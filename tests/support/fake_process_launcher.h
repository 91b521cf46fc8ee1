#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/utils/errors.h"
#include "core/utils/process/process_launcher.h"

// A child process that runs nothing: the test drives its output and exit by hand.
// (No Q_OBJECT: it adds no signals, and headers here are not seen by moc.)
class FakeChildProcess : public ChildProcess {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };

    explicit FakeChildProcess(qint64 pidToGive) : m_pidToGive(pidToGive) {}

    void start(const QString& program, const QStringList& arguments,
               const QString& workingDirectory) override {
        startCall = Start{program, arguments, workingDirectory};
        if (!startFailure.isEmpty()) throw AppException(startFailure);
        m_pid = m_pidToGive;
        m_running = true;
        Q_EMIT started();
    }
    qint64 pid() const override { return m_pid; }
    void kill() override {
        ++killCalls;
        if (!killFailure.isEmpty()) throw AppException(killFailure);
        // Like a real process: the exit is seen later, through the event loop (or by exit()).
        m_killed = m_running;
    }
    bool isRunning() const override { return m_running; }

    // What the process "does"; each reaches the listeners at once.
    void writeOutput(const QByteArray& chunk) { Q_EMIT standardOutput(chunk); }
    void writeError(const QByteArray& chunk) { Q_EMIT standardError(chunk); }
    void exit(int code) {
        if (!m_running) return;
        m_running = false;
        Q_EMIT finished(code);
    }
    bool wasKilled() const { return m_killed; }

    Start startCall;
    QString startFailure;  // non-empty: start() throws with it
    QString killFailure;   // non-empty: kill() throws with it
    int killCalls = 0;

private:
    qint64 m_pidToGive;
    qint64 m_pid = 0;
    bool m_running = false;
    bool m_killed = false;
};

// Hands out FakeChildProcess objects with increasing ids and remembers them (they are owned by
// whoever asked for them; a destroyed one shows as null).
class FakeProcessLauncher : public ProcessLauncher {
public:
    std::unique_ptr<ChildProcess> create() override {
        auto child = std::make_unique<FakeChildProcess>(nextPid++);
        if (prepare) prepare(*child);
        children.append(child.get());
        return child;
    }

    bool endLeftoverGroup(qint64 pid, const QString& workingDirectory) override {
        leftoverGroups << qMakePair(pid, workingDirectory);
        return false;
    }

    FakeChildProcess* last() const { return children.isEmpty() ? nullptr : children.last().data(); }

    qint64 nextPid = 4100;
    QList<QPointer<FakeChildProcess>> children;
    std::function<void(FakeChildProcess&)> prepare;  // e.g. set a start failure
    QList<QPair<qint64, QString>> leftoverGroups;    // endLeftoverGroup's calls
};
