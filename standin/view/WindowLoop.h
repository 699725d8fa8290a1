#pragma once

#include "platform/socket/UniqueFd.h"
#include "standin/socket/ServeLoop.h"

#include <system_error>

namespace standin {

// Shows the editor window until it closes or stop() is called, serving from a thread of its own
// meanwhile.
// Make it before any thread starts: Qt's own threads must inherit the blocked stop signals.
class WindowLoop : public ServeLoop {
 public:
  // A failure to set up is reported by run(), where the program can still say why.
  WindowLoop();

  // Throws std::system_error.
  void run(Level& level, std::mutex& levelMutex, platform::AutomationServer& server,
           const ProgramOptions& options) override;
  // Wakes the event loop through an eventfd, the one thing safe from the signal thread.
  void stop(platform::AutomationServer& server) noexcept override;

 private:
  platform::UniqueFd stopEvent_;
  std::error_code stopEventError_;
};

}  // namespace standin
