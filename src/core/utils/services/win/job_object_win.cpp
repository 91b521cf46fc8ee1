/*
 * Creates a job that ends its processes when closed, and adds processes to it by pid. Each step
 * that fails leaves its own Win32 code in the result. The caller owns the returned job handle and
 * must keep it open as long as the processes should live.
 */
#include "core/utils/services/win/job_object_win.h"

#include <windows.h>

namespace jobobject {

CreateResult createKillOnCloseJob() {
    CreateResult result;
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) {
        result.createError = GetLastError();
        return result;
    }
    result.job = job;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info = {};
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof(info))) {
        result.limitSet = true;
    } else {
        // The job is still returned here, but closing it will not end its processes, so limitSet
        // has to be checked.
        result.limitError = GetLastError();
    }
    return result;
}

AssignResult assignProcess(void* job, unsigned long pid) {
    AssignResult result;
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    if (!process) {
        result.openError = GetLastError();
        return result;
    }
    result.opened = true;
    if (AssignProcessToJobObject(static_cast<HANDLE>(job), process)) {
        result.assigned = true;
    } else {
        result.assignError = GetLastError();
    }
    CloseHandle(process);
    return result;
}

}  // namespace jobobject
