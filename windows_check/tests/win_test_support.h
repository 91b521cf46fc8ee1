#pragma once

// Helpers of the Windows tests: paths, a temporary folder, processes held in a job object.

// clang-format off
// winsock2.h before windows.h, and windows.h before the other system headers.
#include <winsock2.h>
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include <string>
#include <vector>

namespace wintest {

inline std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                          nullptr, nullptr);
    return utf8;
}

inline std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          size);
    return wide;
}

inline std::wstring ModulePath() {
    wchar_t buffer[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return std::wstring(buffer, length);
}

inline std::wstring ModuleDir() {
    const std::wstring path = ModulePath();
    return path.substr(0, path.find_last_of(L"\\/"));
}

// An export of a loaded library as a typed function pointer (through the generic function
// type, which is what GetProcAddress's result really is).
template <class Function>
Function ProcAddress(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(::GetProcAddress(library, name)));
}

// The helper program built beside the tests.
inline std::wstring HelperPath() {
    return ModuleDir() + L"\\win_test_helper.exe";
}

// A fresh folder under the temporary folder, removed with its files.
class TempDir {
public:
    TempDir() {
        wchar_t base[MAX_PATH];
        ::GetTempPathW(MAX_PATH, base);
        m_path = std::wstring(base) + L"vove-check-" + std::to_wstring(::GetCurrentProcessId()) +
                 L"-" + std::to_wstring(::GetTickCount64());
        ::CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TempDir() {
        WIN32_FIND_DATAW entry;
        HANDLE find = ::FindFirstFileW((m_path + L"\\*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                ::DeleteFileW((m_path + L"\\" + entry.cFileName).c_str());
            } while (::FindNextFileW(find, &entry));
            ::FindClose(find);
        }
        ::RemoveDirectoryW(m_path.c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::wstring& path() const { return m_path; }

    // A copy of the helper under another name.
    std::wstring helperCopy(const std::wstring& name) const {
        const std::wstring target = m_path + L"\\" + name;
        ::CopyFileW(HelperPath().c_str(), target.c_str(), FALSE);
        return target;
    }

private:
    std::wstring m_path;
};

// Starts a program suspended with a command line; the caller owns the handles.
inline PROCESS_INFORMATION StartSuspended(const std::wstring& program,
                                          const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_SUSPENDED, nullptr, nullptr, &startup, &process))
        return PROCESS_INFORMATION{};
    return process;
}

// Processes of one test, in a job that ends them (and whatever they started) when the object
// goes away.
class ProcessGroup {
public:
    ProcessGroup() : m_job(::CreateJobObjectW(nullptr, nullptr)) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ::SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limits,
                                  sizeof(limits));
    }
    ~ProcessGroup() {
        ::CloseHandle(m_job);
        for (HANDLE process : m_processes) {
            ::WaitForSingleObject(process, 5000);
            ::CloseHandle(process);
        }
    }
    ProcessGroup(const ProcessGroup&) = delete;
    ProcessGroup& operator=(const ProcessGroup&) = delete;

    // Starts `program arguments` inside the job; its process id, 0 on failure.
    DWORD start(const std::wstring& program, const std::wstring& arguments) {
        PROCESS_INFORMATION process = StartSuspended(program, arguments);
        if (!process.hProcess) return 0;
        ::AssignProcessToJobObject(m_job, process.hProcess);
        ::ResumeThread(process.hThread);
        ::CloseHandle(process.hThread);
        m_processes.push_back(process.hProcess);
        return process.dwProcessId;
    }

    // Waits for a started process to end by itself, then lets go of it: while anyone holds a
    // handle, an ended process can still be opened by its id.
    bool waitForExit(DWORD pid) {
        for (auto it = m_processes.begin(); it != m_processes.end(); ++it) {
            if (::GetProcessId(*it) != pid) continue;
            const bool ended = ::WaitForSingleObject(*it, 10000) == WAIT_OBJECT_0;
            ::CloseHandle(*it);
            m_processes.erase(it);
            return ended;
        }
        return false;
    }

private:
    HANDLE m_job;
    std::vector<HANDLE> m_processes;
};

struct SnapshotEntry {
    DWORD pid;
    DWORD parentPid;
    std::wstring exe;
};

inline std::vector<SnapshotEntry> Snapshot() {
    std::vector<SnapshotEntry> entries;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return entries;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
         more = ::Process32NextW(snapshot, &entry))
        entries.push_back({entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile});
    ::CloseHandle(snapshot);
    return entries;
}

// Waits until `count` processes named `exe` run (started by `parentPid` when it is not 0);
// their ids, or fewer after ten seconds.
inline std::vector<DWORD> WaitForProcesses(const std::wstring& exe, size_t count = 1,
                                           DWORD parentPid = 0) {
    std::vector<DWORD> found;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        found.clear();
        for (const SnapshotEntry& entry : Snapshot()) {
            if (::lstrcmpiW(entry.exe.c_str(), exe.c_str()) == 0 &&
                (parentPid == 0 || entry.parentPid == parentPid))
                found.push_back(entry.pid);
        }
        if (found.size() >= count) break;
        ::Sleep(10);
    }
    return found;
}

// Waits until a process id can no longer be opened; false after ten seconds.
inline bool WaitUntilGone(DWORD pid) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
        if (!process) return true;
        ::CloseHandle(process);
        ::Sleep(10);
    }
    return false;
}

}  // namespace wintest
