/*
 * Starts child processes, and either leaves the process handle with the caller or waits on it for
 * the exit code.
 */
#include "bench/windows/ChildProcess.h"

#include <system_error>

namespace benchsupport {

HANDLE startProcess(std::wstring commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets the mutable buffer of this by-value
  // copy.
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                            "CreateProcessW");
  }
  ::CloseHandle(process.hThread);
  return process.hProcess;
}

DWORD runToEnd(std::wstring commandLine) {
  const HANDLE process = startProcess(std::move(commandLine));
  ::WaitForSingleObject(process, INFINITE);
  // Read after the wait, since a running process reports STILL_ACTIVE.
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  ::CloseHandle(process);
  return code;
}

}  // namespace benchsupport
