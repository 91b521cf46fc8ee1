#include "single_instance.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdlib>

#include "entrypoint_arguments.h"

struct SingleInstanceGuard::Impl {
    HANDLE mutex = nullptr;  // kept open for the life of the process
};

std::string SingleInstanceGuard::guardName() {
    const char* key = std::getenv("RUVADID_INSTANCE_KEY");
    // The Global\ namespace: one instance per machine, across the users logged on.
    return (key && *key) ? std::string(key)
                         : std::string("Global\\GrrqOQHOdyjgzjWbvaeaJcwhplehBwshh");
}

SingleInstanceGuard::SingleInstanceGuard() : m_impl(std::make_unique<Impl>()) {}
SingleInstanceGuard::~SingleInstanceGuard() = default;  // the system releases the mutex at exit

SingleInstanceGuard::Result SingleInstanceGuard::acquire(const std::string& windowTitle) {
    const std::string name = guardName();
    const std::wstring wideName(name.begin(), name.end());
    HANDLE mutex = ::CreateMutexW(nullptr, TRUE, wideName.c_str());
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        if (mutex) ::CloseHandle(mutex);
        const int length = ::MultiByteToWideChar(CP_UTF8, 0, windowTitle.c_str(), -1, nullptr, 0);
        std::wstring title(static_cast<size_t>(length > 0 ? length : 1), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, windowTitle.c_str(), -1, title.data(), length);
        if (HWND window = ::FindWindowW(nullptr, title.c_str())) {
            ::ShowWindow(window, SW_RESTORE);
            ::SetForegroundWindow(window);
        }
        return Result::handedOver;
    }
    // Any other failure: go on as the first instance.
    m_impl->mutex = mutex;
    return Result::firstInstance;
}

void SingleInstanceGuard::onRaiseRequested(std::function<void()>) {}
