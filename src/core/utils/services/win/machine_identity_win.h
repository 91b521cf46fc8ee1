#pragma once

#include <string>

// Plain Win32 (no Qt), so it builds with mingw-w64 and runs under Wine.
namespace machineidentity {

// The "MachineId" text under HKLM\SOFTWARE\Microsoft\SQMClient; empty when it cannot be read
// (`error` gets the Win32 code).
std::wstring readMachineId(unsigned long* error);
// The computer's fully qualified DNS name, or its NetBIOS name when that is unavailable.
std::wstring readComputerName(unsigned long* error);

}  // namespace machineidentity
