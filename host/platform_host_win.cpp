/*
 * Ties the process to Windows at start-up and exit: borrows the parent's console, sets up COM on
 * the calling thread and shows a start-up failure in a modal box. UninitializeCom balances
 * InitializeCom, so it belongs on the same thread, after the last COM use.
 */
#include "platform_host.h"

#include <winsock2.h>
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace {

// A new console for a debugging session started without one; stdout and stderr go to it.
void OpenDebugConsole() {
    if (!::AllocConsole()) return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout)) _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr)) _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

}  // namespace

void AttachConsoleForOutput() {
    // The debugger is asked about only when attaching fails, so a normal start without a parent
    // console opens no extra window.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent()) OpenDebugConsole();
}

void ReturnFreedMemory() {}

void InitializeCom() {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void UninitializeCom() {
    ::CoUninitialize();
}

void ShowStartupFailure(const std::wstring& title, const std::wstring& text) {
    ::MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
