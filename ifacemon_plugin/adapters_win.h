#pragma once

// Seams of the Windows adapter code, so its tests can stand in for IP Helper and SetupAPI.

// clang-format off
// winsock2.h before windows.h, and windows.h before the other system headers.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <setupapi.h>
// clang-format on

#include <string>
#include <vector>

#include "adapters.h"

namespace ifacemon {

using GetAdaptersAddressesFn = ULONG(WINAPI*)(ULONG family, ULONG flags, PVOID reserved,
                                              PIP_ADAPTER_ADDRESSES addresses, PULONG size);

// ListAdapters over the given GetAdaptersAddresses.
std::vector<AdapterInfo> ListAdaptersWith(GetAdaptersAddressesFn getAdaptersAddresses);

// The SetupAPI functions that the removal of a Wintun device uses.
struct SetupApi {
    HDEVINFO(WINAPI* getClassDevs)
    (const GUID* classGuid, PCWSTR enumerator, HWND parent, DWORD flags);
    BOOL(WINAPI* enumDeviceInfo)(HDEVINFO set, DWORD index, PSP_DEVINFO_DATA device);
    BOOL(WINAPI* getDeviceInstanceId)
    (HDEVINFO set, PSP_DEVINFO_DATA device, PWSTR id, DWORD idSize, PDWORD requiredSize);
    BOOL(WINAPI* setClassInstallParams)
    (HDEVINFO set, PSP_DEVINFO_DATA device, PSP_CLASSINSTALL_HEADER params, DWORD paramsSize);
    BOOL(WINAPI* callClassInstaller)(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA device);
    BOOL(WINAPI* destroyDeviceInfoList)(HDEVINFO set);

    static const SetupApi& System();
};

// The setup class of network adapters, {4d36e972-e325-11ce-bfc1-08002be10318}.
extern const GUID kNetAdapterClass;

// "SWD\WINTUN\" followed by the adapter's guid.
std::wstring WintunInstanceId(const AdapterInfo& adapter);

// RemoveTunAdapter over the given SetupAPI.
bool RemoveTunAdapterWith(const SetupApi& api, const AdapterInfo& adapter);

}  // namespace ifacemon
