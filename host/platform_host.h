#pragma once

#include <string>

// Process-wide pieces of the host that only Windows has: the console of a parent process (or
// a debug console under a debugger) and COM on the main thread. Elsewhere they do nothing.
void AttachConsoleForOutput();
void InitializeCom();
void UninitializeCom();

// Called first in main, the other way round: glibc keeps large freed blocks resident unless told
// otherwise, while the Windows heap gives them back on its own (there it does nothing).
void ReturnFreedMemory();

// Tells the user that the program could not start (`text` in both languages): the system's own
// message box on Windows, standard error elsewhere (the host line says it on standard output
// too). Blocks until it is closed.
void ShowStartupFailure(const std::wstring& title, const std::wstring& text);
