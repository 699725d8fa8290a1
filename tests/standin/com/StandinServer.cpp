/*
 * Runs programs with their output on a pipe, and finds, watches and ends jed-standin.exe processes
 * that others, such as COM, have started. PipedProgram owns the reading end and the process handle
 * of a program it starts itself. Servers started elsewhere are found by file name in a snapshot of
 * the running processes; StandinServer then holds one by its handle, while the free functions wait
 * for an end or a count. Waits have a deadline, so a server that hangs fails its test instead of
 * blocking it.
 */
#include "tests/standin/com/StandinServer.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace standintest {
namespace {

constexpr std::wstring_view ServerFileName = L"jed-standin.exe";
constexpr DWORD ProgramDeadlineMs = 60'000;
constexpr UINT KilledExitCode = 9;

constexpr DWORD CountPollMs = 100;

std::vector<DWORD> standinProcessIds() {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return {};
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  std::vector<DWORD> found;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
       more = ::Process32NextW(snapshot, &entry)) {
    if (::_wcsicmp(entry.szExeFile, ServerFileName.data()) == 0) found.push_back(entry.th32ProcessID);
  }
  ::CloseHandle(snapshot);
  return found;
}

std::optional<DWORD> standinProcessId() {
  const std::vector<DWORD> ids = standinProcessIds();
  if (ids.empty()) return std::nullopt;
  return ids.front();
}

}  // namespace

std::wstring standinPath() {
  std::string path = KESTROW_STANDIN_EXE;
  return std::wstring(path.begin(), path.end());
}

PipedProgram::PipedProgram(std::wstring commandLine) {
  // Makes both ends inheritable, as the child needs the writing one; the reading end has the flag
  // taken off again below.
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  // Closed here as soon as the child has its own copy: a pipe ends only when its last writing
  // handle is closed, so with this one open readToEnd would never return.
  HANDLE writing = nullptr;
  if (!::CreatePipe(&output_, &writing, &inheritable, 0)) {
    ADD_FAILURE() << "no pipe: " << ::GetLastError();
    output_ = nullptr;
    return;
  }
  ::SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writing;
  startup.hStdError = writing;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence a string of our own and not a constant.
  if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
    ::CloseHandle(process.hThread);
    process_ = process.hProcess;
  } else {
    ADD_FAILURE() << "cannot start " << std::string(commandLine.begin(), commandLine.end())
                  << ": " << ::GetLastError();
  }
  ::CloseHandle(writing);
}

PipedProgram::~PipedProgram() {
  if (process_ != nullptr) ::CloseHandle(process_);
  if (output_ != nullptr) ::CloseHandle(output_);
}

std::string PipedProgram::readLine() const {
  std::string line;
  char c = 0;
  DWORD read = 0;
  // One byte at a time, so that nothing after the line end is taken and the next read goes on from
  // there. If the pipe ends first, the line is what came until then.
  while (output_ != nullptr && ::ReadFile(output_, &c, 1, &read, nullptr) && read == 1 &&
         c != '\n') {
    if (c != '\r') line += c;
  }
  return line;
}

std::string PipedProgram::readToEnd() const {
  std::string text;
  char chunk[4096];
  DWORD read = 0;
  // ReadFile fails once the writing end is closed everywhere, which is the usual way out of this
  // loop.
  while (output_ != nullptr && ::ReadFile(output_, chunk, sizeof chunk, &read, nullptr) &&
         read > 0) {
    text.append(chunk, read);
  }
  return text;
}

DWORD PipedProgram::exitCode() const {
  // The code of a program that never started, so that a comparison with 0 or 1 fails.
  if (process_ == nullptr) return ~0u;
  EXPECT_EQ(::WaitForSingleObject(process_, ProgramDeadlineMs), WAIT_OBJECT_0);
  DWORD code = ~0u;
  ::GetExitCodeProcess(process_, &code);
  return code;
}

ProgramRun runProgramReading(std::wstring commandLine) {
  const PipedProgram program(std::move(commandLine));
  ProgramRun run;
  // Output first: a program that fills the pipe waits until someone reads, and would not end while
  // we waited for its exit code.
  run.output = program.readToEnd();
  run.exitCode = program.exitCode();
  return run;
}

ProgramRun runStandinReading(const std::wstring& arguments) {
  return runProgramReading(L"\"" + standinPath() + L"\" " + arguments);
}

StandinServer::StandinServer() {
  const std::optional<DWORD> id = standinProcessId();
  if (!id) {
    ADD_FAILURE() << "no jed-standin.exe runs";
    return;
  }
  // SYNCHRONIZE is for the waits, PROCESS_TERMINATE for kill(). The open handle goes on standing
  // for this process after it ends, even if its id is given out again.
  process_ = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, *id);
  EXPECT_NE(process_, nullptr);
}

StandinServer::~StandinServer() {
  if (process_ != nullptr) ::CloseHandle(process_);
}

bool StandinServer::isRunning() const {
  // A wait of 0 ms only asks: a timeout means that the process has not ended.
  return process_ != nullptr && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool StandinServer::waitForExit() const {
  return process_ != nullptr && ::WaitForSingleObject(process_, ProgramDeadlineMs) == WAIT_OBJECT_0;
}

void StandinServer::kill() const {
  ASSERT_NE(process_, nullptr);
  ASSERT_TRUE(::TerminateProcess(process_, KilledExitCode));
  // TerminateProcess returns before the process is gone; the wait makes sure that the next call
  // meets a dead server.
  ASSERT_TRUE(waitForExit());
}

bool waitUntilNoStandinRuns() {
  // Waits for the first process found; for several, waitUntilStandinsRunningAre(0) counts them
  // all.
  const std::optional<DWORD> id = standinProcessId();
  if (!id) return true;
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, *id);
  // A process that ended since the snapshot can no longer be opened, so this counts as ended.
  if (process == nullptr) return true;
  const bool hasEnded = ::WaitForSingleObject(process, ProgramDeadlineMs) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return hasEnded;
}

std::size_t runningStandinCount() { return standinProcessIds().size(); }

bool waitUntilStandinsRunningAre(std::size_t count) {
  for (DWORD waited = 0; waited < ProgramDeadlineMs; waited += CountPollMs) {
    if (runningStandinCount() == count) return true;
    ::Sleep(CountPollMs);
  }
  // One last look, after the final sleep of the 600.
  return runningStandinCount() == count;
}

}  // namespace standintest
