#pragma once

#include <windows.h>

#include <string>

namespace standintest {

std::wstring standinPath();

struct ProgramRun {
  DWORD exitCode = ~0u;
  // What it wrote to its standard output and error, both given one pipe.
  std::string output;
};

// Runs the program of `commandLine` to its end.
ProgramRun runProgramReading(std::wstring commandLine);

// Runs jed-standin.exe with `arguments` to its end.
ProgramRun runStandinReading(const std::wstring& arguments);
inline DWORD runStandin(const std::wstring& arguments) {
  return runStandinReading(arguments).exitCode;
}

// The running jed-standin.exe (the one COM started), to wait on or to end.
class StandinServer {
 public:
  // Fails the test when none runs.
  StandinServer();
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;
  ~StandinServer();

  bool isRunning() const;
  // Whether it ended within a deadline that only a hung server misses.
  bool waitForExit() const;
  void kill() const;

 private:
  HANDLE process_ = nullptr;
};

// Waits until no jed-standin.exe runs; whether that came before the deadline.
bool waitUntilNoStandinRuns();

}  // namespace standintest
