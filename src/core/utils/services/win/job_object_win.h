#pragma once

// Plain Win32 (no Qt), so it builds with mingw-w64 and runs under Wine.
namespace jobobject {

struct CreateResult {
    void* job = nullptr;  // null when CreateJobObjectW failed
    unsigned long createError = 0;
    bool limitSet = false;  // kill-on-close is in force
    unsigned long limitError = 0;
};

// An anonymous job object whose processes all end when its last handle closes.
CreateResult createKillOnCloseJob();

struct AssignResult {
    bool opened = false;
    unsigned long openError = 0;
    bool assigned = false;
    unsigned long assignError = 0;
};

// Opens `pid`, puts it into `job` and closes the process handle again in every case.
AssignResult assignProcess(void* job, unsigned long pid);

}  // namespace jobobject
