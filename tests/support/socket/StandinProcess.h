#pragma once

#include "tests/support/socket/LineReader.h"

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace standintest {

// The real jed-standin program, started with its runtime folder under `runtimeDir`, its
// standard output read through a pipe and its standard error kept in a file. With
// `openFileLimit` it may hold no more open files than that.
class StandinProcess {
 public:
  StandinProcess(const std::filesystem::path& runtimeDir, std::vector<std::string> arguments,
                 std::optional<int> openFileLimit = std::nullopt);
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;
  // Kills the program if it still runs.
  ~StandinProcess();

  // The first line it printed, or nothing if it ended or stayed silent for the whole wait.
  std::optional<std::string> readLine(std::chrono::milliseconds wait = std::chrono::seconds(20));
  void signal(int number) const;
  // The exit code, or -1 when it did not exit by itself within the wait (it is killed then).
  int waitForExit(std::chrono::milliseconds wait = std::chrono::seconds(20));
  std::string errorOutput() const;
  pid_t pid() const { return pid_; }
  // How many file descriptors it holds open now.
  int openFileCount() const;
  // The most memory it has held resident so far (the kernel's VmHWM), in bytes.
  std::size_t peakResidentBytes() const;

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  LineReader lines_{-1};
  std::filesystem::path errorFile_;
};

}  // namespace standintest
