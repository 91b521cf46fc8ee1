/*
 * Describes Windows executables and lists processes through Win32, the shell, COM and GDI+. For a
 * description, the version resource supplies the name, and the shell icon is drawn into a GDI+
 * bitmap, saved as PNG to a memory stream and turned into base64. The running-application list
 * walks a process snapshot and describes each distinct path once. StartPlatformServices must run
 * before icons are encoded, because GDI+ works only between its startup and shutdown. Failures in
 * these steps mostly show up as empty texts, so one missing part does not spoil the rest of a
 * description.
 */
#include "app_inspector_win.h"

// clang-format off
// GDI+ needs the COM and shell declarations before it.
#include <objidl.h>
#include <psapi.h>
#include <shellapi.h>
#include <shobjidl.h>
#include <tlhelp32.h>
#include <winver.h>
#include <gdiplus.h>
// clang-format on

#include <cwchar>
#include <cwctype>
#include <memory>
#include <vector>

#include "vpn_blocking_app.h"

namespace softlist {
namespace {

constexpr DWORD kPathLength = 260;

// GDI+ lives as long as the plug-in; its token is all the library keeps.
ULONG_PTR g_gdiplusToken = 0;
// Only an initialisation that took effect is undone, so a thread whose COM was set up
// differently keeps it.
bool g_comInitialised = false;

// Closes a kernel handle on scope exit.
struct HandleCloser {
    // The two checks cover both failure values: CreateToolhelp32Snapshot returns
    // INVALID_HANDLE_VALUE, while OpenProcess returns null.
    void operator()(HANDLE handle) const {
        if (handle && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
};
using ScopedHandle = std::unique_ptr<void, HandleCloser>;

// Releases a COM interface on scope exit.
struct ComReleaser {
    void operator()(IUnknown* object) const {
        if (object) object->Release();
    }
};
template <class T>
using ComPtr = std::unique_ptr<T, ComReleaser>;

// Looks the encoder up by MIME type among those GDI+ has installed; false leaves `clsid` unset, so
// callers must check before using it.
bool FindPngEncoder(CLSID* clsid) {
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
    // The size is in bytes and exceeds count times the structure size, because the strings the
    // entries point to lie in the same buffer. The class id is therefore copied out before the
    // buffer goes.
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (encoders[i].MimeType && std::wcscmp(encoders[i].MimeType, L"image/png") == 0) {
            *clsid = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}

// The bytes written into a stream on a global memory block.
std::vector<uint8_t> StreamBytes(IStream* stream) {
    // The block may be larger than what was written: the stream's own size counts.
    STATSTG stat{};
    HGLOBAL memory = nullptr;
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) ||
        FAILED(::GetHGlobalFromStream(stream, &memory)))
        return {};
    const SIZE_T size = static_cast<SIZE_T>(stat.cbSize.QuadPart);
    // An empty stream means nothing was saved. The comparison with the block's size keeps the copy
    // below from reading past its end.
    if (size == 0 || size > ::GlobalSize(memory)) return {};
    const auto* data = static_cast<const uint8_t*>(::GlobalLock(memory));
    if (!data) return {};
    std::vector<uint8_t> bytes(data, data + size);
    ::GlobalUnlock(memory);
    return bytes;
}

}  // namespace

void StartPlatformServices() {
    // The host has set up a single-threaded apartment already; this adds a reference.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE, meaning COM was already set up on this thread, counts as success and needs its own
    // CoUninitialize. RPC_E_CHANGED_MODE is a failure that added no reference, so nothing is
    // undone later.
    g_comInitialised = SUCCEEDED(com);
    Gdiplus::GdiplusStartupInput input;  // version 1, no debug callback, own thread and codecs
    if (Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr) != Gdiplus::Ok)
        g_gdiplusToken = 0;
}

// Undoes the start in reverse order. Clearing the token and the flag makes a second call do
// nothing. It has to run on the thread that started the services, since COM set-up is counted per
// thread.
void StopPlatformServices() {
    if (g_gdiplusToken) Gdiplus::GdiplusShutdown(g_gdiplusToken);
    g_gdiplusToken = 0;
    if (g_comInitialised) ::CoUninitialize();
    g_comInitialised = false;
}

std::string WideToUtf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int length = static_cast<int>(text.size());
    // The first call only measures. As the length is passed explicitly, no terminating zero is
    // counted: the single unit U+00E9 gives a size of 2.
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string utf8(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::string ToUtf8(const NativeString& text) {
    return WideToUtf8(text);
}

std::wstring ToLowerWide(const std::wstring& text) {
    std::wstring lower = text;
    for (wchar_t& unit : lower) unit = static_cast<wchar_t>(std::towlower(unit));
    return lower;
}

NativeString ToLowerText(const NativeString& text) {
    return ToLowerWide(text);
}

// Reads the resource in three steps: load the version block, take its first language and code page
// pair, then query the description stored under that pair. A failure at any step gives an empty
// text, and DescribeExecutable then falls back to the file name.
std::wstring GetFileDescription(const std::wstring& path) {
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), nullptr);
    if (size == 0) return std::wstring();
    std::vector<BYTE> data(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return std::wstring();

    void* translation = nullptr;
    UINT translationSize = 0;
    if (!::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &translation,
                          &translationSize) ||
        translationSize < 4)
        return std::wstring();
    const auto* languageAndCodePage = static_cast<const WORD*>(translation);
    wchar_t key[64];
    // The pair becomes eight hex digits in the key: language 0x0409 with code page 0x04b0 gives
    // "\StringFileInfo\040904b0\FileDescription".
    std::swprintf(key, sizeof(key) / sizeof(key[0]), L"\\StringFileInfo\\%04x%04x\\FileDescription",
                  languageAndCodePage[0], languageAndCodePage[1]);

