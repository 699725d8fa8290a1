#pragma once

#include "ChildProcess.h"
#include "WaitUntil.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct CommandResult {
  int exitCode = -1;
  std::string output;
};

// A desktop of its own for one test: a private folder (also the XDG_RUNTIME_DIR of every
// program, this test's own automation client included), a virtual X server on a free display
// and a window manager, so that windows are framed, placed and activated as on a real desktop.
// Everything it started is stopped when it goes, whatever the test's outcome.
class DesktopSession {
 public:
  // Throws std::runtime_error when the X server or the window manager does not come up.
  DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;
  ~DesktopSession();

  const std::filesystem::path& folder() const { return folder_; }
  const std::string& display() const { return display_; }
  // Gives every program started from now on this variable ("NAME=value"), in place of the
  // test runner's own.
  void setVariable(const std::string& entry);

  // Starts a program on this desktop (found on PATH unless given with a folder); `name` names
  // the files its output is kept in.
  std::unique_ptr<ChildProcess> start(const std::string& name, const std::filesystem::path& program,
                                      std::vector<std::string> arguments);
  // Runs a short command to its end and returns what it printed; an X tool that hangs is
  // killed by the deadline and reported as failed.
  CommandResult run(const std::filesystem::path& program, std::vector<std::string> arguments,
                    std::chrono::milliseconds limit = PatientWait);

 private:
  std::vector<std::string> environment() const;
  void startXServer();
  void startWindowManager();

  std::filesystem::path folder_;
  std::optional<std::string> savedRuntimeDir_;
  std::string display_;
  std::vector<std::string> variables_;
  int commandCount_ = 0;
  std::unique_ptr<ChildProcess> xServer_;
  std::unique_ptr<ChildProcess> windowManager_;
};

}  // namespace e2e
