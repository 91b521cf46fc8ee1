/*
 * Reads two names of the computer, one from the registry and one from the system's name functions.
 * Both readers first ask for the needed size, then fill a buffer of that size and cut it to the
 * real text. On failure they return an empty string, with the code in `error` unless that pointer
 * is null.
 */
#include "core/utils/services/win/machine_identity_win.h"

#include <windows.h>

namespace machineidentity {

std::wstring readMachineId(unsigned long* error) {
    DWORD size = 0;
    LSTATUS status = RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\SQMClient",
                                  L"MachineId", RRF_RT_REG_SZ, nullptr, nullptr, &size);
    if (status != ERROR_SUCCESS || size < sizeof(wchar_t)) {
        if (error) *error = static_cast<unsigned long>(status);
        return {};
    }
    // The size is in bytes and includes the terminator: a text of 10 characters gives 22 bytes, so
    // 11 wide characters, which the later resize cuts back to 10.
    std::wstring value(size / sizeof(wchar_t), L'\0');
    status = RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\SQMClient", L"MachineId",
                          RRF_RT_REG_SZ, nullptr, value.data(), &size);
    if (status != ERROR_SUCCESS) {
        if (error) *error = static_cast<unsigned long>(status);
        return {};
    }
    value.resize(wcsnlen(value.c_str(), value.size()));
    if (error) *error = 0;
    return value;
}

std::wstring readComputerName(unsigned long* error) {
    DWORD size = 0;
    GetComputerNameExW(ComputerNameDnsFullyQualified, nullptr, &size);
    if (size > 0) {
        std::wstring name(size, L'\0');
        if (GetComputerNameExW(ComputerNameDnsFullyQualified, name.data(), &size)) {
            // On success the call has replaced size with the length without the terminator.
            name.resize(size);
            if (!name.empty()) {
                if (error) *error = 0;
                return name;
            }
        }
    }
    wchar_t netbios[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(netbios, &length)) {
        if (error) *error = GetLastError();
        return {};
    }
    if (error) *error = 0;
    return std::wstring(netbios, length);
}

}  // namespace machineidentity
