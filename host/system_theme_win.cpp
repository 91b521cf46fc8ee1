/*
 * Reads the user's theme value from the registry on each call and hands it to the desktop window
 * manager; a later theme change shows only after another call.
 */
#include "system_theme.h"

#include <winsock2.h>
#include <windows.h>
#include <dwmapi.h>

namespace {
constexpr DWORD kImmersiveDarkMode = 20;  // DWMWA_USE_IMMERSIVE_DARK_MODE
}

void ApplySystemTheme(void* nativeWindow) {
    HWND window = static_cast<HWND>(nativeWindow);
    DWORD light = 1;
    DWORD size = sizeof(light);
    const LSTATUS result = ::RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (result != ERROR_SUCCESS) return;  // keep the system default
    // The two flags are opposites: a stored 0 gives TRUE, 1 gives FALSE.
    BOOL dark = light == 0 ? TRUE : FALSE;
    ::DwmSetWindowAttribute(window, kImmersiveDarkMode, &dark, sizeof(dark));
}
