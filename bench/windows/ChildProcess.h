#pragma once

#include <windows.h>

#include <string>

namespace benchsupport {

// Starts a program by its command line and returns its process handle, for the caller to close.
// Throws std::system_error.
HANDLE startProcess(std::wstring commandLine);

// Runs a program to its end and returns its exit code. Throws std::system_error.
DWORD runToEnd(std::wstring commandLine);

}  // namespace benchsupport
