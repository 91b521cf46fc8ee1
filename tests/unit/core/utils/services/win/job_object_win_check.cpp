// Windows check of the job object and machine identity helpers (mingw-w64 + Wine): a child put
// into the kill-on-close job must end with its parent; a bad pid must be reported, not assigned.
// Exit code 0 when all holds. Build: x86_64-w64-mingw32-g++ -std=c++20 -municode -static
//   -I src this.cpp src/core/utils/services/win/job_object_win.cpp
//   src/core/utils/services/win/machine_identity_win.cpp
#include <windows.h>
#include <winsock2.h>

#include <cstdio>
#include <string>

#include "core/utils/services/win/job_object_win.h"
#include "core/utils/services/win/machine_identity_win.h"

namespace {

int fail(const char* what) {
    std::printf("FAIL: %s\n", what);
    return 1;
}

bool spawn(const std::wstring& self, const wchar_t* mode, PROCESS_INFORMATION* info) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    std::wstring command = L"\"" + self + L"\" " + mode;
    return CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, info);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring self = argv[0];
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"sleep") {
        Sleep(60000);
        return 0;
    }
    if (mode == L"parent") {
        // Puts a sleeping child into a kill-on-close job, then exits with the child's pid.
        const jobobject::CreateResult job = jobobject::createKillOnCloseJob();
        if (!job.job || !job.limitSet) return -1;
        PROCESS_INFORMATION child = {};
        if (!spawn(self, L"sleep", &child)) return -2;
        const jobobject::AssignResult assigned =
            jobobject::assignProcess(job.job, child.dwProcessId);
        if (!assigned.opened || !assigned.assigned) return -3;
        const jobobject::AssignResult bad = jobobject::assignProcess(job.job, 0xFFFFFFF0u);
        if (bad.opened || bad.openError == 0) return -4;
        return static_cast<int>(child.dwProcessId);
    }

    PROCESS_INFORMATION parent = {};
    if (!spawn(self, L"parent", &parent)) return fail("cannot start the parent");
    if (WaitForSingleObject(parent.hProcess, 20000) != WAIT_OBJECT_0)
        return fail("parent did not end");
    DWORD childPid = 0;
    GetExitCodeProcess(parent.hProcess, &childPid);
    if (static_cast<int>(childPid) <= 0) return fail("the parent could not set up the job");
    HANDLE child = OpenProcess(SYNCHRONIZE, FALSE, childPid);
    if (child && WaitForSingleObject(child, 5000) != WAIT_OBJECT_0)
        return fail("the child outlived the job");

    unsigned long error = 0;
    if (machineidentity::readComputerName(&error).empty()) return fail("no computer name");
    machineidentity::readMachineId(&error);  // may be absent (Wine has no SQM client): no crash
    std::printf("job object and machine identity: ok\n");
    return 0;
}