    void* value = nullptr;
    UINT valueLength = 0;  // in characters, perhaps counting the terminating zero
    if (!::VerQueryValueW(data.data(), key, &value, &valueLength) || !value || valueLength == 0)
        return std::wstring();
    // VerQueryValueW returns a pointer into `data`, so the text is copied before that buffer is
    // released.
    std::wstring description(static_cast<const wchar_t*>(value), valueLength);
    if (!description.empty() && description.back() == L'\0') description.pop_back();
    return description;
}

std::wstring IconToPngBase64(HICON icon) {
    IStream* rawStream = nullptr;
    // A new movable block, freed together with the stream.
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &rawStream))) return std::wstring();
    ComPtr<IStream> stream(rawStream);
    {
        // The inner scope destroys the bitmap before the stream is read. Without a valid bitmap or
        // an encoder nothing is written, so the stream stays empty and the result is an empty
        // text.
        std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromHICON(icon));
        CLSID png;
        if (bitmap && bitmap->GetLastStatus() == Gdiplus::Ok && FindPngEncoder(&png))
            bitmap->Save(stream.get(), &png, nullptr);
    }
    return Base64Encode(StreamBytes(stream.get()));
}

std::wstring GetFileIconBase64(const std::wstring& path) {
    SHFILEINFOW info{};
    if (!::SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_ICON) || !info.hIcon)
        return std::wstring();
    // SHGetFileInfoW hands the icon over to the caller, so it is destroyed here, after the
    // conversion has finished with it.
    std::wstring icon = IconToPngBase64(info.hIcon);
    ::DestroyIcon(info.hIcon);
    return icon;
}

AppInfo DescribeExecutable(const NativeString& path) {
    AppInfo app;
    app.path = path;
    app.exe = FileNamePart(path);
    app.name = GetFileDescription(path);
    if (app.name.empty()) app.name = app.exe;
    app.icon = GetFileIconBase64(path);
    return app;
}

std::map<NativeString, AppInfo> CollectRunningApps() {
    std::map<NativeString, AppInfo> apps;
    ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.get() == INVALID_HANDLE_VALUE) return apps;

    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure states its own size.
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
        ScopedHandle process(
            ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID));
        // Processes that refuse these access rights, or have ended since the snapshot, are left
        // out of the list.
        if (!process) continue;
        wchar_t buffer[kPathLength];
        const DWORD length = ::K32GetModuleFileNameExW(process.get(), nullptr, buffer, kPathLength);
        if (length == 0) continue;
        // The returned length excludes the terminating zero, so the path is built from exactly
        // that many units.
        const std::wstring path(buffer, length);
        // Several copies of one program give one entry.
        if (apps.find(path) == apps.end()) apps.emplace(path, DescribeExecutable(path));
    }
    return apps;
}

std::wstring ChooseExecutableWithDialog() {
    IFileOpenDialog* rawDialog = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_ALL, IID_IFileOpenDialog,
                                  reinterpret_cast<void**>(&rawDialog))))
        return std::wstring();
    ComPtr<IFileOpenDialog> dialog(rawDialog);
    const COMDLG_FILTERSPEC filter = {L"Executable Files (*.exe)", L"*.exe"};
    dialog->SetFileTypes(1, &filter);
    dialog->SetTitle(L"Select executable file");
    // Modal without an owner; the dialog runs its own message loop until it closes.
    if (FAILED(dialog->Show(nullptr))) return std::wstring();

    IShellItem* rawItem = nullptr;
    if (FAILED(dialog->GetResult(&rawItem))) return std::wstring();
    ComPtr<IShellItem> item(rawItem);
    PWSTR chosen = nullptr;
    // Asking for a file system path fails for shell items that have none. On success the text is
    // COM memory that the caller must free, hence the copy before CoTaskMemFree.
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &chosen)) || !chosen) return std::wstring();
    std::wstring path(chosen);
    ::CoTaskMemFree(chosen);
    return path;
}

NativeString ChooseExecutableFile() {
    return ChooseExecutableWithDialog();
}

bool TakeProcessSnapshot(std::vector<ProcessEntry>* processes) {
    ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.get() == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
        // Only the ids and the bare executable name come from the snapshot, so processes that
        // cannot be opened are listed too. The full path needs GetProcessImagePath.
        processes->push_back({entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile});
    }
    return true;
}

NativeString GetProcessImagePath(uint32_t pid) {
    if (pid == 0) return std::wstring();
    // The limited right is enough for the path query below and is granted for more processes than
    // PROCESS_QUERY_INFORMATION is.
    ScopedHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return std::wstring();
    wchar_t buffer[kPathLength];
    // Goes in as the buffer's capacity and comes back as the number of characters written, without
    // the terminating zero.
    DWORD length = kPathLength;
    if (!::QueryFullProcessImageNameW(process.get(), 0, buffer, &length)) return std::wstring();
    return std::wstring(buffer, length);
}

}  // namespace softlist
