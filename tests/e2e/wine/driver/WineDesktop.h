#pragma once

#include "ChildProcess.h"
#include "DesktopSession.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

// A desktop of its own (DesktopSession: Xvfb and openbox) with a wine prefix of its own in its
// folder, so that registrations, a killed server and the wineserver's state stay with one test.
// Every wine program of the prefix ends when it goes.
class WineDesktop {
 public:
  // Throws std::runtime_error when the desktop or the prefix cannot be made.
  WineDesktop();
  WineDesktop(const WineDesktop&) = delete;
  WineDesktop& operator=(const WineDesktop&) = delete;
  ~WineDesktop();

  DesktopSession& session() { return session_; }
  const std::filesystem::path& folder() const { return session_.folder(); }

  // A Windows program under wine, as a user starts it.
  std::unique_ptr<ChildProcess> start(const std::string& name, const std::filesystem::path& program,
                                      std::vector<std::string> arguments);
  // A Windows program run to its end.
  CommandResult run(const std::filesystem::path& program, std::vector<std::string> arguments);

 private:
  DesktopSession session_;
};

// The path by which Windows programs under wine reach a Linux file (wine's drive Z: is /).
std::string windowsPath(const std::filesystem::path& file);

}  // namespace e2e
