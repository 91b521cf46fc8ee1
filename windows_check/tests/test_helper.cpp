// A small Windows program the tests start: it sleeps, starts other programs, reports its own
// command line or probes a named mutex.
//   test_helper sleep                      waits until killed
//   test_helper spawn PROGRAM...           starts each PROGRAM with "sleep", then waits
//   test_helper spawn-exit PROGRAM...      starts each PROGRAM with "sleep", then exits
//   test_helper args ...                   prints each argument as [utf-8] on a line
//   test_helper mutex NAME                 exits with CreateMutexW's last error (0 or 183)

// clang-format off
// winsock2.h before windows.h, and windows.h before the other system headers.
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <cstdio>
#include <string>
#include <vector>

#include "entrypoint_arguments.h"

namespace {

bool Start(const wchar_t* program) {
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\" sleep";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"sleep") {
        ::Sleep(INFINITE);
    } else if (mode == L"spawn" || mode == L"spawn-exit") {
        for (int i = 2; i < argc; ++i) {
            if (!Start(argv[i])) return 2;
        }
        if (mode == L"spawn") ::Sleep(INFINITE);
        return 0;
    } else if (mode == L"args") {
        // The host's own splitting of the process command line.
        for (const std::string& argument : CollectEntrypointArguments()) {
            std::string line = "[" + argument + "]\n";
            DWORD written = 0;
            ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line.data(),
                        static_cast<DWORD>(line.size()), &written, nullptr);
        }
        return 0;
    } else if (mode == L"mutex" && argc > 2) {
        HANDLE mutex = ::CreateMutexW(nullptr, TRUE, argv[2]);
        const DWORD error = ::GetLastError();
        if (mutex) ::CloseHandle(mutex);
        return static_cast<int>(error);
    }
    return 1;
}
