/*
 * Lists adapters through the IP Helper API and removes Wintun devices through SetupAPI. The guid
 * links the two: ListAdaptersWith copies it from AdapterName, and WintunInstanceId builds from it
 * the id that RemoveTunAdapterWith searches for. Both workers take the system functions as
 * arguments; ListAdapters and RemoveTunAdapter pass in the real ones. Failure comes back as an
 * empty list or false, without an error code.
 */
#include "adapters_win.h"

#include <cstdlib>

namespace ifacemon {
namespace {

constexpr ULONG kInitialBufferSize = 15000;
constexpr DWORD kInstanceIdLength = 512;

std::string WideToUtf8(const wchar_t* text) {
    if (!text || !*text) return std::string();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // With length -1 the count includes the terminating zero: "tun0" gives 5, an empty text 1 and
    // a failure 0.
    if (size <= 1) return std::string();
    std::string utf8(static_cast<size_t>(size), '\0');
    if (::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr) <= 0)
        return std::string();
    utf8.resize(static_cast<size_t>(size) - 1);  // the terminating zero
    return utf8;
}

std::wstring Utf8ToWide(const std::string& text) {
    if (text.empty()) return std::wstring();
    // The explicit length leaves the terminating zero out of the count, so nothing is cut off
    // afterwards, unlike in WideToUtf8.
    const int length = static_cast<int>(text.size());
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(size), L'\0');
    if (::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size) <= 0)
        return std::wstring();
    return wide;
}

// Owns the device information set and destroys it on every way out.
class DeviceInfoSet {
public:
    DeviceInfoSet(const SetupApi& api, HDEVINFO set) : m_api(api), m_set(set) {}
    ~DeviceInfoSet() {
        if (valid()) m_api.destroyDeviceInfoList(m_set);
    }
    DeviceInfoSet(const DeviceInfoSet&) = delete;
    DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;

    // SetupAPI reports a failed list as INVALID_HANDLE_VALUE, not null; both are refused, and the
    // destructor then destroys nothing.
    bool valid() const { return m_set != INVALID_HANDLE_VALUE && m_set != nullptr; }
    HDEVINFO get() const { return m_set; }

private:
    // Held by reference, so the table must outlive this object.
    const SetupApi& m_api;
    HDEVINFO m_set;
};

}  // namespace

const GUID kNetAdapterClass = {
    0x4d36e972, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

const SetupApi& SetupApi::System() {
    static const SetupApi api = {
        ::SetupDiGetClassDevsW,        ::SetupDiEnumDeviceInfo,
        ::SetupDiGetDeviceInstanceIdW, ::SetupDiSetClassInstallParamsW,
        ::SetupDiCallClassInstaller,   ::SetupDiDestroyDeviceInfoList,
    };
    return api;
}

std::vector<AdapterInfo> ListAdaptersWith(GetAdaptersAddressesFn getAdaptersAddresses) {
    constexpr ULONG flags = GAA_FLAG_INCLUDE_PREFIX | GAA_FLAG_INCLUDE_ALL_INTERFACES;
    ULONG size = kInitialBufferSize;
    auto* buffer = static_cast<IP_ADAPTER_ADDRESSES*>(std::malloc(size));
    if (!buffer) return {};
    // `size` goes in as the buffer's size and, on overflow, comes back as the size needed.
    ULONG status = getAdaptersAddresses(AF_UNSPEC, flags, nullptr, buffer, &size);
    if (status == ERROR_BUFFER_OVERFLOW) {
        // One retry with the size the system asked for; the list may have grown meanwhile, and
        // then this call simply reports nothing.
        std::free(buffer);
        buffer = static_cast<IP_ADAPTER_ADDRESSES*>(std::malloc(size));
        if (!buffer) return {};
        status = getAdaptersAddresses(AF_UNSPEC, flags, nullptr, buffer, &size);
    }
    if (status != NO_ERROR) {
        std::free(buffer);
        return {};
    }
    std::vector<AdapterInfo> adapters;
    // The entries and their strings all live in the one buffer, so they are copied out before it
    // is freed.
    for (const IP_ADAPTER_ADDRESSES* adapter = buffer; adapter; adapter = adapter->Next) {
        AdapterInfo info;
        if (adapter->AdapterName) info.guid = adapter->AdapterName;
        info.name = WideToUtf8(adapter->FriendlyName);
        info.status = static_cast<int32_t>(adapter->OperStatus);
        adapters.push_back(std::move(info));
    }
    std::free(buffer);
    return adapters;
}

std::vector<AdapterInfo> ListAdapters() {
    return ListAdaptersWith(::GetAdaptersAddresses);
}

// A guid of "{AB}" gives SWD\WINTUN\{AB}; the braces are kept.
std::wstring WintunInstanceId(const AdapterInfo& adapter) {
    return L"SWD\\WINTUN\\" + Utf8ToWide(adapter.guid);
}

bool RemoveTunAdapterWith(const SetupApi& api, const AdapterInfo& adapter) {
    const std::wstring instanceId = WintunInstanceId(adapter);
    // Every device of the class, present or not: a leftover adapter may be detached.
    DeviceInfoSet set(api, api.getClassDevs(&kNetAdapterClass, nullptr, nullptr, 0));
    if (!set.valid()) return false;

    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    bool found = false;
    // The loop ends at a match, with `device` still describing it for the removal below, or when
    // the enumeration returns false.
    for (DWORD index = 0; api.enumDeviceInfo(set.get(), index, &device); ++index) {
        wchar_t id[kInstanceIdLength];
        if (!api.getDeviceInstanceId(set.get(), &device, id, kInstanceIdLength, nullptr)) continue;
        if (instanceId == id) {
            found = true;
            break;
        }
        // SetupAPI checks cbSize on each call, so it is set again after clearing.
        device = SP_DEVINFO_DATA{};
        device.cbSize = sizeof(device);
    }
    if (!found) return false;

    SP_REMOVEDEVICE_PARAMS params{};
    // The size of the header alone, while setClassInstallParams below gets the size of the whole
    // structure.
    params.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
    params.ClassInstallHeader.InstallFunction = DIF_REMOVE;
    // Global scope removes the device from all hardware profiles, not just the current one.
    params.Scope = DI_REMOVEDEVICE_GLOBAL;
    params.HwProfile = 0;
    // The parameters are attached to this device first, because the DIF_REMOVE call below takes
    // them from there.
    if (!api.setClassInstallParams(set.get(), &device, &params.ClassInstallHeader, sizeof(params)))
        return false;
    return api.callClassInstaller(DIF_REMOVE, set.get(), &device) != FALSE;
}

bool RemoveTunAdapter(const AdapterInfo& adapter) {
    return RemoveTunAdapterWith(SetupApi::System(), adapter);
}

}  // namespace ifacemon
