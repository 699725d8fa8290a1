#include "tests/standin/com/StandinServer.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace standintest {
namespace {

constexpr std::wstring_view ServerFileName = L"jed-standin.exe";
constexpr DWORD ProgramDeadlineMs = 60'000;
constexpr UINT KilledExitCode = 9;

std::optional<DWORD> standinProcessId() {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  std::optional<DWORD> found;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more && !found;
       more = ::Process32NextW(snapshot, &entry)) {
    if (::_wcsicmp(entry.szExeFile, ServerFileName.data()) == 0) found = entry.th32ProcessID;
  }
  ::CloseHandle(snapshot);
  return found;
}

}  // namespace

std::wstring standinPath() {
  std::string path = KESTROW_STANDIN_EXE;
  return std::wstring(path.begin(), path.end());
}

ProgramRun runStandinReading(const std::wstring& arguments) {
  return runProgramReading(L"\"" + standinPath() + L"\" " + arguments);
}

ProgramRun runProgramReading(std::wstring commandLine) {
  ProgramRun run;
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (!::CreatePipe(&reading, &writing, &inheritable, 0)) {
    ADD_FAILURE() << "no pipe: " << ::GetLastError();
    return run;
  }
  ::SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writing;
  startup.hStdError = writing;
  PROCESS_INFORMATION process{};
  const BOOL isStarted = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                          nullptr, nullptr, &startup, &process);
  ::CloseHandle(writing);
  if (!isStarted) {
    ADD_FAILURE() << "cannot start the program: " << ::GetLastError();
    ::CloseHandle(reading);
    return run;
  }
  ::CloseHandle(process.hThread);
  char chunk[4096];
  DWORD read = 0;
  while (::ReadFile(reading, chunk, sizeof chunk, &read, nullptr) && read > 0) {
    run.output.append(chunk, read);
  }
  ::CloseHandle(reading);
  EXPECT_EQ(::WaitForSingleObject(process.hProcess, ProgramDeadlineMs), WAIT_OBJECT_0);
  ::GetExitCodeProcess(process.hProcess, &run.exitCode);
  ::CloseHandle(process.hProcess);
  return run;
}

StandinServer::StandinServer() {
  const std::optional<DWORD> id = standinProcessId();
  if (!id) {
    ADD_FAILURE() << "no jed-standin.exe runs";
    return;
  }
  process_ = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, *id);
  EXPECT_NE(process_, nullptr);
}

StandinServer::~StandinServer() {
  if (process_ != nullptr) ::CloseHandle(process_);
}

bool StandinServer::isRunning() const {
  return process_ != nullptr && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool StandinServer::waitForExit() const {
  return process_ != nullptr && ::WaitForSingleObject(process_, ProgramDeadlineMs) == WAIT_OBJECT_0;
}

void StandinServer::kill() const {
  ASSERT_NE(process_, nullptr);
  ASSERT_TRUE(::TerminateProcess(process_, KilledExitCode));
  ASSERT_TRUE(waitForExit());
}

bool waitUntilNoStandinRuns() {
  const std::optional<DWORD> id = standinProcessId();
  if (!id) return true;
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, *id);
  if (process == nullptr) return true;
  const bool hasEnded = ::WaitForSingleObject(process, ProgramDeadlineMs) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return hasEnded;
}

}  // namespace standintest
