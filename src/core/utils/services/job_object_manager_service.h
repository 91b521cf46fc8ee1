#pragma once

#include <QSet>
#include <QtGlobal>

class AppLogger;
class QProcess;

// Ties child processes (the tunnel core) to the app's life, so they never outlive it.
// Windows: one job object with kill-on-close, made at construction and never closed; the
// system ends every process in it when the app ends. Linux: the child asks the kernel for
// SIGKILL when the app goes away (PR_SET_PDEATHSIG), which has to be set up before it starts,
// and leads a process group of its own, which a stop ends whole (QtChildProcess::kill).
class JobObjectManagerService {
public:
    explicit JobObjectManagerService(AppLogger& logger);
    ~JobObjectManagerService();
    JobObjectManagerService(const JobObjectManagerService&) = delete;
    JobObjectManagerService& operator=(const JobObjectManagerService&) = delete;

    // Call before `process` starts. Nothing to do on Windows.
    void prepareProcess(QProcess& process);
    // Puts the started process into the job. False, with an error line, when that did not
    // happen (on Linux: the process was not started through prepareProcess).
    bool addProcessToJob(qint64 pid);
    // The job object exists (Windows) / the facility is there (Linux).
    bool hasJob() const;

private:
    AppLogger& m_logger;
    void* m_job = nullptr;    // Windows job handle
    QSet<qint64> m_prepared;  // Linux: children started with the death signal set
};
