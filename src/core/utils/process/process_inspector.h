#pragma once

#include <QString>
#include <memory>

// Facts about other processes of the machine, by process id.
class ProcessInspector {
public:
    virtual ~ProcessInspector() = default;

    // The full path of the program that process `pid` runs; empty when there is no such
    // process or the system does not say (another user's process, for one).
    virtual QString executablePath(qint64 pid) const = 0;

    // Whether `pid` runs the program at `expectedPath` (compared as the system compares paths).
    bool runsProgram(qint64 pid, const QString& expectedPath) const;

    // The system's own view of processes.
    static std::unique_ptr<ProcessInspector> createForPlatform();
};

class SystemProcessInspector : public ProcessInspector {
public:
    QString executablePath(qint64 pid) const override;
};
