/*
 * Asks Windows for a process's image path with the least access right that allows it, retrying
 * with a larger buffer while the name does not fit.
 */
#include "core/utils/process/win/process_image_win.h"

#include <windows.h>

#include <vector>

namespace processimage {

std::wstring imagePath(unsigned long pid, unsigned long* error) {
    if (error) *error = 0;
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) {
        if (error) *error = ::GetLastError();
        return std::wstring();
    }
    // Long paths need more than MAX_PATH; grow until the name fits.
    std::wstring path;
    // Capacities run 260, 520, 1040 and so on to 16640; the next doubling, 33280, is past the
    // limit.
    for (DWORD capacity = MAX_PATH; capacity <= 32768; capacity *= 2) {
        std::vector<wchar_t> buffer(capacity);
        // The call overwrites this with the length written, without the terminator, so each round
        // sets it anew.
        DWORD size = capacity;
        if (::QueryFullProcessImageNameW(process, 0, buffer.data(), &size)) {
            path.assign(buffer.data(), size);
            break;
        }
        const DWORD failure = ::GetLastError();
        if (failure != ERROR_INSUFFICIENT_BUFFER) {
            if (error) *error = failure;
            break;
        }
    }
    ::CloseHandle(process);
    return path;
}

}  // namespace processimage
