#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// What to start: the program, its arguments, its whole environment ("NAME=value" entries) and
// the files its standard output and standard error go to.
struct Launch {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  std::filesystem::path outputFile;
  std::filesystem::path errorFile;
};

// One program a test started. Whatever happens to the test, the program does not outlive this
// object: it is asked to stop, then killed.
class ChildProcess {
 public:
  explicit ChildProcess(const Launch& launch);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  bool isRunning();
  void signal(int number) const;
  // The exit code (128 + the signal's number when a signal ended it), or nothing when it still
  // runs after `limit`.
  std::optional<int> waitForExit(std::chrono::milliseconds limit);

  std::string output() const;
  std::string errorOutput() const;
  const std::filesystem::path& program() const { return program_; }

 private:
  bool reap(int options);

  std::filesystem::path program_;
  std::filesystem::path outputFile_;
  std::filesystem::path errorFile_;
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

}  // namespace e2e
