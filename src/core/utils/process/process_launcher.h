#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

class JobObjectManagerService;

// A long-running child process with piped output and error streams (the tunnel core). Commands
// that run to completion go through CommandRunner instead.
class ChildProcess : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ChildProcess() override = default;

    // Starts `program` with `arguments` (no shell) in `workingDirectory` (empty: the app's own).
    // Returns once the process runs; throws AppException when it cannot be started. Signals are
    // delivered through the event loop only, never from inside start().
    virtual void start(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory) = 0;
    // The id the process was started with; 0 before a successful start. It stays readable
    // after the process has ended.
    virtual qint64 pid() const = 0;
    // Forced termination; nothing when the process is not running. Throws AppException when
    // the system refuses.
    virtual void kill() = 0;
    virtual bool isRunning() const = 0;

Q_SIGNALS:
    void started();
    // Each chunk as it arrives, not split into lines.
    void standardOutput(const QByteArray& chunk);
    void standardError(const QByteArray& chunk);
    // Once per started process. A process ended by a signal reports minus the signal number.
    void finished(int exitCode);
};

// Makes child processes. One per app, from the service locator; tests hand in a fake.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    virtual std::unique_ptr<ChildProcess> create() = 0;
    // What a child of an earlier run of the app, started in `workingDirectory` as process
    // `pid`, left running after it ended itself (a helper it started, in its process group), is
    // ended; never anything while `pid` itself still runs, and never a process the app did not
    // start. True when something was ended.
    virtual bool endLeftoverGroup(qint64 pid, const QString& workingDirectory) = 0;
};

// QProcess underneath.
class QtChildProcess : public ChildProcess {
    Q_OBJECT
public:
    // `job` (optional) ties the process to the app's life: it is prepared before every start.
    explicit QtChildProcess(JobObjectManagerService* job = nullptr);
    ~QtChildProcess() override;

    void start(const QString& program, const QStringList& arguments,
               const QString& workingDirectory) override;
    qint64 pid() const override { return m_pid; }
    void kill() override;
    bool isRunning() const override;

private:
    QProcess m_process;
    JobObjectManagerService* m_job;
    qint64 m_pid = 0;
    // It leads a process group of its own, which goes with it however it ends.
    bool m_leadsGroup = false;
};

class QtProcessLauncher : public ProcessLauncher {
public:
    explicit QtProcessLauncher(JobObjectManagerService* job = nullptr) : m_job(job) {}
    std::unique_ptr<ChildProcess> create() override;
    // Windows: nothing; the job object ended everything in it with the run that made it.
    // Elsewhere: the process group `pid` led, once no process `pid` is left, when a member
    // still carries the mark every child gets for `workingDirectory`.
    bool endLeftoverGroup(qint64 pid, const QString& workingDirectory) override;

private:
    JobObjectManagerService* m_job;
};
